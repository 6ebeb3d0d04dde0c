// Years of history against a short one, same machine, same run: a generated history of 300,000
// rank result rows (150,000 Baidu, 150,000 Google) against one of 1,000 (500 + 500), the floor.
// - one save of 100 result rows as the rank page saves them (settings row, result rows, commit),
//   median of eleven runs taking turns; target: ratio at most 1.2;
// - the rank history window from "数据检索" with no filter (all rows) to its first rows painted, in
//   a process of its own, median of seven runs; target: at most 1.5;
// - that process's peak memory (PSS of its process tree), the largest of the runs; target: at
//   most 1.3.
// Printed beside for reading, each in a process of its own: the HTML report and the CSV file of
// every row, which read every row by their nature, and the Baidu grid sorted by rank ("sort"),
// which orders and reads every row, beside SQLite alone running the same ordered select.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <memory>

#include "data/DataModule.h"
#include "platform/AppPaths.h"
#include "ranking/RankHistoryReport.h"
#include "ranking/RankStore.h"
#include "ranking/RankTrend.h"
#include "ranking/ui/RankHistory.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;

namespace {

constexpr int kLargeRows = 300000;
constexpr int kSmallRows = 1000;
constexpr int kSavedRows = 100;
constexpr int kSaveRuns = 11;
constexpr int kWindowRuns = 7;

// A folder laid out as beside the executable: data/data.mdb with rows rows, half each engine.
void MakeInstall(const QString& folder, int rows) {
  QDir(folder).mkpath(QStringLiteral("data"));
  QDir(folder).mkpath(QStringLiteral("Html"));
  const QString path = QDir(folder).filePath(QStringLiteral("data/data.mdb"));
  const QString numbers =
      QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
          .arg(rows / 2);
  const QString saved = QStringLiteral(
      "datetime('2000-01-01 06:30:00', '+' || (i / 40) || ' "
      "days', '+' || (i % 40) || ' seconds')");
  bench::makeFilledDatabase(
      path,
      {numbers + QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, "
                                "BaiPage, BaiduDate, SDate) SELECT 'www.site' || (i % 10) || "
                                "'.com', '关键字' || (i % 20), '搜索排名为' || (i % 90 + 3) || "
                                "'(推广2 - 自然' || (i % 90 + 1) || ')', '第' || (i % 10 + 1) "
                                "|| '页', '2008-4-30', %1 FROM n")
                     .arg(saved),
       numbers + QStringLiteral("INSERT INTO Key_GGResults (web, KeyText, GoogleResults, "
                                "GooglePage, SDate) SELECT 'www.site' || (i % 10) || '.com', "
                                "'关键字' || (i % 20), '第' || (i % 90 + 1) || '位', '第' || "
                                "(i % 10 + 1) || '页', %1 FROM n")
                     .arg(saved)});
}

