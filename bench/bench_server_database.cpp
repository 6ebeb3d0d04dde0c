// The history on a PostgreSQL server (the tests' own, started here), against floors measured in
// the same run:
//  - a save of 100 result rows (SaveRankResults: the settings row and the rows in one
//    transaction) against psql running the same statements in one transaction (target: ratio at
//    most 1.5);
//  - the rank history's first screen (opening the Baidu result set on 20,000 stored rows) against
//    psql running the same two statements (target: at most 1.5);
//  - two workers against one on a run of 40 walks whose pages answer after a fixed delay: the
//    wall time of two worker processes sharing the run against one worker walking it alone
//    (target: at most 0.6).
// Each figure is the median of a few runs. psql's figure is its run of the script less its run of
// an empty script: the statements alone, without its start and its connection.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "data/DataModule.h"
#include "platform/Gbk.h"
#include "ranking/RankRules.h"
#include "ranking/RankStore.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

constexpr int kSaveRows = 100;
constexpr int kRuns = 5;

QList<RankResultRow> SaveRows() {
  QList<RankResultRow> rows;
  for (int i = 0; i < kSaveRows; ++i)
    rows << RankResultRow{QString::fromUtf8("关键字%1").arg(i),
                          QString::fromUtf8("搜索排名为%1(推广2 - 自然%2)").arg(i + 3).arg(i + 1),
                          QString::fromUtf8("第%1页").arg(i % 10 + 1), QStringLiteral("2008-4-30")};
  return rows;
}

double PsqlRunMs(const PostgresServer& server, const QString& address, const QString& script) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("script.sql"));
  QFile out(file);
  out.open(QIODevice::WriteOnly);
  out.write(script.toUtf8());
  out.close();
  const QString name = address.section(u'/', -1);
  QProcess psql;
  QElapsedTimer timer;
  timer.start();
  psql.start(server.psql(),
             {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(server.port()), "-U", "tandor",
              "-d", name, "-v", "ON_ERROR_STOP=1", "-o", "/dev/null", "-f", file});
  psql.waitForFinished(60000);
  const double ms = timer.nsecsElapsed() / 1e6;
  if (psql.exitCode() != 0) {
    std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
  }
  return ms;
}

// The milliseconds psql spends on the statements of the script.
double PsqlMs(const PostgresServer& server, const QString& address, const QString& script) {
  const double whole = PsqlRunMs(server, address, script);
  const double empty = PsqlRunMs(server, address, QString());
  return std::max(whole - empty, 0.01);
}

QString Quote(const QString& text) { return u'\'' + QString(text).replace(u'\'', "''") + u'\''; }

void BenchSave(PostgresServer& server) {
  const QString address = server.createDatabase();
  CreateDM(address);
  const QList<RankResultRow> rows = SaveRows();
  RankSettings settings{QStringLiteral("seo"), true, false, QStringLiteral("1"),
                        QStringLiteral("1")};
  QList<double> ours, floor;
  QString script = QStringLiteral(
      "BEGIN;\nINSERT INTO keyword_info (web, keyword, baidu, google, beginpage, endpage) VALUES "
      "('www.abc.com', 'seo', 1, 0, '1', '1') RETURNING id;\n");
  for (const RankResultRow& row : rows) {
    script += QStringLiteral(
                  "INSERT INTO key_bdresults (web, keytext, baiduresults, baipage, "
                  "baidudate, sdate) VALUES ('www.abc.com', %1, %2, %3, %4, "
                  "'2008-05-01 09:00:00') RETURNING id;\n")
                  .arg(Quote(row[0]), Quote(row[1]), Quote(row[2]), Quote(row[3]));
  }
  script += QStringLiteral("COMMIT;\n");
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    SaveRankResults(QStringLiteral("www.abc.com"), settings, rows, {},
                    QDateTime(QDate(2008, 5, 1), QTime(9, 0)));
    ours << timer.nsecsElapsed() / 1e6;
    floor << PsqlMs(server, address, script);
  }
  bench::printRatio("save of 100 rank rows (server)", bench::median(ours), bench::median(floor),
                    "ms", "<= 1.5");
  DestroyDM();
}

