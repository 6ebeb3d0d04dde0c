// The rank trend chart of the rank history window on the offscreen platform: which keyword it
// shows, its two series with their points and gaps, the tips, and the saved picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QValueAxis>

#include "data/DataModule.h"
#include "ranking/ui/RankHistory.h"
#include "ranking/ui/RankTrendWindow.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Drives the rank history window's trend chart against a scratch install seeded with Baidu and
// Google result rows. The fixture inserts the rows before it builds the history window, so the
// grids list them from the start. openTrend clicks the trend button and looks up the chart window
// as a child of the history window. Each test first selects a grid row or filters, then reads the
// chart back through lineOf, the pickers and the keyword list. lineOf gives the plotted points,
// their runs and the gaps left by runs without a position.
const char* const kBaiduRows =
    "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES "
    "('www.abc.com', 'SEO', '搜索排名为3(推广0 - 自然3)', '第1页', '--', '2008-05-01 10:00:00'),"
    "('www.abc.com', 'SEO', '在1-10页中未查询到结果', '--', '--', '2008-05-02 10:00:00'),"
    "('www.abc.com', 'SEO', '搜索排名为7(推广2 - 自然5)', '第1页', '--', '2008-05-03 10:00:00'),"
    "('www.abc.com', 'SEO', '搜索排名为14(推广0 - 自然14)', '第2页', '--', '2008-05-04 10:00:00'),"
    "('www.xyz.cn', 'o''brien', '搜索排名为1(推广0 - 自然1)', '第1页', '--', '2008-05-04 "
    "11:00:00')";
// Rows for the same site in Google. The lower-case 'seo' on day 2 still counts as SEO in the
// chart. The day 3 row has no position, so it becomes a gap.
const char* const kGoogleRows =
    "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) VALUES "
    "('www.abc.com', 'SEO', '第4位', '第1页', '2008-05-01 10:00:00'),"
    "('www.abc.com', 'seo', '第2位', '第1页', '2008-05-02 10:00:00'),"
    "('www.abc.com', 'SEO', '第3页无法打开', '--', '2008-05-03 10:00:00')";

class RankTrendWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install.exec(QString::fromUtf8(kBaiduRows));
    install.exec(QString::fromUtf8(kGoogleRows));
    // Built after the inserts so that its grids read the seeded rows.
    history = std::make_unique<TFrm_KeyDuiBi>();
  }
  // Returns null when no window opened. A window deleted earlier is no longer a child, so
  // findChild can only return the newest one.
  RankTrendWindow* openTrend() {
    history->sSpeedButton3->click();
    return history->findChild<RankTrendWindow*>();
  }
  // The points of every run of an engine, in order, as (day of month, position).
  static std::vector<std::pair<int, int>> points(const RankTrendWindow& window,
                                                 const QString& engine) {
    std::vector<std::pair<int, int>> out;
    for (const QPointF& p : window.lineOf(engine).points->points()) {
      // The x axis holds milliseconds since the epoch. Only the day of the month is kept, and y is
      // truncated to a whole position.
      const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.x()));
      out.emplace_back(at.date().day(), static_cast<int>(p.y()));
    }
    return out;
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrm_KeyDuiBi> history;
};

}  // namespace