double SaveMs(const QString& folder) {
  AppPaths::setBaseDir(folder);
  CreateDM(AppPaths::databasePath());
  QList<RankResultRow> rows;
  for (int i = 0; i < kSavedRows; ++i) {
    rows << RankResultRow{QStringLiteral("新关键字%1").arg(i), QStringLiteral("第%1位").arg(i + 1),
                          QStringLiteral("第1页"), QStringLiteral("--")};
  }
  QElapsedTimer timer;
  timer.start();
  SaveRankResults(QStringLiteral("www.site1.com"), RankSettings{QStringLiteral("新关键字"), true},
                  rows, {}, QDateTime(QDate(2009, 1, 1), QTime(7, 0)));
  const double ms = timer.nsecsElapsed() / 1e6;
  DestroyDM();
  AppPaths::setBaseDir(QString());
  return ms;
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Child: the window shown, then "数据检索" until the Baidu grid has painted rows.
int WindowChild(const QString& folder) {
  AppPaths::setBaseDir(folder);
  CreateDM(AppPaths::databasePath());
  testing::MessageScript messages;
  auto owned = std::make_unique<TFrm_KeyDuiBi>();
  TFrm_KeyDuiBi& window = *owned;
  window.show();
  QCoreApplication::processEvents();
  PaintCounter counter;
  QWidget* viewport = window.dxDBGrid1->viewport();
  viewport->installEventFilter(&counter);
  QElapsedTimer timer;
  timer.start();
  window.sBitBtn1->click();
  const int paintsBefore = counter.paints;
  // The events the click posted (the grid's layout), then the paint at once rather than at the
  // platform's next update tick, whose phase would decide the figure.
  QCoreApplication::processEvents();
  viewport->repaint();
  const double elapsedMs = timer.nsecsElapsed() / 1e6;
  if (counter.paints == paintsBefore || window.dxDBGrid1->model()->rowCount() == 0) return 1;
  bench::reportElapsed(elapsedMs);
  bench::linger(300);
  viewport->removeEventFilter(&counter);
  owned.reset();
  DestroyDM();
  return 0;
}

// Child: the HTML report and the CSV file of every row, after "数据检索".
int ExportsChild(const QString& folder) {
  AppPaths::setBaseDir(folder);
  CreateDM(AppPaths::databasePath());
  testing::MessageScript messages;
  auto owned = std::make_unique<TFrm_KeyDuiBi>();
  TFrm_KeyDuiBi& window = *owned;
  window.sBitBtn1->click();
  QElapsedTimer timer;
  timer.start();
  WriteRankHistoryReport(DM().ADO_Key_Results, DM().ADO_Key_GGResults);
  std::printf("report %.3f\n", timer.nsecsElapsed() / 1e6);
  window.sBitBtn1->click();
  timer.restart();
  window.sSpeedButton2Click();
  std::printf("csv %.3f\n", timer.nsecsElapsed() / 1e6);
  // A click on the rank title: the database orders every row by its natural position, and the
  // set reads them all. Beside it, the same ordered select run and read by SQLite alone.
  timer.restart();
  emit window.dxDBGrid1->horizontalHeader()->sectionClicked(
      DM().DataSource1.fieldColumn(QStringLiteral("BaiduResults")));
  QCoreApplication::processEvents();
  std::printf("sort %.3f\n", timer.nsecsElapsed() / 1e6);
  timer.restart();
  {
    QSqlQuery plain(DM().ADOC.Database());
    plain.setForwardOnly(true);
    const SortOrder order = RankSortOrder(QStringLiteral("BaiduResults"), false);
    if (!plain.exec(QStringLiteral("SELECT rowid, * FROM Key_BDResults ORDER BY %1, rowid")
                        .arg(order.expression)))
      return 1;
    qint64 read = 0;
    while (plain.next()) read += plain.value(0).toLongLong() > 0 ? 1 : 0;
    if (read == 0) return 1;
  }
  std::printf("sqlite %.3f\n", timer.nsecsElapsed() / 1e6);
  bench::reportElapsed(0);
  owned.reset();
  DestroyDM();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--window")) return WindowChild(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--exports")) return ExportsChild(args[2]);

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    const QString large = dir.filePath(QStringLiteral("large"));
    MakeInstall(small, kSmallRows);
    MakeInstall(large, kLargeRows);
    std::printf("rank history of %d result rows against %d\n", kLargeRows, kSmallRows);

    QList<double> saveSmall, saveLarge;
    SaveMs(small);  // warm the file cache and the statements' code paths
    SaveMs(large);
    for (int i = 0; i < kSaveRuns; ++i) {
      saveSmall << SaveMs(small);
      saveLarge << SaveMs(large);
    }
    bench::printRatio("  save of 100 result rows", bench::median(saveLarge),
                      bench::median(saveSmall), "ms", "<= 1.2");

    QList<double> paintSmall, paintLarge;
    qint64 memorySmall = 0, memoryLarge = 0;
    for (int i = 0; i < kWindowRuns; ++i) {
      const bench::ChildRun runSmall = bench::runSelfOrExit({QStringLiteral("--window"), small});
      const bench::ChildRun runLarge = bench::runSelfOrExit({QStringLiteral("--window"), large});
      paintSmall << runSmall.elapsedMs;
      paintLarge << runLarge.elapsedMs;
      memorySmall = std::max(memorySmall, runSmall.peakPssKb);
      memoryLarge = std::max(memoryLarge, runLarge.peakPssKb);
    }
    bench::printRatio("  数据检索 to first rows painted", bench::median(paintLarge),
                      bench::median(paintSmall), "ms", "<= 1.5");
    bench::printRatio("  peak memory of that process", double(memoryLarge) / 1024.0,
                      double(memorySmall) / 1024.0, "MB", "<= 1.3");

    const bench::ChildRun exportsSmall = bench::runSelfOrExit({QStringLiteral("--exports"), small});
    const bench::ChildRun exportsLarge = bench::runSelfOrExit({QStringLiteral("--exports"), large});
    std::printf("  beside, every row by its nature:\n");
    for (const char* figure : {"report", "csv", "sort", "sqlite"}) {
      std::printf(
          "    %-6s of all rows: %10.1f ms (%d rows)  %10.1f ms (%d rows)\n", figure,
          bench::reportedFigure(exportsLarge.output, QString::fromLatin1(figure)), kLargeRows,
          bench::reportedFigure(exportsSmall.output, QString::fromLatin1(figure)), kSmallRows);
    }
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
