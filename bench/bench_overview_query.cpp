// One site overview query (twelve panes: ten measures and the two keyword rank walks, each walk
// finding the site on its first result page) against the fixture web, in a child process of
// its own, against two floors measured in the same run, each in a fresh child:
// - time: the slowest of the twelve pages loaded alone in a bare pane, one after the other (the
//   panes of the query load side by side, so the whole should cost about the slowest page, not
//   the sum); target at most 1.5. Outside servers take time to answer, and that waiting is what
//   side-by-side loading overlaps, so the target figure is measured with each fixture page
//   answered after an assumed answer time of its host (kAnswerMs). The same figure with every
//   page answered at once is printed for reading: the loopback then leaves only the work of the
//   browser engine, which two cores cannot do twelve times side by side in the time of one;
// - memory: the peak PSS of the whole process tree (the program and its browser processes)
//   against twelve bare panes loading the same twelve pages at once; target at most 1.3.
// Every child first loads one page in a pane of its own, so that the browser engine's start-up
// is not counted in any figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "data/DataModule.h"
#include "overview/PendingOverview.h"
#include "overview/ui/OverviewPage.h"
#include "platform/AppPaths.h"
#include "platform/PagePane.h"
#include "ranking/RankRules.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QString kSite = QStringLiteral("www.benchsite.com");
const QString kKeyword = QStringLiteral("bench");
constexpr int kLingerMs = 1500;  // all pages loaded, so that the sampler sees the settled tree

// Result pages for the keyword with the site among ten natural results.
QStringList TenHostsWithSiteAt(int position) {
  QStringList hosts = otherHosts(10);
  hosts[position - 1] = kSite;
  return hosts;
}

QByteArray BaiduRankPage() { return baiduResultPage(0, TenHostsWithSiteAt(4)); }

QByteArray GoogleRankPage() { return googleFirstPage(TenHostsWithSiteAt(6)); }

QStringList TwelveAddresses() {
  const OverviewAddresses at = OverviewAddressesOf(kSite);
  return {at.worldRank,
          at.snapshot,
          at.pageRank,
          at.whois,
          at.baiduPages,
          at.googlePages,
          at.yahooPages,
          at.baiduLinks,
          at.googleLinks,
          at.yahooLinks,
          fromGbk(BaiduResultAddress(toGbk(kKeyword), 0)),
          fromGbk(GoogleResultAddress(toGbk(kKeyword), 0))};
}

// Assumed answer times in milliseconds, in the order of TwelveAddresses: the search engines
// answer sooner than the free tool sites (world rank, PageRank, whois).
constexpr int kAnswerMs[] = {600, 200, 500, 700, 200, 250, 400, 200, 250, 400, 200, 250};

// Serves the twelve pages (after their answer times when asked to).
void Serve(FixtureWeb& web, bool answerTimes) {
  ServeOverviewPages(web, kSite);
  web.addPage(fromGbk(BaiduResultAddress(toGbk(kKeyword), 0)), BaiduRankPage());
  web.addPage(fromGbk(GoogleResultAddress(toGbk(kKeyword), 0)), GoogleRankPage());
  if (answerTimes) {
    const QStringList addresses = TwelveAddresses();
    static_assert(std::size(kAnswerMs) == 12);
    for (int i = 0; i < addresses.size(); ++i) web.answerSlowly(addresses[i], kAnswerMs[i]);
  }
}

