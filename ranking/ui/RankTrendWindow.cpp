#include "ranking/ui/RankTrendWindow.h"

#include <QValueAxis>

namespace tandor {
namespace {

const QString kBaidu = QStringLiteral("百度");
const QString kGoogle = QStringLiteral("谷歌");

}  // namespace

RankTrendWindow::RankTrendWindow(QWidget* parent, std::vector<RankRow> baidu,
                                 std::vector<RankRow> google, const RankSubject& preferred)
    : TrendChartWindow(parent, QStringLiteral("关键字排名趋势图"),
                       QStringLiteral("网址 / 关键字：")),
      baidu_(std::move(baidu)),
      google_(std::move(google)),
      subjects_(RankSubjectsOf({&baidu_, &google_})) {
  setObjectName(QStringLiteral("RankTrendWindow"));
  int chosen = 0;
  for (int i = 0; i < static_cast<int>(subjects_.size()); ++i) {
    const RankSubject& subject = subjects_[static_cast<std::size_t>(i)];
    subjectPicker->addItem(subject.site + QStringLiteral(" / ") + subject.keyword);
    const bool sameKeyword = subject.keyword.compare(preferred.keyword, Qt::CaseInsensitive) == 0;
    const bool sameSite =
        preferred.site.isEmpty() || subject.site.compare(preferred.site, Qt::CaseInsensitive) == 0;
    if (chosen == 0 && sameKeyword && sameSite) chosen = i;
  }
  subjectPicker->setCurrentIndex(chosen);
  connect(subjectPicker, &QComboBox::currentIndexChanged, this,
          [this](int index) { drawSubject(index); });
  drawSubject(chosen);
}

void RankTrendWindow::drawSubject(int index) {
  if (index < 0 || index >= static_cast<int>(subjects_.size())) return;
  const RankSubject& subject = subjects_[static_cast<std::size_t>(index)];
  const TrendLine baidu = RankTrendOf(baidu_, subject);
  const TrendLine google = RankTrendOf(google_, subject);
  chart()->setTitle(subject.site + QStringLiteral(" — ") + subject.keyword);
  QDateTimeAxis* dates = resetChart({&baidu, &google});

  // Position 1 at the top; the markers of days without a rank sit one below the deepest shown.
  const qint64 deepest = std::max<qint64>({baidu.largest, google.largest, 10});
  const double bottom = static_cast<double>(deepest + 1);
  positionAxis_ = new QValueAxis;
  positionAxis_->setReverse(true);
  // Rank 1 is the first there is: the axis starts there.
  positionAxis_->setRange(1, bottom + 0.5);
  positionAxis_->setLabelFormat(QStringLiteral("%d"));
  positionAxis_->setTickType(QValueAxis::TicksDynamic);
  positionAxis_->setTickAnchor(1);
  positionAxis_->setTickInterval(std::max<qint64>(1, (deepest + 9) / 10));
  positionAxis_->setTitleText(QStringLiteral("自然排名"));
  chart()->addAxis(positionAxis_, Qt::AlignLeft);

  drawn_.clear();
  drawn_.insert(kBaidu, drawLine(baidu, kBaidu, kBaidu + QStringLiteral(" 无排名"),
                                 QColor(0x2f, 0x5f, 0xd0), dates, positionAxis_, bottom));
  drawn_.insert(kGoogle, drawLine(google, kGoogle, kGoogle + QStringLiteral(" 无排名"),
                                  QColor(0x2e, 0xa0, 0x4a), dates, positionAxis_, bottom));
}

QString RankTrendWindow::pictureName() const {
  const int index = subjectPicker->currentIndex();
  if (index < 0) return QStringLiteral("排名趋势.png");
  const RankSubject& subject = subjects_[static_cast<std::size_t>(index)];
  return subject.site + u'_' + subject.keyword + QStringLiteral("_排名趋势.png");
}

}  // namespace tandor
