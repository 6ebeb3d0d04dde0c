#pragma once
// The rank trend of one keyword of one site: the natural position in Baidu and in Google over
// the saving dates of the rows shown, position 1 at the top, days without a rank as markers
// along the bottom. With rows of several keywords or sites the picker chooses which. Switched to
// several keywords, it draws up to ten keywords of the picked site in one engine, each its own
// line, the user ticking them in the list.
#include <QCheckBox>
#include <QListWidget>
#include <QValueAxis>
#include <vector>

#include "data/ui/TrendChartWindow.h"
#include "ranking/RankTrend.h"

namespace tandor {

// The most keywords one chart draws: more lines than this no one tells apart.
constexpr int kMostTrendKeywords = 10;

class RankTrendWindow : public TrendChartWindow {
  Q_OBJECT
 public:
  // preferred: the subject shown first; an empty site takes the first site with the keyword.
  RankTrendWindow(QWidget* parent, std::vector<RankRow> baidu, std::vector<RankRow> google,
                  const RankSubject& preferred);

  QCheckBox* severalKeywords;  // 多个关键字: one engine, a line per ticked keyword
  QComboBox* enginePicker;     // 百度, 谷歌
  QListWidget* keywordList;    // the picked site's keywords, ticked ones drawn

  const std::vector<RankSubject>& subjects() const { return subjects_; }
  // A drawn line: an engine's ("百度", "谷歌"), or with several keywords a keyword's.
  DrawnLine lineOf(const QString& name) const { return drawn_.value(name); }
  QValueAxis* positionAxis() const { return positionAxis_; }

 private:
  void fillKeywords(int subjectIndex);
  void keywordTicked(QListWidgetItem* item);
  void redraw();
  void drawSubject(int index);
  void drawKeywords(int subjectIndex);
  // The position axis, 1 at the top, to the deepest position shown; gives the level of the
  // markers of days without a rank, one below it.
  double addPositionAxis(qint64 deepest);
  QString pictureName() const override;

  std::vector<RankRow> baidu_;
  std::vector<RankRow> google_;
  std::vector<RankSubject> subjects_;
  QHash<QString, DrawnLine> drawn_;
  QValueAxis* positionAxis_ = nullptr;
};

}  // namespace tandor
