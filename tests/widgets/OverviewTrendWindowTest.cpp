// The overview trend chart of the overview history window on the offscreen platform: the site
// it shows, a series per measure with its points and gaps, and the boxes that switch them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QHelpEvent>
#include <QImage>
#include <QLegendMarker>
#include <QToolTip>

#include "data/DataModule.h"
#include "overview/ui/OverviewHistory.h"
#include "overview/ui/OverviewTrendWindow.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const char* const kRows =
    "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
    "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) VALUES "
    "('www.abc.com', '5', '12K 2008-4-30', '第12,345位', '12,300篇', '1,230篇', '4,560篇', "
    "'321篇', '1,020篇', '789篇', '2008-05-01 00:00:00'),"
    "('www.xyz.cn', '3', '该站未被收录.', '没有排名数据', '0篇', '0篇', '0篇', '0篇', '0篇', "
    "'0篇', '2008-05-01 00:00:00'),"
    "('www.abc.com', '5', '13K 2008-5-1', '没有排名数据', '12,400篇', '--', '4,560篇', "
    "'330篇', '1,020篇', '790篇', '2008-05-02 00:00:00'),"
    "('www.abc.com', '5', '13K 2008-5-2', '第12,000位', '12,500篇', '1,300篇', '4,600篇', "
    "'340篇', '1,100篇', '800篇', '2008-05-03 00:00:00')";

class OverviewTrendWindowTest : public ::testing::Test {
 protected:
  // The table is created and filled before the history window is built, so the window opens on all
  // four rows.
  void SetUp() override {
    AdoQuery& create = DM().ADOQuery1;
    create.SetSQL(CreateZongHeChaXunStatement());
    create.ExecSQL();
    install.exec(QString::fromUtf8(kRows));
    history = std::make_unique<TFrm_ZongHeXIanShi>();
    history->show();
  }
  // Returns the trend window the button made a child of the history window, or nullptr if none was
  // opened.
  OverviewTrendWindow* openTrend() {
    history->sSpeedButton2->click();
    return history->findChild<OverviewTrendWindow*>();
  }
  // x is milliseconds since the epoch, reduced to the day of the month, and y is truncated to an
  // integer. For example, the May 2 Baidu point gives {2, 12400}.
  static std::vector<std::pair<int, qint64>> points(const OverviewTrendWindow& window,
                                                    Measure measure) {
    std::vector<std::pair<int, qint64>> out;
    for (const QPointF& p : window.lineOf(measure).points->points()) {
      out.emplace_back(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.x())).date().day(),
                       static_cast<qint64>(p.y()));
    }
    return out;
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrm_ZongHeXIanShi> history;
};

}  // namespace

TEST_F(OverviewTrendWindowTest, SelectedSitesMeasuresDrawnWithGapsAndSwitchedByTheirBoxes) {
  // The grid's third row.
  history->dxDBGrid1->selectRow(2);  // www.abc.com
  OverviewTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(messages->shown.empty());
  // Two distinct sites, with the selected row's site current.
  EXPECT_EQ(window->subjectPicker->count(), 2);
  EXPECT_EQ(window->subjectPicker->currentText(), QStringLiteral("www.abc.com"));

  EXPECT_EQ(points(*window, Measure::BaiduPages),
            (std::vector<std::pair<int, qint64>>{{1, 12300}, {2, 12400}, {3, 12500}}));
  // The May 2 "--" is left out of the points and becomes the one gap. The Google line is drawn in
  // two runs, on either side of that gap.
  EXPECT_EQ(points(*window, Measure::GooglePages),
            (std::vector<std::pair<int, qint64>>{{1, 1230}, {3, 1300}}));
  EXPECT_EQ(window->lineOf(Measure::GooglePages).gaps->count(), 1);
  EXPECT_EQ(window->lineOf(Measure::BaiduPages).gaps->count(), 0);
  // "第12,345位" is read as 12345. The May 2 no-rank text gives a gap whose tip shows the date and
  // the stored text.
  EXPECT_EQ(points(*window, Measure::WorldRank),
            (std::vector<std::pair<int, qint64>>{{1, 12345}, {3, 12000}}));
  const QScatterSeries* rankGaps = window->lineOf(Measure::WorldRank).gaps;
  ASSERT_EQ(rankGaps->count(), 1);
  EXPECT_EQ(window->pointTip(rankGaps, rankGaps->at(0)), QStringLiteral("2008-5-2  没有排名数据"));
  // The rank axis is reversed, so rank 1 is at the top, while the count axis is not. World rank is
  // attached to the rank axis.
  EXPECT_TRUE(window->rankAxis()->isReverse());
  EXPECT_FALSE(window->countAxis()->isReverse());
  EXPECT_GE(window->countAxis()->max(), 12500);
  EXPECT_TRUE(
      window->lineOf(Measure::WorldRank).points->attachedAxes().contains(window->rankAxis()));
  EXPECT_EQ(window->lineOf(Measure::GooglePages).lines->runs().size(), 2u);

  QCheckBox* googleBox = window->measureBox(Measure::GooglePages);
  ASSERT_NE(googleBox, nullptr);
  EXPECT_EQ(googleBox->text(), QStringLiteral("谷歌收录"));
  // Unchecking the box hides all three series of Google pages: points, lines and gaps. Other
  // measures stay visible.
  googleBox->setChecked(false);
  EXPECT_FALSE(window->lineOf(Measure::GooglePages).points->isVisible());
  EXPECT_FALSE(window->lineOf(Measure::GooglePages).lines->isVisible());
  EXPECT_FALSE(window->lineOf(Measure::GooglePages).gaps->isVisible());
  EXPECT_TRUE(window->lineOf(Measure::BaiduPages).points->isVisible());

  // Another site keeps the boxes as they are.
  window->subjectPicker->setCurrentIndex(1);
  EXPECT_EQ(points(*window, Measure::BaiduPages), (std::vector<std::pair<int, qint64>>{{1, 0}}));
  EXPECT_FALSE(window->lineOf(Measure::GooglePages).points->isVisible());

  // Back on the first site with every box on: the legend names each measure once.
  window->subjectPicker->setCurrentIndex(0);
  googleBox->setChecked(true);
  window->show();
  // Lets the shown window lay out its chart before the legend markers are read.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QStringList legend;
  for (QLegendMarker* marker : window->chart()->legend()->markers())
    if (marker->isVisible()) legend << marker->label();
  // Seven entries: each measure is named once although it is drawn by a points, a lines and a gaps
  // series.
  EXPECT_EQ(legend, (QStringList{"百度收录", "谷歌收录", "雅虎收录", "百度反链", "谷歌反链",
                                 "雅虎反链", "世界排名"}));
  // Saves the rendered chart only when the environment variable names a file.
  if (const QByteArray keep = qgetenv("TANDOR_KEEP_TREND_PICTURE"); !keep.isEmpty())
    window->chartView->grab().save(QString::fromLocal8Bit(keep));
}

