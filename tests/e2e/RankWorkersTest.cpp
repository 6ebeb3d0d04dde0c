// Several workers sharing one day's rank run on the tests' PostgreSQL server: the real
// executable, twice, against the fixture web. Each walk is walked once and each site's rows are
// saved once; a worker killed mid-run leaves its walks to the other after a short lease.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <csignal>

#include "data/AdoConnection.h"
#include "platform/Gbk.h"
#include "ranking/RankRules.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QStringList kSites = {QStringLiteral("www.one.com"), QStringLiteral("www.two.com")};
constexpr int kKeywords = 5;  // per site, on both engines: 20 walks

QString Executable() {
  const QString fromEnv = qEnvironmentVariable("TANDOR_EXE");
  return fromEnv.isEmpty() ? QStringLiteral(TANDOR_RUNTIME_DIR "/tandor") : fromEnv;
}

QString Keyword(int site, int k) { return QStringLiteral("w%1k%2").arg(site).arg(k); }

class RankWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PostgresServer::instance()) GTEST_SKIP() << PostgresServer::why().toStdString();
    address = PostgresServer::instance()->createDatabase();
    connection.SetDatabasePath(address);
    connection.Open();
    for (int s = 0; s < kSites.size(); ++s) {
      QStringList keywords;
      for (int k = 0; k < kKeywords; ++k) {
        keywords << Keyword(s, k);
        serveBaiduPages(Keyword(s, k), {baiduResultPage(0, otherHosts(k) << kSites[s])});
        serveGooglePages(Keyword(s, k), {googleFirstPage(otherHosts(k + 1) << kSites[s])});
        // Pages that take a while: the run lasts long enough for both workers to take part.
        fixtureWeb().answerSlowly(fromGbk(BaiduResultAddress(toGbk(Keyword(s, k)), 0)), 500);
        fixtureWeb().answerSlowly(fromGbk(GoogleResultAddress(toGbk(Keyword(s, k)), 0)), 500);
      }
      Exec(QStringLiteral("INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('%1', '%1')")
               .arg(kSites[s]));
      Exec(QStringLiteral("INSERT INTO KeyWord_Info (web, KeyWord, Baidu, Google, BeginPage, "
                          "EndPage) VALUES ('%1', '%2', 1, 1, '1', '1')")
               .arg(kSites[s], keywords.join(u'|')));
    }
    fixtureWeb().clearRequests();
  }

  void Exec(const QString& statement) {
    QSqlQuery query(connection.Database());
    ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
  }
  int Count(const QString& statement) {
    QSqlQuery query(connection.Database());
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    return query.next() ? query.value(0).toInt() : -1;
  }

  void Start(QProcess& worker, const QString& lease) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    worker.setProcessEnvironment(env);
    worker.start(Executable(), {"rank", "--all", "--worker", "--lease", lease, "--database",
                                address, "--pause", "0", "--parallel", "2"});
    ASSERT_TRUE(worker.waitForStarted(10000));
  }

  // Each keyword's request to each engine, counted.
  void ExpectEveryWalkAskedOnce() {
    for (int s = 0; s < kSites.size(); ++s) {
      for (int k = 0; k < kKeywords; ++k) {
        const QString baidu = fromGbk(BaiduResultAddress(toGbk(Keyword(s, k)), 0));
        const QString google = fromGbk(GoogleResultAddress(toGbk(Keyword(s, k)), 0));
        EXPECT_EQ(fixtureWeb().requests().count(FixtureWeb::keyOf(baidu)), 1) << s << k;
        EXPECT_EQ(fixtureWeb().requests().count(FixtureWeb::keyOf(google)), 1) << s << k;
      }
    }
  }

  // Every keyword saved once on each engine, and one settings row added per site.
  void ExpectEverySiteSavedOnce() {
    EXPECT_EQ(Count("SELECT count(*) FROM Key_BDResults"), kSites.size() * kKeywords);
    EXPECT_EQ(Count("SELECT count(DISTINCT KeyText) FROM Key_BDResults"),
              kSites.size() * kKeywords);
    EXPECT_EQ(Count("SELECT count(*) FROM Key_GGResults"), kSites.size() * kKeywords);
    EXPECT_EQ(Count("SELECT count(DISTINCT KeyText) FROM Key_GGResults"),
              kSites.size() * kKeywords);
    EXPECT_EQ(Count("SELECT count(*) FROM KeyWord_Info"), 2 * kSites.size());
    // A site's rows carry one saving time: they were saved together.
    EXPECT_EQ(Count("SELECT count(DISTINCT (Web, SDate)) FROM Key_BDResults"), kSites.size());
  }

  QString address;
  AdoConnection connection;
};

