#pragma once
// Shared by the benchmark programs: a run of this same program in another mode as a child
// process, with its wall time (as the child reports it) and the peak proportional set size of the
// child's whole process tree, browser processes included, sampled while it runs.
#include <sys/types.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace tandor::testing {
class FixtureWeb;
}

namespace tandor::bench {

// A process and all its descendants (the root first).
std::vector<pid_t> processTree(pid_t root);
// PSS of a process and all its descendants, in kB.
qint64 processTreePssKb(pid_t root);

struct ChildRun {
  double elapsedMs = -1;  // the child's "elapsed <ms>" line
  qint64 peakPssKb = 0;
  QString output;
  QString errors;  // what the child wrote on its standard error, shown only when it failed
};

// Quiets the browser engine of a child process: no start-up parameters, no Chromium log lines,
// so that a benchmark's figures stand alone.
void silenceEngineLogging(QProcessEnvironment& environment);
// Qt's own messages (the offscreen platform's warnings and the like) stay off a benchmark's
// output, which holds its figures and its own lines only.
void dropQtMessages();

// Runs the current executable with the given arguments, the engine's logging silenced, and waits
// for it to end.
ChildRun runSelf(const QStringList& arguments, int timeoutMs = 300000);
// As runSelf, but a child that failed ends the benchmark: its output and errors go to stderr and
// the program exits with 1, so that no figure is printed from a run that measured nothing.
ChildRun runSelfOrExit(const QStringList& arguments, int timeoutMs = 300000);

// Writes the line the parent reads.
void reportElapsed(double milliseconds);
// The number on the child's output line "<name> <number>", or -1 when there is none.
double reportedFigure(const QString& output, const QString& name);

// Prints one figure as "<name>: ours <a> floor <b> ratio <a/b> (target ...)".
void printRatio(const char* name, double ours, double floor, const char* unit, const char* target);

double median(QList<double> values);

// Starts a child's fixture web and makes it the proxy of the process and its children and the
// fixture web of the test helpers; false when it cannot listen.
bool startChildWeb(testing::FixtureWeb& web);

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);
// Runs the event loop for the given time, so that the sampler sees the settled process tree.
void linger(int milliseconds);
// Makes a database file from the delivered schema script; false when that fails.
bool makeDatabase(const QString& path);
// A delivered database at path with the statements run on it (generated histories); throws
// when a statement fails.
void makeFilledDatabase(const QString& path, const QStringList& statements);
// Bare silent panes, one per address, load the addresses side by side. Returns the time until
// all completed in ms, or -1 when one did not load; the panes live on for lingerMs after that.
double loadInBarePanes(const QStringList& addresses, int lingerMs);
// A child's run of loadInBarePanes: reports the time and returns the child's exit code.
int barePanesChild(const QStringList& addresses, int lingerMs);

// A fresh database from the delivered schema in a folder of its own, with the data module on it
// for the object's lifetime.
class ChildDatabase {
 public:
  ChildDatabase();
  ~ChildDatabase();
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};
// A benchmark program that measures page loads runs itself as children: the first argument is
// the child's mode, and "--answer-times" may follow it, asking for pages answered after an
// assumed answer time of their hosts. Both are for the child to interpret.
using ServePages = std::function<void(testing::FixtureWeb& web, bool answerTimes)>;
using RunChild = std::function<int(const QString& mode)>;
// Sets up the headless browser engine; with child arguments runs the child and returns its exit
// code, otherwise returns -1 and the program goes on as the parent. A child has the browser
// engine prepared as the program prepares it, an application, a fixture web of its own as the
// proxy (serve adds the pages), scripted message boxes, and one page loaded in a pane of its own
// so that the browser engine's start-up is counted in no figure.
int runPageChild(int argc, char** argv, const ServePages& serve, const RunChild& run);
// The floor of the walk benchmarks: one bare page pane per list loads its addresses one after the
// other and reads each page's markup; reports the elapsed time. 0 when every page completed.
int runBarePanes(const std::vector<QStringList>& addressLists);

}  // namespace tandor::bench
