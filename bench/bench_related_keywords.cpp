// One related keyword query of 100 rows end to end (the form post to the fixture web, the
// rewriting, the scratch file, the pane load of the file and the filled list), against its floor
// measured in the same run: one bare QNetworkAccessManager post of the same request for the same
// answer plus one bare pane load of the same local file. Both run by turns in one child process
// with the fixture web, after a warm-up of the browser engine, and each reports the median of
// several runs; target at most 1.3.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/AppPaths.h"
#include "platform/HttpRequest.h"
#include "platform/PagePane.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/KeywordIndexFixtures.h"
#include "tools/KeywordIndex.h"
#include "tools/ui/RelatedKeywordsPage.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

constexpr int kRows = 100;
constexpr int kRuns = 15;
constexpr int kWarmRounds = 2;
const QString kKeyword = QStringLiteral("关键字");

QList<FixtureKeyword> Keywords() {
  QList<FixtureKeyword> rows;
  for (int i = 1; i <= kRows; ++i)
    rows.push_back({QStringLiteral("关键字%1").arg(i), QString::number(i * 37)});
  return rows;
}

void Serve(FixtureWeb& web, bool /*answerTimes*/) {
  web.addPage(RelatedKeywordsAddress(), RelatedKeywordsAnswer(Keywords()));
}

// The bare post: the same request, one manager, waiting in a local event loop.
double BarePost(QNetworkAccessManager& network, const HttpRequest& request, QByteArray& body) {
  QElapsedTimer timer;
  timer.start();
  QNetworkRequest outgoing(request.url);
  for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name, value);
  std::unique_ptr<QNetworkReply> reply(network.post(outgoing, request.body));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  body = reply->readAll();
  return timer.nsecsElapsed() / 1e6;
}

// The floor: a bare post, then a bare pane load of the file the query writes (written outside
// the measured time).
class Floor {
 public:
  explicit Floor(const QString& file) : file_(file) {
    pane_.setSilent(true);
    QObject::connect(&pane_, &PagePane::DocumentComplete, [this] {
      ++completions_;
      loadedAtMs_ = clock_.nsecsElapsed() / 1e6;
    });
  }

  // Milliseconds, or a negative number when a step failed.
  double run() {
    QByteArray body;
    const double post = BarePost(network_, request_, body);
    if (!WriteScratchPage(file_, RewriteRelatedKeywords(body.toStdString())).isEmpty()) return -1;
    const int before = completions_;
    clock_.start();
    pane_.Navigate(QUrl::fromLocalFile(file_).toString());
    if (!bench::waitUntil([&] { return completions_ > before; }) || !pane_.loaded()) return -1;
    return post + loadedAtMs_;
  }

 private:
  const HttpRequest request_ = KeywordIndexRequest(KeywordIndexQuery::RelatedKeywords, kKeyword);
  const QString file_;
  QNetworkAccessManager network_;
  PagePane pane_;
  int completions_ = 0;
  QElapsedTimer clock_;
  double loadedAtMs_ = 0;  // when the load completed, on clock_
};

// The query on a shown page, from the click to the filled list.
class Query {
 public:
  Query() {
    page_.show();
    // Connected after the page's own handler, so this runs once the list is filled.
    QObject::connect(page_.WebBrowser2, &PagePane::DocumentComplete, [this] {
      ++filled_;
      filledAtMs_ = clock_.nsecsElapsed() / 1e6;
    });
    page_.Ekey->setText(kKeyword);
  }

  double run() {
    const int before = filled_;
    clock_.start();
    page_.sBitBtn1Click();
    if (!bench::waitUntil([&] { return filled_ > before; })) return -1;
    const double elapsed = filledAtMs_;
    if (page_.ListView1->topLevelItemCount() != kRows) {
      std::fprintf(stderr, "the list holds %d rows, not %d\n", page_.ListView1->topLevelItemCount(),
                   kRows);
      return -1;
    }
    return elapsed;
  }

 private:
  TFrame_BDzhishu page_{nullptr};
  int filled_ = 0;
  QElapsedTimer clock_;
  double filledAtMs_ = 0;  // when the list was filled, on clock_
};

// Runs the floor and the query by turns, so that both see the same load of the machine; the
// first rounds warm each side's pane up (a local file is a site of its own for the browser
// engine) and are not counted.
int Measure() {
  QTemporaryDir dir;
  AppPaths::setBaseDir(dir.path());
  Floor floor(dir.filePath(QStringLiteral("floor.htm")));
  Query query;
  QList<double> floorRuns, queryRuns;
  for (int round = 0; round < kWarmRounds + kRuns; ++round) {
    // Each side goes first every other round, so neither always meets the other's aftermath.
    double floorMs = 0;
    double queryMs = 0;
    if (round % 2 == 0) {
      floorMs = floor.run();
      queryMs = query.run();
    } else {
      queryMs = query.run();
      floorMs = floor.run();
    }
    if (floorMs < 0 || queryMs < 0) {
      std::fprintf(stderr, "round %d did not complete (floor %.1f, query %.1f)\n", round, floorMs,
                   queryMs);
      return 3;
    }
    if (round < kWarmRounds) continue;
    floorRuns << floorMs;
    queryRuns << queryMs;
  }
  std::printf("floor %.3f\n", bench::median(floorRuns));
  bench::reportElapsed(bench::median(queryRuns));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int child =
      bench::runPageChild(argc, argv, Serve, [](const QString&) { return Measure(); });
  if (child >= 0) return child;

  QCoreApplication app(argc, argv);
  const bench::ChildRun run = bench::runSelfOrExit({QStringLiteral("--measure")});
  const double floor = bench::reportedFigure(run.output, QStringLiteral("floor"));
  bench::printRatio("related keywords query, 100 rows", run.elapsedMs, floor, "ms", "<= 1.3");
  return 0;
}
