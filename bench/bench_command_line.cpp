// The command line's rank run against the rank query page doing the same walks in one process:
// five sites of ten keywords on both engines (site on result page 5), so 100 walks. Wall time and
// peak PSS of each child's whole process tree (the fixture web included on both sides).
//   ours:  `tandor rank --all --pause 0 --parallel 20`, as a process of its own
//   floor: the rank query page, one query per site after the other, each saved
// The default parallelism (4 walks at once) is printed beside, for reading.
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

#include "data/DataModule.h"
#include "platform/WebEngineSetup.h"
#include "ranking/ui/RankQueryPage.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

constexpr int kSites = 5;
constexpr int kKeywords = 10;

QString siteOf(int s) { return QStringLiteral("www.site%1.com").arg(s); }

QStringList keywordsOf(int s) {
  QStringList keywords;
  for (int k = 1; k <= kKeywords; ++k) keywords << QStringLiteral("s%1kw%2").arg(s).arg(k);
  return keywords;
}

// The sites with their stored settings, in a database of their own.
bool makeSitesDatabase(const QString& path) {
  if (!bench::makeDatabase(path)) return false;
  QString script;
  for (int s = 1; s <= kSites; ++s) {
    // The values are the benchmark's own: plain letters and digits.
    script += QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('site%1', '%2');")
                  .arg(s)
                  .arg(siteOf(s));
    script += QStringLiteral(
                  "insert into KeyWord_Info (Web, KeyWord, Baidu, Google, BeginPage, "
                  "EndPage) values ('%1', '%2', 1, 1, '1', '10');")
                  .arg(siteOf(s), keywordsOf(s).join(QLatin1Char('|')));
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK)
    return false;
  const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

int commandLineChild(const QString& database, const QString& parallel, const QString& proxy) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("http_proxy"), proxy);
  bench::silenceEngineLogging(env);
  program.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  program.start(QStringLiteral(TANDOR_RUNTIME_DIR "/tandor"),
                {"rank", "--all", "--pause", "0", "--parallel", parallel, "--database", database});
  if (!program.waitForStarted(10000)) return 1;
  // The fixture web answers on its own thread while this one waits.
  if (!program.waitForFinished(600000) || program.exitCode() != 0) {
    std::fputs(program.readAllStandardError().constData(), stderr);
    return 1;
  }
  bench::reportElapsed(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  return program.readAllStandardOutput().count('\n') == 1 + kSites * kKeywords * 2 ? 0 : 1;
}

int rankPageChild(const QString& database) {
  CreateDM(database);
  QElapsedTimer timer;
  timer.start();
  for (int s = 1; s <= kSites; ++s) {
    TFrame_guanjianzichaxun page(nullptr);
    page.sComboBox1->setEditText(siteOf(s));
    page.sComboBox1Exit();  // the stored settings, as when the site is picked
    page.sBitBtn1Click();
    if (!bench::waitUntil(
            [&] {
              return page.ListView1->topLevelItemCount() == kKeywords &&
                     page.ListView2->topLevelItemCount() == kKeywords;
            },
            600000))
      return 1;
    page.sSpeedButton1Click();
  }
  bench::reportElapsed(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  DestroyDM();
  return 0;
}

int child(int argc, char** argv, const QString& mode) {
  prepareWebEngine();
  QApplication app(argc, argv);
  FixtureWeb web;
  if (!bench::startChildWeb(web)) return 2;
  for (int s = 1; s <= kSites; ++s) {
    for (const QString& keyword : keywordsOf(s)) serveTenResultPages(keyword, siteOf(s), 5);
  }
  QTemporaryDir dir;
  const QString database = dir.filePath(QStringLiteral("data.mdb"));
  if (!makeSitesDatabase(database)) return 2;
  if (mode == QLatin1String("--page")) return rankPageChild(database);
  return commandLineChild(database, mode.mid(QStringLiteral("--cli").size()), web.proxyAddress());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (argc > 1 && QByteArray(argv[1]).startsWith("--"))
    return child(argc, argv, QString::fromLatin1(argv[1]));
  QCoreApplication app(argc, argv);
  QList<double> wallOurs, wallPage, wallDefault, pssOurs, pssPage, pssDefault;
  for (int i = 0; i < 3; ++i) {
    const bench::ChildRun ours = bench::runSelfOrExit({"--cli20"}, 900000);
    const bench::ChildRun page = bench::runSelfOrExit({"--page"}, 900000);
    const bench::ChildRun byDefault = bench::runSelfOrExit({"--cli4"}, 900000);
    wallOurs << ours.elapsedMs;
    wallPage << page.elapsedMs;
    wallDefault << byDefault.elapsedMs;
    pssOurs << ours.peakPssKb / 1024.0;
    pssPage << page.peakPssKb / 1024.0;
    pssDefault << byDefault.peakPssKb / 1024.0;
  }
  bench::printRatio("rank --all (100 walks), wall time", bench::median(wallOurs),
                    bench::median(wallPage), "ms", "<= 1.1");
  bench::printRatio("rank --all (100 walks), peak PSS", bench::median(pssOurs),
                    bench::median(pssPage), "MB", "<= 1.1");
  bench::printRatio("  for reading: --parallel 4, wall time", bench::median(wallDefault),
                    bench::median(wallPage), "ms", "none");
  bench::printRatio("  for reading: --parallel 4, peak PSS", bench::median(pssDefault),
                    bench::median(pssPage), "MB", "none");
  return 0;
}