void BenchFirstScreen(PostgresServer& server) {
  const QString address = server.createDatabase();
  CreateDM(address);
  QSqlQuery fill(DM().ADOC.Database());
  fill.exec(QStringLiteral(
      "INSERT INTO key_bdresults (web, keytext, baiduresults, baipage, baidudate, sdate) "
      "SELECT 'www.abc.com', 'kw' || i, '第' || (i % 100) || '位', '第1页', '--', "
      "timestamp '2008-05-01' + i * interval '1 minute' FROM generate_series(1, 20000) i"));
  const QString script = QStringLiteral(
      "SELECT max(id) FROM key_bdresults;\n"
      "SELECT * FROM (select id AS tandor_rowid__, * from Key_BDResults) AS tandor_page__ "
      "WHERE tandor_rowid__ > -1 AND tandor_rowid__ <= 20000 ORDER BY tandor_rowid__ LIMIT 256;\n");
  QList<double> ours, floor;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    DM().ADO_Key_Results.Reopen(QStringLiteral("select * from Key_BDResults"));
    ours << timer.nsecsElapsed() / 1e6;
    floor << PsqlMs(server, address, script);
  }
  bench::printRatio("rank history first screen (server)", bench::median(ours), bench::median(floor),
                    "ms", "<= 1.5");
  DestroyDM();
}

// A run of 40 walks (4 sites, 5 keywords, both engines) by the given number of workers at once.
double WorkersMs(PostgresServer& server, int workers) {
  const QString address = server.createDatabase();
  {
    CreateDM(address);
    QSqlQuery query(DM().ADOC.Database());
    for (int s = 0; s < 4; ++s) {
      QStringList keywords;
      for (int k = 0; k < 5; ++k) keywords << QStringLiteral("b%1k%2").arg(s).arg(k);
      query.exec(QStringLiteral("INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('s%1', "
                                "'www.s%1.com')")
                     .arg(s));
      query.exec(QStringLiteral("INSERT INTO KeyWord_Info (web, KeyWord, Baidu, Google, "
                                "BeginPage, EndPage) VALUES ('www.s%1.com', '%2', 1, 1, '1', '1')")
                     .arg(s)
                     .arg(keywords.join(u'|')));
    }
    DestroyDM();
  }
  QList<QProcess*> processes;
  QElapsedTimer timer;
  timer.start();
  for (int w = 0; w < workers; ++w) {
    auto* process = new QProcess();
    process->start(
        QStringLiteral(TANDOR_RUNTIME_DIR "/tandor"),
        {"rank", "--all", "--worker", "--database", address, "--pause", "0", "--parallel", "2"});
    processes << process;
  }
  for (QProcess* process : processes) {
    process->waitForFinished(300000);
    if (process->exitCode() != 0)
      std::fprintf(stderr, "worker: %s\n", process->readAllStandardError().constData());
    delete process;
  }
  return timer.nsecsElapsed() / 1e6;
}

void BenchWorkers(PostgresServer& server) {
  FixtureWeb web;
  if (!bench::startChildWeb(web)) return;
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 5; ++k) {
      const QString keyword = QStringLiteral("b%1k%2").arg(s).arg(k);
      const QString site = QStringLiteral("www.s%1.com").arg(s);
      serveBaiduPages(keyword, {baiduResultPage(0, otherHosts(3) << site)});
      serveGooglePages(keyword, {googleFirstPage(otherHosts(3) << site)});
      web.answerSlowly(fromGbk(BaiduResultAddress(toGbk(keyword), 0)), 800);
      web.answerSlowly(fromGbk(GoogleResultAddress(toGbk(keyword), 0)), 800);
    }
  }
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const double one = WorkersMs(server, 1);
  const double two = WorkersMs(server, 2);
  bench::printRatio("40 slow walks: two workers against one", two, one, "ms", "<= 0.6");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PostgresServer* server = PostgresServer::instance();
  if (!server) {
    std::printf("skipped: %s\n", PostgresServer::why().toUtf8().constData());
    return 0;
  }
  BenchSave(*server);
  BenchFirstScreen(*server);
  BenchWorkers(*server);
  return 0;
}