TEST_F(RankWorkers, TwoWorkersSplitTheRunEachWalkWalkedAndSavedOnce) {
  QProcess one, two;
  Start(one, "60");
  Start(two, "60");
  ASSERT_TRUE(one.waitForFinished(120000));
  ASSERT_TRUE(two.waitForFinished(120000));
  const QString errOne = QString::fromUtf8(one.readAllStandardError());
  const QString errTwo = QString::fromUtf8(two.readAllStandardError());
  EXPECT_EQ(one.exitCode(), 0) << errOne.toStdString();
  EXPECT_EQ(two.exitCode(), 0) << errTwo.toStdString();
  ExpectEveryWalkAskedOnce();
  ExpectEverySiteSavedOnce();
  EXPECT_EQ(Count("SELECT count(*) FROM tandor_walks WHERE NOT done OR NOT saved"), 0);
  // Both took part: each walked some of the walks.
  EXPECT_EQ(Count("SELECT count(DISTINCT worker) FROM tandor_walks"), 2);
}

TEST_F(RankWorkers, AKilledWorkersWalksAreFinishedByTheOtherAfterItsLease) {
  QProcess first;
  Start(first, "5");
  QElapsedTimer waited;
  waited.start();
  // Until it has ended a few walks (the table of walks is made by it first).
  const auto ended = [this] {
    QSqlQuery query(connection.Database());
    return query.exec(QStringLiteral("SELECT count(*) FROM tandor_walks WHERE done")) &&
                   query.next()
               ? query.value(0).toInt()
               : 0;
  };
  while (ended() < 3 && waited.elapsed() < 60000) QThread::msleep(100);
  ASSERT_GE(Count("SELECT count(*) FROM tandor_walks WHERE done"), 3);
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished(10000);
  const int held = Count("SELECT count(*) FROM tandor_walks WHERE NOT done AND worker IS NOT NULL");
  EXPECT_GT(held, 0);  // walks it had claimed and not ended

  QProcess second;
  Start(second, "5");
  ASSERT_TRUE(second.waitForFinished(120000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  ExpectEverySiteSavedOnce();
  EXPECT_EQ(Count("SELECT count(*) FROM tandor_walks WHERE NOT done OR NOT saved"), 0);
}

// The command line's own runs: copy both ways and its refusal, a run on the server, and --worker
// on a file refused.
struct TandorRun {
  int exitCode = -1;
  QString out, err;
};

TandorRun RunTandor(const QStringList& args) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(Executable(), args);
  TandorRun run;
  if (!program.waitForFinished(120000)) return run;
  run.exitCode = program.exitCode();
  run.out = QString::fromUtf8(program.readAllStandardOutput());
  run.err = QString::fromUtf8(program.readAllStandardError());
  return run;
}

TEST(ServerCommandLine, CopyBothWaysRefusesATargetWithRowsAndWorkerNeedsAServer) {
  if (!PostgresServer::instance()) GTEST_SKIP() << PostgresServer::why().toStdString();
  ScratchInstall install(false);
  install.exec("insert into Web_Info (Web_Name, Web_Url) values ('one', 'www.one.com')");
  const QString server = PostgresServer::instance()->createDatabase();

  TandorRun run = RunTandor({"copy", install.databasePath(), server});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  run = RunTandor({"sites", "--database", server});
  EXPECT_EQ(run.out, QStringLiteral("www.one.com\n")) << run.err.toStdString();
  const QString back = install.dir() + QStringLiteral("/back.mdb");
  run = RunTandor({"copy", server, back});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  run = RunTandor({"sites", "--database", back});
  EXPECT_EQ(run.out, QStringLiteral("www.one.com\n")) << run.err.toStdString();

  run = RunTandor({"copy", install.databasePath(), server});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^tandor: "))).size(), 1)
      << run.err.toStdString();
  run = RunTandor({"sites", "--database", server});
  EXPECT_EQ(run.out, QStringLiteral("www.one.com\n"));

  run = RunTandor({"rank", "--all", "--worker", "--database", install.databasePath()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("--worker"))) << run.err.toStdString();
  run = RunTandor({"sites", "--database", "postgresql://tandor:secret@127.0.0.1/x"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(run.err.contains(QStringLiteral("secret"))) << run.err.toStdString();
}

}  // namespace
