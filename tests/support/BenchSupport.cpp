/*
 * Helpers for benchmark programs that run themselves as child processes. The parent calls runSelf,
 * which starts the same executable again, samples the PSS of the child's process tree through the
 * /proc readers, and reads the child's "elapsed" line. The child goes through runPageChild: it
 * gets an offscreen browser, a fixture web as proxy and a warm-up page before its mode runs, and
 * it prints its time with reportElapsed. The other functions wait on the event loop, build
 * databases, or load pages in bare panes to give floor figures.
 */
#include "tests/support/BenchSupport.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/DataModule.h"
#include "platform/PagePane.h"
#include "platform/WebEngineSetup.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

namespace tandor::bench {
namespace {

// Reads the summed "Pss:" line, whose number is in kB; "Pss:   12345 kB" gives 12345. It returns 0
// when the process is gone or the line is missing, so a vanished process adds nothing.
qint64 pssOf(pid_t pid) {
  QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!rollup.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : rollup.readAll().split('\n')) {
    if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// Returns -1 when the stat file cannot be read, for example because the process ended during the
// scan.
pid_t parentOf(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The command name is in parentheses and may hold blanks; the fields after it are plain.
  const qsizetype close = text.lastIndexOf(')');
  // close + 2 skips the ")" and the blank after it, so fields[0] is the state and fields[1] the
  // parent pid. For example, "42 (my prog) S 7 ..." gives 7.
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  return fields.size() > 1 ? static_cast<pid_t>(fields[1].toInt()) : -1;
}

}  // namespace

std::vector<pid_t> processTree(pid_t root) {
  // One scan of /proc builds a map from parent to children. Non-numeric entries such as "self" are
  // skipped, and processes whose parent cannot be read are filed under -1.
  std::multimap<pid_t, pid_t> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool numeric = false;
    const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
    if (numeric) children.emplace(parentOf(entry), pid);
  }
  std::vector<pid_t> tree;
  std::vector<pid_t> pending{root};
  // Depth-first walk from root. The root is always in the result, even if it has already exited.
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    tree.push_back(pid);
    auto [from, to] = children.equal_range(pid);
    for (auto it = from; it != to; ++it) pending.push_back(it->second);
  }
  return tree;
}

qint64 processTreePssKb(pid_t root) {
  qint64 total = 0;
  for (pid_t pid : processTree(root)) total += pssOf(pid);
  return total;
}

