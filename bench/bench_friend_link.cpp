// The friend-link batch check against bare page panes loading the same fixture pages.
//  1. a batch of 30 partners whose pages answer at once: wall time from the click to the last row
//     against 90 bare panes loading the partners' count, snapshot and home pages side by side;
//  2. the process tree's PSS after the batch (its partner windows released) against before it.
// Each configuration runs in a child process of its own so that memory figures do not mix.
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "platform/Gbk.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tools/FriendLinkCheck.h"
#include "tools/ui/FriendLinkPage.h"
#include "tools/ui/PartnerCheck.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QString kSite = QStringLiteral("www.mysite.com");
constexpr int kPartners = 30;

QString partner(int i) { return QStringLiteral("www.partner%1.com").arg(i); }

FixtureResponse gbkPage(const QString& html) {
  FixtureResponse response;
  response.body = QByteArray::fromStdString(toGbk(html));
  response.contentType = "text/html; charset=gbk";
  return response;
}

// The service page listing the site itself and the 30 partners, and every partner's pages.
void servePages(FixtureWeb& web) {
  QString rows;
  for (int i = 0; i <= kPartners; ++i)
    rows += QStringLiteral(
                "<tr><td><a target=_blank href=\"http://%1/\" id =linkhref>%1</a></td>"
                "<td><span id=baiducountspan>0</span></td></tr>")
                .arg(i == 0 ? kSite : partner(i));
  web.addPage(fromGbk(LinkCheckRequest(toGbk(kSite))),
              gbkPage("<html><body><table>" + rows + "</table></body></html>"));
  for (int i = 1; i <= kPartners; ++i) {
    const std::string p = toGbk(partner(i));
    web.addPage(fromGbk(PartnerCountRequest(p)),
                OverviewHtml(QStringLiteral("百度搜索"), BaiduCountBody(QString::number(i * 10))));
    web.addPage(fromGbk(PartnerSnapshotRequest(p)),
                OverviewHtml(QStringLiteral("百度搜索"),
                             SnapshotBody(partner(i), QStringLiteral("12K 2008-5-1"))));
    web.addPage(fromGbk(PartnerPageRankRequest(p)),
                gbkPage(QStringLiteral("<span class=\"pr\">3</span> ，近期")));
    web.addPage(
        fromGbk(PartnerHomeRequest(p)) + "/",
        OverviewHtml(partner(i), QStringLiteral("<a href=\"http://%1/\">link</a>").arg(kSite)));
  }
}

QStringList partnerPages() {
  QStringList addresses;
  for (int i = 1; i <= kPartners; ++i) {
    const std::string p = toGbk(partner(i));
    addresses << fromGbk(PartnerCountRequest(p)) << fromGbk(PartnerSnapshotRequest(p))
              << fromGbk(PartnerHomeRequest(p));
  }
  return addresses;
}

qint64 ownTreePssKb() { return bench::processTreePssKb(getpid()); }

// How many processes descend from this one (the browser engine's helpers and renderers).
int helperProcesses() { return static_cast<int>(bench::processTree(getpid()).size()) - 1; }

// Memory once the renderers of released panes have ended (at most ten seconds on; the engine
// keeps its two zygote processes for good) and the page has handed back what they freed: the
// lowest of the samples taken over four seconds, the same way before and after the batch.
qint64 settledPssKb() {
  waitUntil([] { return helperProcesses() <= 2; }, 10000);
  qint64 lowest = ownTreePssKb();
  for (int i = 0; i < 16; ++i) {
    pump(250);
    lowest = std::min(lowest, ownTreePssKb());
  }
  return lowest;
}

int runBatch() {
  ScratchInstall install;
  TFrame_YoulianJianCe page(nullptr);
  page.resize(595, 518);
  page.show();
  page.cweb->setEditText(kSite);
  const qint64 before = settledPssKb();
  QElapsedTimer timer;
  timer.start();
  page.sBitBtn1Click();
  if (!waitUntil([&] { return page.ListView1->topLevelItemCount() == kPartners; }, 240000))
    return 1;
  bench::reportElapsed(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  auto released = [&] {
    for (const QPointer<TFrm_YOUCHA>& check : page.partnerChecks())
      if (check) return false;
    return true;
  };
  if (!waitUntil(released, 30000)) return 1;
  const qint64 after = settledPssKb();
  std::printf("pss-before %lld\npss-after %lld\nhelpers-after %d\n", static_cast<long long>(before),
              static_cast<long long>(after), helperProcesses());
  std::fflush(stdout);
  return 0;
}

int run(const QString& mode) {
  return mode == QLatin1String("--batch30") ? runBatch() : bench::barePanesChild(partnerPages(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int child = bench::runPageChild(
      argc, argv, [](FixtureWeb& web, bool) { servePages(web); }, run);
  if (child >= 0) return child;
  QCoreApplication app(argc, argv);
  QList<double> wallOurs, wallBare, pssBefore, pssAfter;
  for (int i = 0; i < 3; ++i) {
    const bench::ChildRun ours = bench::runSelfOrExit({"--batch30"});
    const bench::ChildRun floor = bench::runSelfOrExit({"--bare90"});
    wallOurs << ours.elapsedMs;
    wallBare << floor.elapsedMs;
    pssBefore << bench::reportedFigure(ours.output, QStringLiteral("pss-before")) / 1024.0;
    pssAfter << bench::reportedFigure(ours.output, QStringLiteral("pss-after")) / 1024.0;
  }
  bench::printRatio("30 partners, wall time", bench::median(wallOurs), bench::median(wallBare),
                    "ms", "<= 1.3");
  bench::printRatio("30 partners, PSS of process tree after the batch", bench::median(pssAfter),
                    bench::median(pssBefore), "MB", "<= 1.2");
  return 0;
}
