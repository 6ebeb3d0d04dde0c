// The report exports against a peer doing the same job in the same run: the sqlite3 shell writing
// the same rows as an HTML table (sqlite3 -html), piped through iconv into GB18030, timed as a
// whole process; for the CSV export of the overview history window, the shell's own CSV output
// of the same rows (sqlite3 -csv), as a whole process. Ours is the export command as the user runs
// it on what the window shows: the rows read through the open result sets, the page built,
// converted to GBK and saved atomically into Html (the comparison also queries its two days).
// Exports: the rank history with 10,000 + 10,000 rows, the overview history with 20,000 rows, and a
// comparison. Each figure is the median of seven runs, ours and the peer taking turns; target: at
// most 0.7. Printed beside for reading: the exports with the query that fills the result sets, and
// the earlier floor, one QFile::write of the finished page.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <array>
#include <cstdio>
#include <exception>
#include <functional>

#include "data/DataModule.h"
#include "overview/OverviewReports.h"
#include "overview/ui/OverviewHistory.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "ranking/RankHistoryReport.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;

namespace {

constexpr int kRankRows = 10000;
constexpr int kOverviewSites = 200;
constexpr int kOverviewDays = 100;  // 200 sites x 100 days: 20,000 rows
constexpr int kRuns = 7;
const QDate kToday(2008, 8, 8);

QString Numbers(int count) {
  return QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
      .arg(count);
}

// Rows as the rank query page saves them: Chinese keywords and rank texts, one second apart.
void FillRankResults(const testing::ScratchInstall& install) {
  install.exec(
      Numbers(kRankRows) +
      QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, "
                     "SDate) SELECT 'www.abc.com', '关键字' || i, '搜索排名为' || (i % 100 + 3) || "
                     "'(推广2 - 自然' || (i % 100 + 1) || ')', '第' || (i % 10 + 1) || '页', CASE "
                     "WHEN i % 7 = 0 THEN NULL ELSE '2008-4-30' END, datetime('2008-05-01 "
                     "09:00:00', '+' || i || ' seconds') FROM n"));
  install.exec(Numbers(kRankRows) +
               QStringLiteral("INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, "
                              "SDate) SELECT 'www.abc.com', '关键字' || i, '第' || (i % 10 + 1) || "
                              "'位', '第' || (i % 10 + 1) || '页', "
                              "datetime('2008-05-01 09:00:00', '+' || i || ' seconds') FROM n"));
}

// Overview rows as the overview page saves them: one per site and day, counts with separators,
// the last day being today.
void FillOverviews(const testing::ScratchInstall& install) {
  AdoQuery& create = DM().ADOQuery1;
  create.SetSQL(QStringLiteral(
      "create table ZongHeChaXun( ID COUNTER,Web VARCHAR(20),PR VARCHAR(20)\n"
      ",Baidukuaizhao VARCHAR(20),shijiepaiming VARCHAR(20),Baidushoulu VARCHAR(20)\n"
      ",Gugeshoulu VARCHAR(20),Yahushoulu VARCHAR(20),BaiduFanlian VARCHAR(20),"
      "GugeFanlian VARCHAR(20),YahuFanlian VARCHAR(20),CDate DATETIME)"));
  create.ExecSQL();
  install.exec(
      Numbers(kOverviewSites * kOverviewDays) +
      QStringLiteral(
          "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, "
          "Gugeshoulu, Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) SELECT "
          "'www.site' || (i % %1) || '.com', (i % 10), (i % 90 + 10) || 'K 2008-7-' || (i % 28 + "
          "1), CASE WHEN i % 13 = 0 THEN '没有排名数据' ELSE '第' || (i * 37 % 1000) || ',' || "
          "(100 + i % 900) || '位' END, (i % 90 + 10) || ',' || (100 + i % 900) || '篇', (i % 900) "
          "|| '篇', (i % 700) || '篇', (i % 500) || '篇', (i % 300) || '篇', (i % 100) || '篇', "
          "date('%2', '-' || ((i - 1) / %1) || ' days') || ' 00:00:00' FROM n")
          .arg(kOverviewSites)
          .arg(kToday.toString(Qt::ISODate)));
}

double TimeMs(const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  run();
  return timer.nsecsElapsed() / 1e6;
}

double MedianMs(const std::function<void()>& run) {
  QList<double> times;
  for (int i = 0; i < kRuns; ++i) times << TimeMs(run);
  return bench::median(times);
}

// The peers: the shell's HTML table of the same rows, converted and written, or its CSV of
// them, as one process.
const QString kHtmlPeer =
    QStringLiteral("sqlite3 -html \"$1\" \"$2\" | iconv -f UTF-8 -t GB18030 > \"$3\"");
const QString kCsvPeer = QStringLiteral("sqlite3 -csv \"$1\" \"$2\" > \"$3\"");

void RunPeer(const QString& pipeline, const QString& database, const QString& sql,
             const QString& output) {
  QProcess peer;
  peer.start(QStringLiteral("sh"),
             {QStringLiteral("-c"), pipeline, QStringLiteral("peer"), database, sql, output});
  if (!peer.waitForFinished(120000) || peer.exitStatus() != QProcess::NormalExit ||
      peer.exitCode() != 0) {
    throw std::runtime_error("peer failed: " + peer.readAllStandardError().toStdString());
  }
  if (QFile(output).size() == 0) throw std::runtime_error("peer wrote nothing");
}

