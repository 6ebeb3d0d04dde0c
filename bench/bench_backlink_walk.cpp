// The competitor backlink walk against a bare page pane loading the same fixture result pages:
// one walk over 20 result pages of 50 entries each, time per result page (list built at the end
// included) against a bare pane load of each page plus its markup read, measured in the same run.
// Each run is a child process of its own.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "tests/support/BacklinkFixtures.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"
#include "tools/ui/CompetitorBacklinkWalker.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QString kSite = QStringLiteral("www.rival.com");
constexpr int kPages = 20;

void servePages(FixtureWeb& web) {
  QList<QByteArray> pages;
  for (int i = 0; i < kPages; ++i) {
    const int first = 1 + i * kBacklinksPerPage;
    pages << BacklinkResultPage(LinkingPages(kBacklinksPerPage, first), i + 1 < kPages, first);
  }
  ServeBacklinkPages(web, kSite, pages);
}

int runWalk() {
  QWidget page;
  auto* list = new QTreeWidget(&page);
  list->setColumnCount(3);
  auto* panel = new QLabel(&page);
  auto* collection = new QListWidget(&page);
  bool ended = false;
  QElapsedTimer timer;
  timer.start();
  auto* walker = new TForm_DuiShouFenxi();
  walker->SiteAddress = kSite;
  walker->LinkList = list;
  walker->StatusPanel = panel;
  walker->CollectionList = collection;
  QObject::connect(walker, &TForm_DuiShouFenxi::walkEnded, &page, [&] { ended = true; });
  walker->StartWalk();
  if (!waitUntil([&] { return ended; }, 240000)) return 1;
  bench::reportElapsed(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  return list->topLevelItemCount() == kPages * kBacklinksPerPage ? 0 : 1;
}

int run(const QString& mode) {
  if (mode == QLatin1String("--walk")) return runWalk();
  QStringList addresses;
  for (int i = 0; i < kPages; ++i)
    addresses << BacklinkPageAddress(kSite, kBacklinkFirstOffset + i * kBacklinksPerPage);
  return bench::runBarePanes({addresses});
}

}  // namespace

int main(int argc, char** argv) {
  const int child = bench::runPageChild(
      argc, argv, [](FixtureWeb& web, bool) { servePages(web); }, run);
  if (child >= 0) return child;
  QCoreApplication app(argc, argv);
  QList<double> walk, bare;
  for (int i = 0; i < 3; ++i) {
    walk << bench::runSelfOrExit({"--walk"}).elapsedMs / kPages;
    bare << bench::runSelfOrExit({"--bare"}).elapsedMs / kPages;
  }
  bench::printRatio("backlink walk of 20 pages of 50 entries, per page", bench::median(walk),
                    bench::median(bare), "ms", "<= 1.2");
  return 0;
}