TEST_F(RankTrendWindowTest, SelectedRowsKeywordDrawnForBothEnginesWithGapsAlongTheBottom) {
  history->dxDBGrid1->selectRow(2);  // www.abc.com / SEO
  RankTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(messages->shown.empty());
  // All five Baidu rows are listed, including those of both sites.
  EXPECT_EQ(history->findChild<QTableView*>(QStringLiteral("dxDBGrid1"))->model()->rowCount(), 5);
  EXPECT_EQ(window->subjectPicker->count(), 2);
  EXPECT_EQ(window->subjectPicker->currentText(), QStringLiteral("www.abc.com / SEO"));

  // Baidu plots the natural position, not the total. Day 3 (推广2 - 自然5) gives 5, day 4 gives 14,
  // and day 2 found nothing, so it has no point.
  EXPECT_EQ(points(*window, QStringLiteral("百度")),
            (std::vector<std::pair<int, int>>{{1, 3}, {3, 5}, {4, 14}}));
  // Joined in two runs, cut by the not-found day.
  EXPECT_EQ(window->lineOf(QStringLiteral("百度")).lines->runs().size(), 2u);
  // Google's two ranked days are consecutive, so they form a single run. The unopenable day 3
  // comes after them and cuts nothing.
  EXPECT_EQ(window->lineOf(QStringLiteral("谷歌")).lines->runs().size(), 1u);
  EXPECT_EQ(points(*window, QStringLiteral("谷歌")),
            (std::vector<std::pair<int, int>>{{1, 4}, {2, 2}}));
  QValueAxis* axis = window->positionAxis();
  ASSERT_NE(axis, nullptr);
  // Reversed so that position 1 sits at the top.
  EXPECT_TRUE(axis->isReverse());
  EXPECT_EQ(axis->min(), 1.0);  // rank 1 is the first there is
  for (const char* engine : {"百度", "谷歌"}) {
    SCOPED_TRACE(engine);
    const QScatterSeries* gaps = window->lineOf(QString::fromUtf8(engine)).gaps;
    ASSERT_NE(gaps, nullptr);
    ASSERT_EQ(gaps->count(), 1);
    // Both engines' gaps sit on one row below the deepest position of either engine (14, on
    // Baidu), yet still inside the axis so they stay visible.
    EXPECT_GT(gaps->at(0).y(), 14);  // below the deepest position
    EXPECT_LE(gaps->at(0).y(), axis->max());
  }
  const QScatterSeries* googleGaps = window->lineOf(QStringLiteral("谷歌")).gaps;
  // A tip is the run time without leading zeros, two spaces, then the stored result text as it
  // stands.
  EXPECT_EQ(window->pointTip(googleGaps, googleGaps->at(0)),
            QStringLiteral("2008-5-3 10:00:00  第3页无法打开"));
  const QLineSeries* baiduPoints = window->lineOf(QStringLiteral("百度")).points;
  EXPECT_EQ(window->pointTip(baiduPoints, baiduPoints->at(0)),
            QStringLiteral("2008-5-1 10:00:00  搜索排名为3(推广0 - 自然3)"));

  window->subjectPicker->setCurrentIndex(1);
  EXPECT_EQ(points(*window, QStringLiteral("百度")), (std::vector<std::pair<int, int>>{{4, 1}}));
  EXPECT_TRUE(points(*window, QStringLiteral("谷歌")).empty());
}

TEST_F(RankTrendWindowTest, TypedKeywordChosenWhenTheTabShownHasNoRowAndNothingShownOpensNothing) {
  // The check box makes the typed keyword filter the grid. The match ignores case, so O'BRIEN
  // finds o'brien, whose quote was doubled in the insert and stored as one.
  history->sCheckBox1->setChecked(true);
  history->EKey->setText(QStringLiteral("O'BRIEN"));
  history->sBitBtn1->click();
  history->sPageControl1->setCurrentIndex(1);  // Google: no row of that keyword
  ASSERT_EQ(history->dxDBGrid2->model()->rowCount(), 0);
  // With no row to take on the shown tab, the keyword typed in EKey decides the subject.
  RankTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->subjectPicker->currentText(), QStringLiteral("www.xyz.cn / o'brien"));
  // Deleted so that the next openTrend cannot find this window again.
  delete window;

  history->EKey->setText(QStringLiteral("nothing"));
  history->sBitBtn1->click();
  ASSERT_EQ(history->dxDBGrid1->model()->rowCount(), 0);
  // An empty grid, with nothing typed that matches, opens no window and shows no message.
  EXPECT_EQ(openTrend(), nullptr);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RankTrendWindowTest, ChartSavedAsPicture) {
  history->dxDBGrid1->selectRow(0);
  RankTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  // The picture follows the view's size, so the window is sized and shown before saving.
  window->resize(780, 500);
  window->show();
  FileDialogScript dialogs;
  const QString path = install.dir() + QStringLiteral("/trend.png");
  dialogs->nextName = path;
  window->savePicture->click();
  ASSERT_EQ(dialogs->requests.size(), 1u);
  EXPECT_EQ(dialogs->requests[0].defaultSuffix, QStringLiteral("png"));
  // The proposed name joins site, keyword and a suffix with underscores.
  EXPECT_EQ(dialogs->requests[0].proposedName, QStringLiteral("www.abc.com_SEO_排名趋势.png"));
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  // The file is written at the view's device pixels, not its logical size.
  EXPECT_EQ(picture.size(), window->chartView->size() * window->chartView->devicePixelRatio());
  // Setting this environment variable keeps a copy of the picture for a person to look at.
  if (const QByteArray keep = qgetenv("TANDOR_KEEP_TREND_PICTURE"); !keep.isEmpty())
    picture.save(QString::fromLocal8Bit(keep));
  EXPECT_TRUE(messages->shown.empty());

  // A folder that does not exist makes the save fail, and that failure must show exactly one
  // error.
  dialogs->nextName = install.dir() + QStringLiteral("/missing/trend.png");
  window->savePicture->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
}

