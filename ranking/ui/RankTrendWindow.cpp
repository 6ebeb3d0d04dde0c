/*
 * Builds the rank trend chart window. The constructor gathers every site and keyword subject from
 * the Baidu and Google rows, fills the subject picker and the keyword list, and draws the
 * preferred subject. A change of subject refills the keyword list, and every control change goes
 * through redraw. Redraw picks drawSubject, which draws both engines for one subject, or
 * drawKeywords, which draws one engine with a line per ticked keyword of the site. Both rebuild
 * the chart with resetChart and add a fresh reversed position axis. They record each drawn line by
 * name in drawn_, which lineOf reads.
 */
#include "ranking/ui/RankTrendWindow.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QValueAxis>

namespace tandor {
namespace {

const QString kBaidu = QStringLiteral("百度");
const QString kGoogle = QStringLiteral("谷歌");
const QString kNoRank = QStringLiteral(" 无排名");

// Sites and keywords are compared without regard to case, so "Example.com" and "example.com" count
// as one site.
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

RankTrendWindow::RankTrendWindow(QWidget* parent, std::vector<RankRow> baidu,
                                 std::vector<RankRow> google, const RankSubject& preferred)
    : TrendChartWindow(parent, QStringLiteral("关键字排名趋势图"),
                       QStringLiteral("网址 / 关键字：")),
      baidu_(std::move(baidu)),
      google_(std::move(google)),
      subjects_(RankSubjectsOf({&baidu_, &google_})) {
  setObjectName(QStringLiteral("RankTrendWindow"));
  severalKeywords = new QCheckBox(QStringLiteral("多个关键字"), this);
  severalKeywords->setObjectName(QStringLiteral("severalKeywords"));
  enginePicker = new QComboBox(this);
  enginePicker->setObjectName(QStringLiteral("enginePicker"));
  enginePicker->addItems({kBaidu, kGoogle});
  keywordList = new QListWidget(this);
  keywordList->setObjectName(QStringLiteral("keywordList"));
  keywordList->setFlow(QListView::LeftToRight);
  keywordList->setWrapping(true);
  keywordList->setMaximumHeight(64);
  optionsRow->addWidget(severalKeywords);
  optionsRow->addWidget(enginePicker);
  optionsRow->addWidget(new QLabel(QStringLiteral("最多%1个：").arg(kMostTrendKeywords), this));
  optionsRow->addWidget(keywordList, 1);
  // Both stay off until the several-keywords box is ticked; its toggled handler turns them on and
  // off.
  enginePicker->setEnabled(false);
  keywordList->setEnabled(false);

  // chosen stays 0, the first subject, when no subject matches; an empty preferred site lets any
  // site match.
  int chosen = 0;
  for (int i = 0; i < static_cast<int>(subjects_.size()); ++i) {
    const RankSubject& subject = subjects_[static_cast<std::size_t>(i)];
    subjectPicker->addItem(subject.site + QStringLiteral(" / ") + subject.keyword);
    const bool sameKeyword = sameText(subject.keyword, preferred.keyword);
    const bool sameSite = preferred.site.isEmpty() || sameText(subject.site, preferred.site);
    if (chosen == 0 && sameKeyword && sameSite) chosen = i;
  }
  // The signals are connected only after this, so the first selection triggers no handler; the
  // keyword list and the chart are filled by the calls below.
  subjectPicker->setCurrentIndex(chosen);
  fillKeywords(chosen);
  connect(subjectPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
    fillKeywords(index);
    redraw();
  });
  connect(severalKeywords, &QCheckBox::toggled, this, [this](bool several) {
    enginePicker->setEnabled(several);
    keywordList->setEnabled(several);
    redraw();
  });
  connect(enginePicker, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(keywordList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { keywordTicked(item); });
  // The box starts unticked, so the first chart is the two-engine chart of one subject.
  drawSubject(chosen);
}

void RankTrendWindow::fillKeywords(int subjectIndex) {
  // Without the blocker, every added item and its check state would fire itemChanged, which runs
  // keywordTicked and a redraw for each item.
  const QSignalBlocker quiet(keywordList);
  keywordList->clear();
  // An index out of range, such as -1 when the picker is empty, leaves the list empty.
  if (subjectIndex < 0 || subjectIndex >= static_cast<int>(subjects_.size())) return;
  const RankSubject& picked = subjects_[static_cast<std::size_t>(subjectIndex)];
  // Lists every keyword of the picked site but ticks only the picked keyword, so the
  // several-keyword chart starts with one line.
  for (const RankSubject& subject : subjects_) {
    if (!sameText(subject.site, picked.site)) continue;
    auto* item = new QListWidgetItem(subject.keyword, keywordList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(sameText(subject.keyword, picked.keyword) ? Qt::Checked : Qt::Unchecked);
  }
}

// For example, with 10 ticked the user ticks an 11th: the count is 11, so the new tick is undone
// back to 10, and every unticked item loses its flags. Unticking one brings the count to 9, and
// all items open again.
void RankTrendWindow::keywordTicked(QListWidgetItem* item) {
  // With the most keywords ticked, the others cannot be ticked until one is let go.
  int ticked = 0;
  for (int i = 0; i < keywordList->count(); ++i)
    ticked += keywordList->item(i)->checkState() == Qt::Checked ? 1 : 0;
  {
    // Undoing the tick and changing flags would otherwise fire itemChanged and re-enter this
    // method.
    const QSignalBlocker quiet(keywordList);
    if (ticked > kMostTrendKeywords && item->checkState() == Qt::Checked) {
      item->setCheckState(Qt::Unchecked);
      --ticked;
    }
    for (int i = 0; i < keywordList->count(); ++i) {
      QListWidgetItem* other = keywordList->item(i);
      const bool open = ticked < kMostTrendKeywords || other->checkState() == Qt::Checked;
      other->setFlags(open ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }
  }
  redraw();
}

void RankTrendWindow::redraw() {
  if (severalKeywords->isChecked()) {
    drawKeywords(subjectPicker->currentIndex());
  } else {
    drawSubject(subjectPicker->currentIndex());
  }
}

double RankTrendWindow::addPositionAxis(qint64 deepest) {
  deepest = std::max<qint64>(deepest, 10);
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
  return bottom;
}

void RankTrendWindow::drawSubject(int index) {
  if (index < 0 || index >= static_cast<int>(subjects_.size())) return;
  const RankSubject& subject = subjects_[static_cast<std::size_t>(index)];
  const TrendLine baidu = RankTrendOf(baidu_, subject);
  const TrendLine google = RankTrendOf(google_, subject);
  chart()->setTitle(subject.site + QStringLiteral(" — ") + subject.keyword);
  QDateTimeAxis* dates = resetChart({&baidu, &google});
  // Position 1 at the top; the markers of days without a rank sit one below the deepest shown.
  const double bottom = addPositionAxis(std::max(baidu.largest, google.largest));
  drawn_.clear();
  // Keyed by engine name for lineOf; the markers of days without a rank get their own legend name,
  // such as "百度 无排名".
  drawn_.insert(kBaidu, drawLine(baidu, kBaidu, kBaidu + kNoRank, LineColour(0), dates,
                                 positionAxis_, bottom));
  drawn_.insert(kGoogle, drawLine(google, kGoogle, kGoogle + kNoRank, LineColour(1), dates,
                                  positionAxis_, bottom));
}

void RankTrendWindow::drawKeywords(int subjectIndex) {
  if (subjectIndex < 0 || subjectIndex >= static_cast<int>(subjects_.size())) return;
  const QString site = subjects_[static_cast<std::size_t>(subjectIndex)].site;
  const QString engine = enginePicker->currentText();
  // Any engine text other than 百度 takes the Google rows.
  const std::vector<RankRow>& rows = engine == kBaidu ? baidu_ : google_;
  QStringList keywords;
  std::vector<TrendLine> lines;
  // Keywords are taken in list order and stop at the limit, even if more are ticked.
  for (int i = 0; i < keywordList->count() && keywords.size() < kMostTrendKeywords; ++i) {
    const QListWidgetItem* item = keywordList->item(i);
    if (item->checkState() != Qt::Checked) continue;
    keywords << item->text();
    lines.push_back(RankTrendOf(rows, {site, item->text()}));
  }
  chart()->setTitle(site + QStringLiteral(" — ") + engine);
  std::vector<const TrendLine*> drawnLines;
  qint64 deepest = 0;
  for (const TrendLine& line : lines) {
    // These pointers point into lines, which is not changed after this loop, so they stay valid
    // through resetChart.
    drawnLines.push_back(&line);
    deepest = std::max(deepest, line.largest);
  }
  QDateTimeAxis* dates = resetChart(drawnLines);
  const double bottom = addPositionAxis(deepest);
  drawn_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // keywords and lines were filled together, so index i names line i.
    const QString& keyword = keywords[static_cast<qsizetype>(i)];
    const DrawnLine line =
        drawLine(lines[i], keyword, keyword + kNoRank, LineColour(i), dates, positionAxis_, bottom);
    // Ten keywords are ten entries in the legend; their markers without a rank need none.
    setLineVisible(line, true, false);
    drawn_.insert(keyword, line);
  }
}

// With no subject picked, a generic file name is used; otherwise the name is site plus engine when
// several keywords are drawn, or site plus keyword.
QString RankTrendWindow::pictureName() const {
  const int index = subjectPicker->currentIndex();
  if (index < 0) return QStringLiteral("排名趋势.png");
  const RankSubject& subject = subjects_[static_cast<std::size_t>(index)];
  if (severalKeywords->isChecked())
    return subject.site + u'_' + enginePicker->currentText() + QStringLiteral("_排名趋势.png");
  return subject.site + u'_' + subject.keyword + QStringLiteral("_排名趋势.png");
}

}  // namespace tandor
