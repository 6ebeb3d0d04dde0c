// The rank trend chart against the floor of reading its rows from the database in the same run.
// Ten years of daily rank rows of one keyword, Baidu and Google (3,650 rows each, one in eleven
// not found and one in twenty-nine a page that could not be opened): ours is the chart command as
// the user runs it on what the window shows, the rows read from both open result sets, the chart
// window built, shown and first painted on the offscreen platform; the floor is the query that
// fills both result sets with those rows. Each figure is the median of seven runs taking turns;
// target: at most 3.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "data/DataModule.h"
#include "platform/Clock.h"
#include "ranking/RankTrend.h"
#include "ranking/ui/RankTrendWindow.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScratchInstall.h"

using namespace tandor;

namespace {

constexpr int kDays = 3650;
constexpr int kRuns = 7;

void FillDailyRanks(const testing::ScratchInstall& install) {
  const QString days =
      QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
          .arg(kDays - 1);
  const QString saved = QStringLiteral("datetime('1998-05-01 09:30:00', '+' || i || ' days')");
  install.exec(
      days +
      QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, "
                     "BaiduDate, SDate) SELECT 'www.abc.com', '关键字排名', CASE WHEN i % 11 "
                     "= 0 THEN '在1-10页中未查询到结果' WHEN i % 29 = 0 THEN '第' || (i % 10 "
                     "+ 1) || '页无法打开' ELSE '搜索排名为' || (i % 40 + 3) || '(推广2 - 自然' "
                     "|| (i % 40 + 1) || ')' END, '第1页', '--', %1 FROM n")
          .arg(saved));
  install.exec(
      days +
      QStringLiteral("INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, "
                     "SDate) SELECT 'www.abc.com', '关键字排名', CASE WHEN i % 11 = 5 THEN "
                     "'在1-10页中未查询到结果' ELSE '第' || (i % 30 + 1) || '位' END, '第1页', "
                     "%1 FROM n")
          .arg(saved));
}

double TimeMs(const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  run();
  return timer.nsecsElapsed() / 1e6;
}

void Reload(AdoQuery& results, const QString& sql) {
  results.Close();
  results.SetSQL(sql);
  results.Open();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::dropQtMessages();
  QApplication app(argc, argv);
  try {
    testing::ScratchInstall install;
    FillDailyRanks(install);
    AdoQuery& baidu = DM().ADO_Key_Results;
    AdoQuery& google = DM().ADO_Key_GGResults;
    auto query = [&] {
      Reload(baidu, QStringLiteral("select * from Key_BDResults"));
      Reload(google, QStringLiteral("select * from Key_GGResults"));
    };
    std::size_t points = 0;
    std::unique_ptr<RankTrendWindow> window;
    // The window shown: its first paint goes to the offscreen platform's backing store while
    // the events that the showing posted run.
    auto chart = [&] {
      window = std::make_unique<RankTrendWindow>(
          nullptr, RankRowsOf(baidu, QStringLiteral("BaiduResults")),
          RankRowsOf(google, QStringLiteral("GoogleResults")),
          RankSubject{QStringLiteral("www.abc.com"), QStringLiteral("关键字排名")});
      window->show();
      QCoreApplication::processEvents();
    };
    // Outside the timing: what was drawn, and the window closed.
    auto check = [&] {
      if (window->chartView->grab().isNull()) throw std::runtime_error("nothing painted");
      points = 0;
      for (const char* engine : {"百度", "谷歌"}) {
        const DrawnLine line = window->lineOf(QString::fromUtf8(engine));
        points += static_cast<std::size_t>(line.points->count() + line.gaps->count());
      }
      window.reset();
    };
    query();
    chart();  // the first window of the process loads the chart module's resources
    check();
    QList<double> ours;
    QList<double> floor;
    for (int i = 0; i < kRuns; ++i) {
      floor << TimeMs(query);
      ours << TimeMs(chart);
      check();
    }
    if (points != 2 * kDays) throw std::runtime_error("the chart lost rows");
    std::printf("rank trend chart: %d days, both engines, %zu points and gap markers\n", kDays,
                points);
    bench::printRatio("  chart built and first painted against reading its rows",
                      bench::median(ours), bench::median(floor), "ms", "<= 3");
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
