// One recent indexing query (five panes, one per period) against the fixture web, in a child
// process of its own, against five bare panes loading the same five pages side by side in
// another fresh child of the same run:
// - time: from the start of the query until all five fields hold their counts, against the time
//   until the five bare panes completed; target at most 1.3. The figure is measured with each page
//   answered after an assumed answer time of the lookup site (kAnswerMs), the waiting that the
//   side-by-side loading overlaps; the same figure with pages answered at once is printed for
//   reading. Each figure is the median of kRuns children;
// - memory: the peak PSS of the whole process tree (the program and its browser processes) during
//   the query against the same for the bare panes; target at most 1.3.
// Every child first loads one page in a pane of its own, so that the browser engine's start-up
// is not counted in any figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <iterator>
#include <memory>

#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tools/MarkerLookups.h"
#include "tools/ui/RecentIndexingPage.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QString kSite = QStringLiteral("www.benchsite.com");
constexpr int kAnswerMs = 400;
constexpr int kLingerMs = 1500;  // all pages loaded, so that the sampler sees the settled tree
constexpr int kRuns = 5;

QStringList FiveAddresses() {
  QStringList addresses;
  for (const LookupRequest& lookup : RecentIndexingLookups(kSite)) addresses << lookup.address;
  return addresses;
}

// A lookup page of a realistic size: the count and a list of indexed pages.
QByteArray LookupPage(int period) {
  QString list;
  for (int i = 1; i <= 40; ++i)
    list += QStringLiteral("<li><a href=\"http://%1/page%2.html\">%1 的第%2个页面</a></li>")
                .arg(kSite)
                .arg(i);
  return QStringLiteral(
             "<html><head><meta charset=\"utf-8\"><title>百度收录</title></head><body>"
             "<p>百度收录（ %1 ） %2 个页面,具体页面如下：</p><ol>%3</ol></body></html>")
      .arg(kSite)
      .arg(period * 37 + 5)
      .arg(list)
      .toUtf8();
}

void Serve(FixtureWeb& web, bool answerTimes) {
  const QStringList addresses = FiveAddresses();
  for (int i = 0; i < addresses.size(); ++i) {
    web.addPage(addresses[i], LookupPage(kIndexingPeriods[i]));
    if (answerTimes) web.answerSlowly(addresses[i], kAnswerMs);
  }
}

int RecentIndexingQuery() {
  bench::ChildDatabase database;
  if (!database.ok()) return 4;
  auto page = std::make_unique<TFrame_BaiDuZuiJinShouLu>(nullptr);
  page->show();
  page->cweb->setEditText(kSite);
  QLineEdit* const fields[] = {page->sEdit1, page->sEdit2, page->sEdit3, page->sEdit4,
                               page->sEdit5};
  // The query is done when every field holds its count.
  const auto counted = [&] {
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (fields[i]->text() != QStringLiteral("%1篇").arg(kIndexingPeriods[i] * 37 + 5))
        return false;
    }
    return true;
  };
  QElapsedTimer timer;
  timer.start();
  page->sBitBtn1Click();
  if (!bench::waitUntil(counted)) {
    std::fprintf(stderr, "the query did not fill its five fields\n");
    return 5;
  }
  bench::reportElapsed(timer.nsecsElapsed() / 1e6);
  bench::linger(kLingerMs);
  page.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

int Run(const QString& mode) {
  if (mode == QLatin1String("--bare-panes"))
    return bench::barePanesChild(FiveAddresses(), kLingerMs);
  return RecentIndexingQuery();
}

struct Figures {
  double wallMs;
  double peakPssMb;
};

// The medians of kRuns children of the query and of the bare panes. The two kinds take turns, so
// that both meet the same load of the machine, which moves the times and, through the libraries
// that other processes share, the proportional set sizes.
struct Comparison {
  Figures query;
  Figures bare;
};
Comparison Measure(bool answerTimes) {
  QList<double> walls[2];
  QList<double> peaks[2];
  const QString modes[2] = {QStringLiteral("--recent-indexing"), QStringLiteral("--bare-panes")};
  for (int run = 0; run < kRuns; ++run) {
    for (int kind = 0; kind < 2; ++kind) {
      QStringList arguments{modes[kind]};
      if (answerTimes) arguments << QStringLiteral("--answer-times");
      const bench::ChildRun child = bench::runSelfOrExit(arguments);
      walls[kind] << child.elapsedMs;
      peaks[kind] << child.peakPssKb / 1024.0;
    }
  }
  return {{bench::median(walls[0]), bench::median(peaks[0])},
          {bench::median(walls[1]), bench::median(peaks[1])}};
}

}  // namespace

int main(int argc, char** argv) {
  const int child = bench::runPageChild(argc, argv, Serve, Run);
  if (child >= 0) return child;

  QCoreApplication app(argc, argv);
  const Comparison answered = Measure(true);
  const Comparison atOnce = Measure(false);
  bench::printRatio("recent indexing time vs 5 bare panes", answered.query.wallMs,
                    answered.bare.wallMs, "ms", "<= 1.3");
  bench::printRatio("  same, pages answered at once", atOnce.query.wallMs, atOnce.bare.wallMs, "ms",
                    "none, for reading");
  bench::printRatio("recent indexing peak PSS vs 5 bare panes", answered.query.peakPssMb,
                    answered.bare.peakPssMb, "MB", "<= 1.3");
  return 0;
}