TEST_F(OverviewTrendWindowTest, ListedSiteIsTheOneChartedAndNoRowsOpensNothing) {
  // The history is filtered by the upper-case text. The picker then holds one entry spelled as
  // stored, so the match ignores case.
  history->CWeb->setEditText(QStringLiteral("WWW.XYZ.CN"));
  history->sBitBtn1->click();
  OverviewTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->subjectPicker->count(), 1);
  EXPECT_EQ(window->subjectPicker->currentText(), QStringLiteral("www.xyz.cn"));
  // The window is deleted so the later openTrend cannot find it as a leftover child.
  delete window;

  history->CWeb->setEditText(QStringLiteral("nothing.com"));
  history->sBitBtn1->click();
  messages->shown.clear();
  // With no rows listed, the button opens no window and shows no box.
  EXPECT_EQ(openTrend(), nullptr);
  EXPECT_TRUE(messages->shown.empty());
}

// The axes fit what is shown: the count axis follows the measures switched on, the rank axis
// starts at rank 1, the date axis ends on the last day; a marker under the mouse shows its tip.
TEST_F(OverviewTrendWindowTest, AxesFitWhatIsShownAndMarkersShowTheirTips) {
  history->dxDBGrid1->selectRow(2);  // www.abc.com
  OverviewTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->rankAxis()->min(), 1.0);
  const auto dateAxes = window->chart()->axes(Qt::Horizontal);
  ASSERT_EQ(dateAxes.size(), 1);
  const auto* dates = qobject_cast<QDateTimeAxis*>(dateAxes.first());
  ASSERT_NE(dates, nullptr);
  // The date axis runs from the first stored day to the last, each at the start of the day.
  EXPECT_EQ(dates->min(), QDate(2008, 5, 1).startOfDay());
  EXPECT_EQ(dates->max(), QDate(2008, 5, 3).startOfDay());

  EXPECT_GE(window->countAxis()->max(), 12500);
  for (Measure measure : {Measure::BaiduPages, Measure::YahooPages, Measure::BaiduLinks,
                          Measure::GoogleLinks, Measure::YahooLinks})
    window->measureBox(measure)->setChecked(false);
  // Only Google pages and world rank remain on. World rank is on the rank axis, so the count axis
  // fits Google's top value of 1300 and stays under 2000.
  EXPECT_GE(window->countAxis()->max(), 1300);
  EXPECT_LT(window->countAxis()->max(), 2000);
  window->measureBox(Measure::BaiduPages)->setChecked(true);
  EXPECT_GE(window->countAxis()->max(), 12500);

  window->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const QLineSeries* baidu = window->lineOf(Measure::BaiduPages).points;
  // The May 2 Baidu point (12400), mapped from chart values to chart position, then to scene, then
  // to view coordinates.
  const QPointF point = baidu->at(1);
  // Where the mouse rests on a marker, or a few pixels off it, the marker's tip shows.
  const QPointF inChart = window->chart()->mapToPosition(point, const_cast<QLineSeries*>(baidu));
  const QPoint inView = window->chartView->mapFromScene(window->chart()->mapToScene(inChart));
  QWidget* viewport = window->chartView->viewport();
  // One help event exactly on the marker and one 3 pixels right and 2 up. Both show the same tip.
  for (const QPoint& at : {inView, inView + QPoint(3, -2)}) {
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rest);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("2008-5-2  12,400篇"));
  }
  // 40 pixels off in each direction no marker is near, so there is no tip.
  EXPECT_TRUE(window->tipAt(inView + QPoint(40, 40)).isEmpty());
  // A hidden line has no tips.
  window->measureBox(Measure::BaiduPages)->setChecked(false);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(window->tipAt(inView).isEmpty());
}
