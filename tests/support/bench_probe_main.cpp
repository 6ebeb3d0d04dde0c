// A benchmark program in miniature, for the test of what benchmark programs print: it runs itself
// as a child that loads one page in the browser engine, then prints one figure from it.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWebEnginePage>

#include "platform/WebEngineSetup.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/GuiTestMain.h"

using namespace tandor;

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--child") {
    prepareWebEngine();
    QGuiApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    QWebEnginePage page;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    page.setHtml(QStringLiteral("<p>probe</p>"));
    if (!testing::waitUntil([&loaded] { return loaded; }, 60000)) return 1;
    bench::reportElapsed(static_cast<double>(timer.elapsed()));
    return 0;
  }
  QCoreApplication app(argc, argv);
  const bench::ChildRun run = bench::runSelfOrExit({QStringLiteral("--child")});
  bench::printRatio("probe page load", run.elapsedMs, run.elapsedMs, "ms", "none");
  return 0;
}
