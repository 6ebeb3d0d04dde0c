#pragma once
// The trend of one site's overview measures over its stored days: the six counts against the
// left axis and the world rank against the right one (rank 1 at the top), each switched on and
// off by its own box; values that are no number show as markers along the bottom.
#include <QCheckBox>
#include <QValueAxis>
#include <vector>

#include "data/ui/TrendChartWindow.h"
#include "overview/OverviewTrend.h"

namespace tandor {

class OverviewTrendWindow : public TrendChartWindow {
  Q_OBJECT
 public:
  OverviewTrendWindow(QWidget* parent, std::vector<OverviewRow> rows, const QString& preferredSite);

  // One box per measure, named after the measure's column ("Baidushoulu", "shijiepaiming").
  QCheckBox* measureBox(Measure measure) const;
  DrawnLine lineOf(Measure measure) const { return drawn_.value(static_cast<int>(measure)); }
  QValueAxis* countAxis() const { return countAxis_; }
  QValueAxis* rankAxis() const { return rankAxis_; }

 private:
  void drawSite(int index);
  QString pictureName() const override;

  std::vector<OverviewRow> rows_;
  QStringList sites_;
  QHash<int, QCheckBox*> boxes_;
  QHash<int, DrawnLine> drawn_;
  QValueAxis* countAxis_ = nullptr;
  QValueAxis* rankAxis_ = nullptr;
};

}  // namespace tandor