TEST_F(RankTrendWindowTest, SeveralKeywordsOfOneSiteInOneEngineEachItsOwnLineAtMostTen) {
  // Eleven keywords of www.abc.com in Baidu beside the fixture's SEO: 第1位 to 第11位 a day.
  QStringList rows;
  // Keyword kwk sits at position k on day 1 + k % 2: for example, kw2 is on day 1 at 2 and kw9 is
  // on day 2 at 9.
  for (int k = 1; k <= 11; ++k) {
    rows << QStringLiteral(
                "('www.abc.com', 'kw%1', '搜索排名为%1(推广0 - 自然%1)', '第1页', '--', "
                "'2008-05-0%2 12:00:00')")
                .arg(k)
                .arg(1 + k % 2);
  }
  install.exec(QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, "
                              "BaiduDate, SDate) VALUES ") +
               rows.join(u','));
  // Searching again reloads the grid so that it holds the new rows.
  history->sBitBtn1->click();  // all rows again
  history->dxDBGrid1->selectRow(0);
  RankTrendWindow* window = openTrend();
  ASSERT_NE(window, nullptr);
  // The keyword list stays disabled until several keywords is checked.
  EXPECT_FALSE(window->keywordList->isEnabled());
  // The site's keywords, the picked one ticked; the other site's keyword is not offered.
  ASSERT_EQ(window->keywordList->count(), 12);
  EXPECT_EQ(window->keywordList->item(0)->text(), QStringLiteral("SEO"));
  EXPECT_EQ(window->keywordList->item(0)->checkState(), Qt::Checked);

  window->severalKeywords->setChecked(true);
  EXPECT_TRUE(window->keywordList->isEnabled());
  EXPECT_EQ(points(*window, QStringLiteral("SEO")),
            (std::vector<std::pair<int, int>>{{1, 3}, {3, 5}, {4, 14}}));
  // In this mode each line is named by its keyword, so no line carries the engine's name.
  EXPECT_EQ(window->lineOf(QStringLiteral("百度")).points, nullptr);
  // Ticking from the top stops taking ticks once ten are set, which leaves kw10 and kw11 out.
  for (int i = 1; i < window->keywordList->count(); ++i)
    window->keywordList->item(i)->setCheckState(Qt::Checked);
  // Ten ticked: the eleventh and twelfth stay unticked and cannot be ticked.
  int ticked = 0;
  for (int i = 0; i < window->keywordList->count(); ++i) {
    const QListWidgetItem* item = window->keywordList->item(i);
    if (item->checkState() == Qt::Checked) {
      ++ticked;
    } else {
      EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsUserCheckable));
    }
  }
  EXPECT_EQ(ticked, kMostTrendKeywords);
  EXPECT_EQ(points(*window, QStringLiteral("kw2")), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(points(*window, QStringLiteral("kw9")), (std::vector<std::pair<int, int>>{{2, 9}}));
  EXPECT_EQ(window->lineOf(QStringLiteral("kw10")).points, nullptr);
  int lines = 0;
  // Only line series are counted. The gap series are scatter series, which are not line series.
  for (QAbstractSeries* series : window->chart()->series())
    lines += qobject_cast<QLineSeries*>(series) ? 1 : 0;
  EXPECT_EQ(lines, kMostTrendKeywords);
  // Each keyword's line gets its own colour.
  EXPECT_NE(window->lineOf(QStringLiteral("kw2")).points->color(),
            window->lineOf(QStringLiteral("kw3")).points->color());

  // Letting one go opens the others again; Google has none of these keywords but SEO.
  window->keywordList->item(1)->setCheckState(Qt::Unchecked);
  // Unticking kw1 frees a place, so the last item becomes tickable again.
  EXPECT_TRUE(window->keywordList->item(11)->flags().testFlag(Qt::ItemIsUserCheckable));
  // Index 1 is Google, where only SEO has rows.
  window->enginePicker->setCurrentIndex(1);
  EXPECT_EQ(points(*window, QStringLiteral("SEO")),
            (std::vector<std::pair<int, int>>{{1, 4}, {2, 2}}));
  EXPECT_TRUE(points(*window, QStringLiteral("kw2")).empty());

  // Leaving the mode returns to one line per engine for the picked row.
  window->severalKeywords->setChecked(false);
  EXPECT_EQ(points(*window, QStringLiteral("百度")),
            (std::vector<std::pair<int, int>>{{1, 3}, {3, 5}, {4, 14}}));
  EXPECT_TRUE(messages->shown.empty());
}