// Loads each page alone in a fresh bare pane; reports the slowest load.
int FloorTime() {
  double slowest = 0;
  for (const QString& address : TwelveAddresses()) {
    auto pane = std::make_unique<PagePane>();
    pane->setSilent(true);
    bool done = false;
    QObject::connect(pane.get(), &PagePane::DocumentComplete, [&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    pane->Navigate(address);
    if (!bench::waitUntil([&] { return done; })) return 3;
    slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    pane.reset();
    bench::linger(200);
  }
  bench::reportElapsed(slowest);
  return 0;
}

// One overview query with the keyword; reports the time until all twelve panes completed.
int OverviewQuery() {
  bench::ChildDatabase database;
  if (!database.ok()) return 4;
  DM().ADOQuery1.SetSQL(QStringLiteral(
      "create table ZongHeChaXun( ID COUNTER,Web VARCHAR(20),PR VARCHAR(20)\n"
      ",Baidukuaizhao VARCHAR(20),shijiepaiming VARCHAR(20),Baidushoulu VARCHAR(20)\n"
      ",Gugeshoulu VARCHAR(20),Yahushoulu VARCHAR(20),BaiduFanlian VARCHAR(20),GugeFanlian "
      "VARCHAR(20),YahuFanlian VARCHAR(20),CDate DATETIME)"));
  DM().ADOQuery1.ExecSQL();
  AppPaths::setBaseDir(QStringLiteral(TANDOR_RUNTIME_DIR));  // the PageRank pictures

  auto page = std::make_unique<TFramezonghechaxun>(nullptr);
  page->show();
  std::set<PagePane*> done;
  for (PagePane* pane :
       {page->WebBrowser1, page->WebBrowser2, page->WebBrowser3, page->WebBrowser4,
        page->WebBrowser5, page->WebBrowser6, page->WebBrowser7, page->WebBrowser8,
        page->WebBrowser9, page->WebBrowser10, page->WebBrowser11, page->WebBrowser12})
    QObject::connect(pane, &PagePane::DocumentComplete, [&done, pane] { done.insert(pane); });
  page->CWeb->setEditText(kSite);
  page->Ekey->setText(kKeyword);
  QElapsedTimer timer;
  timer.start();
  page->sBitBtn1Click();
  if (!bench::waitUntil([&] { return done.size() == 12; })) return 3;
  const double elapsed = timer.nsecsElapsed() / 1e6;
  // The query must have done its whole work, not only loaded pages.
  if (!PendingOverviewValues().complete() ||
      !page->sEdit4->text().startsWith(QStringLiteral("搜索排名为")) ||
      page->sEdit5->text() != QStringLiteral("第6位")) {
    std::fprintf(stderr, "the query did not complete its values\n");
    return 5;
  }
  bench::reportElapsed(elapsed);
  bench::linger(kLingerMs);
  // The page releases its panes once control is back in the event loop.
  page.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

int Run(const QString& mode) {
  if (mode == QLatin1String("--floor-time")) return FloorTime();
  if (mode == QLatin1String("--bare-panes"))
    return bench::barePanesChild(TwelveAddresses(), kLingerMs);
  return OverviewQuery();
}

}  // namespace

int main(int argc, char** argv) {
  const int child = bench::runPageChild(argc, argv, Serve, Run);
  if (child >= 0) return child;

  QCoreApplication app(argc, argv);
  const QString answerTimes = QStringLiteral("--answer-times");
  const bench::ChildRun floorTimeAnswered =
      bench::runSelfOrExit({QStringLiteral("--floor-time"), answerTimes});
  const bench::ChildRun queryAnswered =
      bench::runSelfOrExit({QStringLiteral("--overview"), answerTimes});
  const bench::ChildRun floorTime = bench::runSelfOrExit({QStringLiteral("--floor-time")});
  const bench::ChildRun bare = bench::runSelfOrExit({QStringLiteral("--bare-panes")});
  const bench::ChildRun query = bench::runSelfOrExit({QStringLiteral("--overview")});
  bench::printRatio("overview query time vs slowest page", queryAnswered.elapsedMs,
                    floorTimeAnswered.elapsedMs, "ms", "<= 1.5");
  // For reading the time figure: the same at once-answering pages, what the browser engine
  // alone needs for the same twelve loads side by side, and the page's share on top of it.
  bench::printRatio("  same, pages answered at once", query.elapsedMs, floorTime.elapsedMs, "ms",
                    "none, for reading");
  bench::printRatio("  same, against 12 bare panes", query.elapsedMs, bare.elapsedMs, "ms",
                    "none, for reading");
  bench::printRatio("overview query peak PSS vs 12 bare panes", query.peakPssKb / 1024.0,
                    bare.peakPssKb / 1024.0, "MB", "<= 1.3");
  return 0;
}