// The pattern is anchored at the start of any line, and the name is escaped so its characters
// match literally. With the name "elapsed", the output line "elapsed 12.5" gives 12.5.
double reportedFigure(const QString& output, const QString& name) {
  const QRegularExpression line(
      QStringLiteral("^%1 ([0-9.]+)").arg(QRegularExpression::escape(name)),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(output);
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

void silenceEngineLogging(QProcessEnvironment& environment) {
  // Appends to any existing value instead of replacing it, using ';' between logging rules and a
  // blank between Chromium flags.
  auto append = [&environment](const QString& name, const QString& value, QChar separator) {
    const QString before = environment.value(name);
    environment.insert(name, before.isEmpty() ? value : before + separator + value);
  };
  append(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.webenginecontext.info=false"),
         u';');
  append(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--log-level=3"), u' ');
}

void dropQtMessages() {
  // Every message except a fatal one is discarded. Fatal text still reaches stderr before Qt
  // aborts.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}

ChildRun runSelf(const QStringList& arguments, int timeoutMs) {
  ChildRun run;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  silenceEngineLogging(environment);
  child.setProcessEnvironment(environment);
  // What the child writes on its standard error is kept, not printed between the figures.
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  // A child that never started returns elapsedMs -1, which runSelfOrExit treats as a failure.
  if (!child.waitForStarted(10000)) return run;
  QElapsedTimer timer;
  timer.start();
  // Each pass samples PSS, waits up to 50 ms, and drains both pipes. Draining keeps the child from
  // blocking on a full pipe, and peakPssKb ends as the largest sample seen.
  while (child.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
    run.peakPssKb =
        std::max(run.peakPssKb, processTreePssKb(static_cast<pid_t>(child.processId())));
    child.waitForFinished(50);
    run.output += QString::fromUtf8(child.readAllStandardOutput());
    run.errors += QString::fromUtf8(child.readAllStandardError());
  }
  if (child.state() != QProcess::NotRunning) child.kill();
  // After the child exits or is killed, one last drain collects what it wrote after the final
  // sample.
  child.waitForFinished(5000);
  run.output += QString::fromUtf8(child.readAllStandardOutput());
  run.errors += QString::fromUtf8(child.readAllStandardError());
  // A child that crashed or failed, even after printing its figure, has not measured anything.
  if (child.state() != QProcess::NotRunning || child.exitStatus() != QProcess::NormalExit ||
      child.exitCode() != 0) {
    run.output += QStringLiteral("\n(child failed: exit code %1)\n").arg(child.exitCode());
    return run;
  }
  // elapsedMs is set only for a normal exit with code 0. A missing "elapsed" line still leaves -1.
  run.elapsedMs = reportedFigure(run.output, QStringLiteral("elapsed"));
  return run;
}

ChildRun runSelfOrExit(const QStringList& arguments, int timeoutMs) {
  ChildRun run = runSelf(arguments, timeoutMs);
  if (run.elapsedMs < 0) {
    std::fprintf(stderr, "benchmark child %s failed\n%s\n%s\n", qPrintable(arguments.join(u' ')),
                 qPrintable(run.output), qPrintable(run.errors));
    std::exit(1);
  }
  return run;
}

void reportElapsed(double milliseconds) {
  std::printf("elapsed %.3f\n", milliseconds);
  std::fflush(stdout);
}

// The ratio prints as 0 when floor is zero or negative, so there is no division by zero.
void printRatio(const char* name, double ours, double floor, const char* unit, const char* target) {
  std::printf("%-40s ours %10.1f %s  floor %10.1f %s  ratio %.3f  (target %s)\n", name, ours, unit,
              floor, unit, floor > 0 ? ours / floor : 0.0, target);
  std::fflush(stdout);
}

// Takes the list by value, so sorting leaves the caller's list untouched. For an even count it
// takes the upper middle ({1,2,3,4} gives 3); an empty list gives 0.
double median(QList<double> values) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // The condition is tested before the clock, so a condition that already holds returns true
    // even with a timeout of 0.
    if (timer.elapsed() > timeoutMs) return false;
    // Blocks for up to 20 ms waiting for events, so the loop does not spin.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void linger(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool makeDatabase(const QString& path) { return testing::makeDeliveredDatabase(path); }

void makeFilledDatabase(const QString& path, const QStringList& statements) {
  if (!makeDatabase(path)) throw std::runtime_error("schema script failed");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery query(db);
    for (const QString& statement : statements) {
      if (!query.exec(statement)) throw std::runtime_error(query.lastError().text().toStdString());
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// All panes navigate at once, and DocumentComplete signals are counted. Timing starts before the
// first Navigate. The result is -1 when waitUntil's default 60 s runs out or any pane reports it
// did not load.
double loadInBarePanes(const QStringList& addresses, int lingerMs) {
  std::vector<std::unique_ptr<PagePane>> panes;
  int done = 0;
  QElapsedTimer timer;
  timer.start();
  for (const QString& address : addresses) {
    panes.push_back(std::make_unique<PagePane>());
    PagePane* pane = panes.back().get();
    pane->setSilent(true);
    QObject::connect(pane, &PagePane::DocumentComplete, [&done] { ++done; });
    pane->Navigate(address);
  }
  if (!waitUntil([&] { return done >= static_cast<int>(panes.size()); })) return -1;
  // The time is taken before linger, so the lingering is not counted in the figure.
  const double elapsed = timer.nsecsElapsed() / 1e6;
  for (const auto& pane : panes) {
    if (!pane->loaded()) return -1;
  }
  linger(lingerMs);
  return elapsed;
}

int barePanesChild(const QStringList& addresses, int lingerMs) {
  const double elapsed = loadInBarePanes(addresses, lingerMs);
  // The nonzero exit code makes the parent's runSelf treat this run as failed.
  if (elapsed < 0) return 3;
  reportElapsed(elapsed);
  return 0;
}

ChildDatabase::ChildDatabase() {
  const QString path = dir_.filePath(QStringLiteral("data.mdb"));
  // When the schema fails, ok_ stays false, no data module is created, and the destructor skips
  // DestroyDM.
  ok_ = makeDatabase(path);
  if (ok_) CreateDM(path);
}

ChildDatabase::~ChildDatabase() {
  // The connection goes while the database layer is still there.
  if (ok_) DestroyDM();
}

namespace {

// A tiny page served by the fixture web absorbs the engine's start-up cost. The result is false if
// it does not complete within waitUntil's default time.
bool warmUpBrowser(testing::FixtureWeb& web) {
  const QString address = QStringLiteral("http://warmup.bench/");
  web.addPage(address, QByteArray("<html><body><p>ready</p></body></html>"));
  auto pane = std::make_unique<PagePane>();
  bool done = false;
  QObject::connect(pane.get(), &PagePane::DocumentComplete, [&] { done = true; });
  pane->Navigate(address);
  return waitUntil([&] { return done; });
}

}  // namespace

bool startChildWeb(testing::FixtureWeb& web) {
  // The proxy is installed only after listening succeeds, because proxyAddress needs the port that
  // start assigns.
  if (!web.start()) return false;
  web.installAsProxy();
  testing::setFixtureWeb(&web);
  return true;
}

int runPageChild(int argc, char** argv, const ServePages& serve, const RunChild& run) {
  // These variables are set before QApplication and the web engine exist, since both read them at
  // start-up. The offscreen platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Without a mode argument the program is the parent: -1 is returned before any application is
  // built.
  if (argc < 2) return -1;
  const QString mode = QString::fromLatin1(argv[1]);
  const bool answerTimes = argc > 2 && QByteArray(argv[2]) == "--answer-times";
  prepareWebEngine();
  QApplication app(argc, argv);
  testing::FixtureWeb web;
  if (!startChildWeb(web)) return 2;
  serve(web, answerTimes);
  // messages stays alive until run returns, so message boxes are scripted for the whole child run.
  testing::MessageScript messages;
  if (!warmUpBrowser(web)) return 3;
  return run(mode);
}

// Each pane walks its own list. The shared counter next holds the pane's position, and every
// DocumentComplete reads the markup, then navigates to the following address. One timer covers all
// lists running side by side. The result is 1 when they do not all finish within 240 s.
int runBarePanes(const std::vector<QStringList>& addressLists) {
  std::vector<std::unique_ptr<PagePane>> panes;
  int finished = 0;
  QElapsedTimer timer;
  timer.start();
  for (const QStringList& addresses : addressLists) {
    panes.push_back(std::make_unique<PagePane>());
    PagePane* pane = panes.back().get();
    auto next = std::make_shared<int>(0);
    QObject::connect(pane, &PagePane::DocumentComplete, pane, [pane, next, addresses, &finished] {
      // The volatile store keeps the markup read from being discarded, so its cost is counted.
      volatile size_t size = pane->ReadDocumentMarkup().size();
      (void)size;
      if (++*next < addresses.size()) {
        pane->Navigate(addresses[*next]);
      } else {
        ++finished;
      }
    });
    // Each list must be non-empty, because addresses[0] is read without a check.
    pane->Navigate(addresses[0]);
  }
  if (!testing::waitUntil([&] { return finished == static_cast<int>(addressLists.size()); },
                          240000))
    return 1;
  reportElapsed(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  return 0;
}

}  // namespace tandor::bench