double FloorMs(const QString& reportPath) {
  QFile written(reportPath);
  if (!written.open(QIODevice::ReadOnly)) throw std::runtime_error("report missing");
  const QByteArray bytes = written.readAll();
  return MedianMs([&] {
    QFile file(reportPath + QStringLiteral(".floor"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
      throw std::runtime_error("floor write failed");
    }
  });
}

void Reload(AdoQuery& results, const QString& sql) {
  results.Close();
  results.SetSQL(sql);
  results.Open();
}

struct Export {
  const char* name;
  std::function<QString()> write;  // the export command; gives the report's path
  std::function<void()> query;     // what fills the result sets before it
  QString peerSql;
  QString peerPipeline = kHtmlPeer;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::dropQtMessages();
  QApplication app(argc, argv);
  try {
    Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
    testing::ScratchInstall install;
    FillRankResults(install);
    FillOverviews(install);
    AdoQuery& baidu = DM().ADO_Key_Results;
    AdoQuery& google = DM().ADO_Key_GGResults;
    AdoQuery& overview = DM().ADOZongHe;
    std::array<QString, kMeasureCount> verdicts;
    for (const Measure measure : kJudgingOrder)
      verdicts[static_cast<size_t>(measure)] = QStringLiteral("贵站百度收录无变化 12300篇");
    const QString site = QStringLiteral("www.site7.com");
    const QString yesterday = kToday.addDays(-1).toString(Qt::ISODate);
    testing::MessageScript messages;  // the CSV command's success message
    TFrm_ZongHeXIanShi overviewWindow;
    const QString overviewColumns = QStringLiteral(
        "ID, Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, Yahushoulu, "
        "BaiduFanlian, GugeFanlian, YahuFanlian, CDate");

    const Export exports[] = {
        {"rank history, 10,000 + 10,000 rows",
         [&] { return WriteRankHistoryReport(baidu, google); },
         [&] {
           Reload(baidu, QStringLiteral("select * from Key_BDResults"));
           Reload(google, QStringLiteral("select * from Key_GGResults"));
         },
         QStringLiteral("select ID, Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate from "
                        "Key_BDResults; select ID, web, KeyText, GoogleResults, GooglePage, SDate "
                        "from Key_GGResults")},
        {"overview history, 20,000 rows", [&] { return WriteOverviewHistoryReport(overview); },
         [&] { Reload(overview, QStringLiteral("select * from zonghechaxun")); },
         QStringLiteral("select %1 from ZongHeChaXun").arg(overviewColumns)},
        {"comparison, one site's two days",
         [&] { return WriteOverviewComparisonReport(site, kToday.addDays(-1), verdicts); }, [] {},
         QStringLiteral("select Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
                        "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate from "
                        "ZongHeChaXun where Web = '%1' and CDate = '%2 00:00:00'; select Web, PR, "
                        "Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, Yahushoulu, "
                        "BaiduFanlian, GugeFanlian, YahuFanlian, CDate from ZongHeChaXun where "
                        "Web = '%1' and CDate = '%3 00:00:00'")
             .arg(site, yesterday, kToday.toString(Qt::ISODate))},
        {"overview history as CSV, 20,000 rows",
         [&] {
           overviewWindow.sSpeedButton1Click();
           return AppPaths::beside(QStringLiteral("Html/综合查询") + Clock::shortDate(kToday) +
                                   QStringLiteral(".csv"));
         },
         [&] { Reload(overview, QStringLiteral("select * from zonghechaxun")); },
         QStringLiteral("select %1 from ZongHeChaXun").arg(overviewColumns), kCsvPeer},
    };

    for (const Export& report : exports) {
      // Ours and the peer take turns, so that a change in the machine's load falls on both.
      report.query();
      QString path;
      QList<double> ours;
      QList<double> peer;
      for (int i = 0; i < kRuns; ++i) {
        ours << TimeMs([&] { path = report.write(); });
        peer << TimeMs([&] {
          RunPeer(report.peerPipeline, install.databasePath(), report.peerSql,
                  path + QStringLiteral(".peer"));
        });
      }
      const double withQueryMs = MedianMs([&] {
        report.query();
        report.write();
      });
      const double peerMs = bench::median(peer);
      std::printf("%s: report %lld bytes, peer %lld bytes\n", report.name,
                  static_cast<long long>(QFile(path).size()),
                  static_cast<long long>(QFile(path + QStringLiteral(".peer")).size()));
      bench::printRatio(report.peerPipeline == kCsvPeer ? "  export against sqlite3 -csv"
                                                        : "  export against sqlite3 -html | iconv",
                        bench::median(ours), peerMs, "ms", "<= 0.7");
      std::printf(
          "  for reading: with the query that fills the result sets %.1f ms (ratio %.3f); "
          "one QFile::write of the page %.1f ms\n",
          withQueryMs, withQueryMs / peerMs, FloorMs(path));
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
