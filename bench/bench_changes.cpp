// What moved since the last check over years of history: `tandor changes --all` against the
// floor of `sqlite3` running one query that pairs each keyword's last two rows with a window
// function, on the same generated history of 300,000 rank result rows (150,000 per engine: 10
// sites, 20 keywords each, 750 days), median of five runs each, taking turns. Target: at most 1.5.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

#include "tests/support/BenchSupport.h"

using namespace tandor;

namespace {

constexpr int kRowsPerEngine = 150000;
constexpr int kRuns = 5;

void MakeHistory(const QString& path) {
  const QString numbers =
      QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
          .arg(kRowsPerEngine - 1);
  // Row i: site i % 10, keyword (i / 10) % 20, day i / 200.
  const QString saved =
      QStringLiteral("datetime('2024-01-01 06:30:00', '+' || (i / 200) || ' days')");
  const QStringList statements = {
      QStringLiteral("INSERT INTO Web_Info (Web_Name, Web_Url) SELECT 'site' || i, 'www.site' "
                     "|| i || '.com' FROM (WITH RECURSIVE m(i) AS (SELECT 0 UNION ALL SELECT "
                     "i + 1 FROM m WHERE i < 9) SELECT i FROM m)"),
      numbers + QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, "
                               "BaiduDate, SDate) SELECT 'www.site' || (i % 10) || '.com', "
                               "'关键字' || ((i / 10) % 20), '搜索排名为' || (i % 37 + 3) || "
                               "'(推广2 - 自然' || (i % 37 + 1) || ')', '第1页', '2008-4-30', "
                               "%1 FROM n")
                    .arg(saved),
      numbers + QStringLiteral("INSERT INTO Key_GGResults (web, KeyText, GoogleResults, "
                               "GooglePage, SDate) SELECT 'www.site' || (i % 10) || '.com', "
                               "'关键字' || ((i / 10) % 20), '第' || (i % 41 + 1) || '位', "
                               "'第1页', %1 FROM n")
                    .arg(saved),
  };
  bench::makeFilledDatabase(path, statements);
}

double RunMs(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  if (!process.waitForStarted(10000) || !process.waitForFinished(600000) || process.exitCode() != 0)
    throw std::runtime_error("run failed: " + program.toStdString());
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("data.mdb"));
    MakeHistory(path);
    const QString tandor =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tandor");
    // The floor: each keyword's last two rows of both engines paired by one query, with the index
    // the program makes for its look-backs in place for both.
    const QString pairing = QStringLiteral(
        "create index if not exists Key_BDResults_Checks on Key_BDResults (Web, KeyText, SDate); "
        "create index if not exists Key_GGResults_Checks on Key_GGResults (Web, KeyText, SDate); "
        "select Web, KeyText, BaiduResults, SDate from (select Web, KeyText, BaiduResults, SDate, "
        "row_number() over (partition by Web, KeyText order by SDate desc, ID desc) as n from "
        "Key_BDResults) where n <= 2; select web, KeyText, GoogleResults, SDate from (select web, "
        "KeyText, GoogleResults, SDate, row_number() over (partition by web, KeyText order by "
        "SDate desc, ID desc) as n from Key_GGResults) where n <= 2;");
    QList<double> ours, floor;
    for (int run = 0; run < kRuns; ++run) {
      floor << RunMs(QStringLiteral("sqlite3"), {path, pairing});
      ours << RunMs(tandor, {QStringLiteral("changes"), QStringLiteral("--all"),
                             QStringLiteral("--database"), path});
    }
    bench::printRatio("changes --all over 300,000 rows", bench::median(ours), bench::median(floor),
                      "ms", "at most 1.5");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_changes: %s\n", e.what());
    return 1;
  }
  return 0;
}
