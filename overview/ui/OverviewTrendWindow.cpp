/*
 * Draws the stored overview rows of one site as a chart. The constructor lists the sites found in
 * the rows, adds one checked box per trend measure and selects the preferred site, matched
 * case-insensitively, or else the first. Choosing another site or toggling any box calls drawSite,
 * which rebuilds every line and both axes from the rows. The count axis is sized only from the
 * checked count measures, so hiding a large count rescales the others; the world rank gets its own
 * reversed axis on the right.
 */
#include "overview/ui/OverviewTrendWindow.h"

namespace tandor {
namespace {

// Gives the column name used as each box's object name; any measure other than the six counts
// falls to the world rank column.
const char* FieldOf(Measure measure) {
  switch (measure) {
    case Measure::BaiduPages:
      return "Baidushoulu";
    case Measure::GooglePages:
      return "Gugeshoulu";
    case Measure::YahooPages:
      return "Yahushoulu";
    case Measure::BaiduLinks:
      return "BaiduFanlian";
    case Measure::GoogleLinks:
      return "GugeFanlian";
    case Measure::YahooLinks:
      return "YahuFanlian";
    default:
      return "shijiepaiming";
  }
}

// An axis from 0 (or 1) up to a little above the largest value, in whole numbers.
QValueAxis* NumberAxis(const QString& title, qint64 largest, bool reverse) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  axis->setReverse(reverse);
  // The top is at least 10 and otherwise 10% above the largest value: largest 200 gives 220,
  // largest 0 gives 10, before the nice numbers round it.
  const double top = std::max<double>(10.0, static_cast<double>(largest) * 1.1);
  axis->setRange(reverse ? 1.0 : 0.0, top);
  axis->applyNiceNumbers();
  // A rank axis starts at rank 1, whatever the nice numbers made of it.
  if (reverse) axis->setMin(1.0);
  return axis;
}

}  // namespace

OverviewTrendWindow::OverviewTrendWindow(QWidget* parent, std::vector<OverviewRow> rows,
                                         const QString& preferredSite)
    : TrendChartWindow(parent, QStringLiteral("网站综合数据趋势图"), QStringLiteral("网址：")),
      rows_(std::move(rows)),
      sites_(OverviewSitesOf(rows_)) {
  setObjectName(QStringLiteral("OverviewTrendWindow"));
  subjectPicker->addItems(sites_);
  for (std::size_t i = 0; i < kTrendMeasures.size(); ++i) {
    const Measure measure = kTrendMeasures[i];
    auto* box = new QCheckBox(TrendMeasureName(measure), this);
    box->setObjectName(QString::fromLatin1(FieldOf(measure)));
    box->setChecked(true);
    optionsRow->addWidget(box);
    boxes_.insert(static_cast<int>(measure), box);
    // The count axis fits the measures shown: the chart is drawn again with the new choice.
    connect(box, &QCheckBox::toggled, this, [this] { drawSite(subjectPicker->currentIndex()); });
  }
  optionsRow->addStretch();
  // Stays 0 when no site matches, so the first site is drawn.
  int chosen = 0;
  for (int i = 0; i < sites_.size(); ++i) {
    if (sites_[i].compare(preferredSite, Qt::CaseInsensitive) == 0) {
      chosen = i;
      break;
    }
  }
  subjectPicker->setCurrentIndex(chosen);
  // Connected only after the index is set, so the explicit draw below is the single first draw.
  connect(subjectPicker, &QComboBox::currentIndexChanged, this,
          [this](int index) { drawSite(index); });
  drawSite(chosen);
}

QCheckBox* OverviewTrendWindow::measureBox(Measure measure) const {
  return boxes_.value(static_cast<int>(measure));
}

void OverviewTrendWindow::drawSite(int index) {
  // The picker reports -1 when it is empty; nothing is drawn then.
  if (index < 0 || index >= sites_.size()) return;
  const QString& site = sites_[index];
  std::vector<TrendLine> lines;
  lines.reserve(kTrendMeasures.size());
  qint64 largestCount = 0;
  for (const Measure measure : kTrendMeasures) {
    lines.push_back(OverviewTrendOf(rows_, site, measure));
    // The world rank never widens the count axis, and neither does an unchecked measure.
    if (measure != Measure::WorldRank && measureBox(measure)->isChecked())
      largestCount = std::max(largestCount, lines.back().largest);
  }
  std::vector<const TrendLine*> all;
  for (const TrendLine& line : lines) all.push_back(&line);
  chart()->setTitle(site);
  QDateTimeAxis* dates = resetChart(all);
  countAxis_ = NumberAxis(QStringLiteral("数量（篇）"), largestCount, false);
  chart()->addAxis(countAxis_, Qt::AlignLeft);
  rankAxis_ = NumberAxis(QStringLiteral("世界排名"), lines.back().largest, true);
  chart()->addAxis(rankAxis_, Qt::AlignRight);

  // Cleared so lineOf only ever returns lines of the site now drawn.
  drawn_.clear();
  for (std::size_t i = 0; i < kTrendMeasures.size(); ++i) {
    const Measure measure = kTrendMeasures[i];
    const bool rank = measure == Measure::WorldRank;
    QValueAxis* axis = rank ? rankAxis_ : countAxis_;
    // Markers of unreadable values sit on the bottom line of their axis.
    const double bottom = rank ? axis->max() : axis->min();
    const QString name = TrendMeasureName(measure);
    const DrawnLine line = drawLine(lines[i], name, name + QStringLiteral(" 无数据"), LineColour(i),
                                    dates, axis, bottom);
    drawn_.insert(static_cast<int>(measure), line);
    setLineVisible(line, measureBox(measure)->isChecked(), false);
  }
}

QString OverviewTrendWindow::pictureName() const {
  return subjectPicker->currentText() + QStringLiteral("_综合趋势.png");
}

}  // namespace tandor
