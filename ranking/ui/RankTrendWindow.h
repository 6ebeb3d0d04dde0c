#pragma once
// The rank trend of one keyword of one site: the natural position in Baidu and in Google over
// the saving dates of the rows shown, position 1 at the top, days without a rank as markers
// along the bottom. With rows of several keywords or sites the picker chooses which.
#include <QValueAxis>
#include <vector>

#include "data/ui/TrendChartWindow.h"
#include "ranking/RankTrend.h"

namespace tandor {

class RankTrendWindow : public TrendChartWindow {
  Q_OBJECT
 public:
  // preferred: the subject shown first; an empty site takes the first site with the keyword.
  RankTrendWindow(QWidget* parent, std::vector<RankRow> baidu, std::vector<RankRow> google,
                  const RankSubject& preferred);

  const std::vector<RankSubject>& subjects() const { return subjects_; }
  // The engine's drawn line ("百度", "谷歌").
  DrawnLine lineOf(const QString& engine) const { return drawn_.value(engine); }
  QValueAxis* positionAxis() const { return positionAxis_; }

 private:
  void drawSubject(int index);
  QString pictureName() const override;

  std::vector<RankRow> baidu_;
  std::vector<RankRow> google_;
  std::vector<RankSubject> subjects_;
  QHash<QString, DrawnLine> drawn_;
  QValueAxis* positionAxis_ = nullptr;
};

}  // namespace tandor
