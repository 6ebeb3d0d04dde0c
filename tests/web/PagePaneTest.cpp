// The page pane through the real browser engine and the fixture web.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "tests/support/GuiTestMain.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

struct LoadedPane {
  PagePane pane;
  int completions = 0;
  explicit LoadedPane(bool silent = true) {
    pane.setSilent(silent);
    pane.setRefuseNewWindows(silent);
    QObject::connect(&pane, &PagePane::DocumentComplete, [this](PagePane*) { ++completions; });
  }
  bool load(const QString& url, int timeoutMs = 20000) {
    const int before = completions;
    pane.Navigate(url);
    return waitUntil([&] { return completions > before; }, timeoutMs);
  }
  bool markupHas(const char* utf8) const {
    return pane.ReadDocumentMarkup().find(gbk(utf8)) != std::string::npos;
  }
};

bool waitForAll(const std::vector<std::unique_ptr<LoadedPane>>& panes, int timeoutMs) {
  return waitUntil(
      [&] {
        for (const auto& p : panes) {
          if (p->completions == 0) return false;
        }
        return true;
      },
      timeoutMs);
}

}  // namespace

TEST(PagePane, MarkupReadIsSerializedTheWayMarkersExpect) {
  fixtureWeb().addPage("http://pane.test/markup",
                       "<html><head><title>t</title></head><body>"
                       "<h1>head</h1><div id=x1 class=\"c\"><font size=-1>K 2008-5-1</font>- "
                       "<a class=\"m\" href=\"http://a.b.com/\" "
                       "onmousedown=\"return c({'fm':'as','p1':5})\">cache</a></div>"
                       "<p>a &amp; b</p></body></html>");
  LoadedPane loaded;
  ASSERT_TRUE(loaded.load("http://pane.test/markup"));
  const struct {
    const char* expected;
  } cases[] = {
      {"</FONT>- <A class=m"},
      {"href=\"http://a.b.com/\""},
      {"onmousedown=\"return c({'fm':'as','p1':5})\""},
      {"<DIV id=x1 class=c>"},
      {"<H1>head</H1>"},
      {"<FONT size=-1>"},
      {"a &amp; b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_TRUE(loaded.markupHas(c.expected)) << loaded.pane.ReadDocumentMarkup();
  }
  // The markup of the document holds the head; the body's markup starts inside the body.
  EXPECT_NE(loaded.pane.ReadDocumentMarkup().find("<HEAD>"), std::string::npos);
  EXPECT_EQ(loaded.pane.ReadBodyMarkup().find("<HEAD>"), std::string::npos);
  EXPECT_EQ(loaded.pane.ReadBodyMarkup().rfind("<H1>head</H1>", 0), 0u);
}

TEST(PagePane, TextReadsAreRenderedTextInGbk) {
  fixtureWeb().addPage("http://pane.test/text",
                       "<html><head><meta charset=\"utf-8\"><title>标题</title></head>"
                       "<body><p>百度<b>快照</b></p><script>var hidden='不显示';</script>"
                       "</body></html>");
  LoadedPane loaded;
  ASSERT_TRUE(loaded.load("http://pane.test/text"));
  const std::string body = loaded.pane.ReadBodyText();
  EXPECT_NE(body.find(gbk("百度快照")), std::string::npos);
  EXPECT_EQ(body.find("<B>"), std::string::npos);
  EXPECT_EQ(body.find(gbk("不显示")), std::string::npos);
  EXPECT_EQ(fromGbk(body).trimmed(), QStringLiteral("百度快照"));
  EXPECT_NE(loaded.pane.ReadBodyMarkup().find(gbk("百度<B>快照</B>")), std::string::npos);
}

TEST(PagePane, GbkPagesAndAddressesArriveIntact) {
  FixtureResponse page;
  page.body = QByteArray::fromStdString(gbk("<html><body>网站收录</body></html>"));
  page.contentType = "text/html; charset=gb2312";
  fixtureWeb().addPage("http://pane.test/s?wd=关键词", page);
  LoadedPane loaded;
  ASSERT_TRUE(loaded.load(fromGbk(gbk("http://pane.test/s?wd=关键词"))));
  EXPECT_EQ(loaded.pane.ReadBodyText(), gbk("网站收录"));
  EXPECT_TRUE(fixtureWeb().requests().contains(QStringLiteral("pane.test/s?wd=关键词")));
}

namespace {

// A view that opens every window a page asks for, as a browser would, and counts them.
class WindowOpeningView : public QWebEngineView {
 public:
  int windowsAsked = 0;

 protected:
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override {
    ++windowsAsked;
    auto* window = new QWebEngineView(this);
    return window;
  }
};

}  // namespace

// Dialogs and new windows reach only a view around the page, so the pane is shown in one, as the
// home page's pane is: a silent pane lets neither through; a pane that is not silent does.
TEST(PagePane, SilentPaneShowsNoDialogAndOpensNoWindow) {
  fixtureWeb().addPage("http://pane.test/popups",
                       "<html><body><script>"
                       "alert('hello');"
                       "var c = confirm('sure?');"
                       "var w = window.open('http://pane.test/popup-window');"
                       "document.body.setAttribute('data-result', 'c' + c);"
                       "</script></body></html>");
  fixtureWeb().addPage("http://pane.test/popup-window", "<html><body>window</body></html>");
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent);
    LoadedPane loaded(silent);
    WindowOpeningView view;
    view.setPage(loaded.pane.page());
    // Answers every dialog that does come up, and counts it.
    int dialogs = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++dialogs;
        modal->close();
      }
    });
    closer.start(50);
    ASSERT_TRUE(loaded.load("http://pane.test/popups"));
    pump(300);
    if (silent) {
      // The script ran on past its dialogs: the confirm was answered at once, with "no".
      EXPECT_TRUE(loaded.markupHas("data-result=cfalse")) << loaded.pane.ReadDocumentMarkup();
      EXPECT_EQ(dialogs, 0);
      EXPECT_EQ(view.windowsAsked, 0);
    } else {
      EXPECT_EQ(dialogs, 2);
      EXPECT_EQ(view.windowsAsked, 1);
    }
  }
}

// Pages that try to hold a pane: each ends with the right outcome within its time limit plus a
// few seconds, its reads are empty when it did not load, and the pane loads the next page as usual.
TEST(PagePane, HostilePagesEndWithAnOutcomeAndLeaveThePaneUsable) {
  fixtureWeb().neverAnswer("http://hostile.test/never");
  fixtureWeb().addPage("http://hostile.test/busy",
                       "<html><body>busy<script>for(;;){}</script></body></html>");
  fixtureWeb().addPage("http://hostile.test/busy-onload",
                       "<html><body onload=\"for(;;){}\">busy when loaded</body></html>");
  fixtureWeb().addPage("http://hostile.test/alerts",
                       "<html><body>alerts<script>for(;;){alert('x');}</script></body></html>");
  fixtureWeb().addPage("http://hostile.test/refresh",
                       "<html><head><meta http-equiv=\"refresh\" content=\"0\"></head>"
                       "<body>again</body></html>");
  fixtureWeb().addPage("http://hostile.test/hop*",
                       "<html><body><script>location.replace('/hop' + Date.now() + Math.random());"
                       "</script></body></html>");
  FixtureResponse slow;
  slow.body = "<html><body>slow but fine</body></html>";
  slow.delayMs = 1500;
  fixtureWeb().addPage("http://hostile.test/slow", slow);
  fixtureWeb().addPage("http://hostile.test/after", "<html><body>after</body></html>");

  const struct {
    const char* path;
    bool loaded;
    int maxRequests;  // requests to the path's address at most, 0 for no bound checked
  } cases[] = {
      {"/never", false, 1},
      {"/busy", false, 1},
      {"/busy-onload", false, 1},
      {"/alerts", false, 1},
      {"/refresh", false, PagePane::kMaxSelfLoads + 2},
      {"/hop", false, 0},
      {"/slow", true, 1},
  };
  const int limitMs = 3000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    fixtureWeb().clearRequests();
    LoadedPane loaded;
    loaded.pane.setTimeLimit(limitMs);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(
        loaded.load(QStringLiteral("http://hostile.test") + QLatin1String(c.path), limitMs + 5000));
    EXPECT_EQ(loaded.pane.loaded(), c.loaded) << loaded.pane.failureReason().toStdString();
    EXPECT_EQ(loaded.completions, 1);
    if (!c.loaded) {
      EXPECT_TRUE(loaded.pane.ReadDocumentText().empty());
      EXPECT_TRUE(loaded.pane.ReadDocumentMarkup().empty());
      EXPECT_FALSE(loaded.pane.failureReason().isEmpty());
    } else {
      EXPECT_EQ(loaded.pane.ReadBodyText(), "slow but fine");
    }
    // The page's own requests stop with its outcome.
    pump(1500);
    const int requests =
        int(fixtureWeb().requestsTo(QStringLiteral("hostile.test") + QLatin1String(c.path)).size());
    if (c.maxRequests > 0) {
      EXPECT_LE(requests, c.maxRequests);
    }
    EXPECT_LE(requests, PagePane::kMaxSelfLoads + 2);
    ASSERT_TRUE(loaded.load(QStringLiteral("http://hostile.test/after")));
    EXPECT_TRUE(loaded.pane.loaded());
    EXPECT_EQ(loaded.pane.ReadBodyText(), "after");
    EXPECT_EQ(loaded.completions, 2);
  }
}

TEST(PagePane, RendererThatDiesEndsTheLoadAsNotLoaded) {
  fixtureWeb().addPage("http://hostile.test/doomed",
                       "<html><body>doomed<script>for(;;){}</script></body></html>");
  LoadedPane loaded;
  loaded.pane.setTimeLimit(20000);
  loaded.pane.Navigate(QStringLiteral("http://hostile.test/doomed"));
  ASSERT_TRUE(waitUntil([&] { return loaded.pane.page()->renderProcessPid() > 0; }, 10000));
  pump(300);
  ::kill(pid_t(loaded.pane.page()->renderProcessPid()), SIGKILL);
  ASSERT_TRUE(waitUntil([&] { return loaded.completions == 1; }, 8000));
  EXPECT_FALSE(loaded.pane.loaded());
  fixtureWeb().addPage("http://hostile.test/after", "<html><body>after</body></html>");
  ASSERT_TRUE(loaded.load(QStringLiteral("http://hostile.test/after")));
  EXPECT_TRUE(loaded.pane.loaded());
}

// One stuck page of a host stalls no other pane of that host.
TEST(PagePane, StuckPageBesideTenPanesOfItsHostStallsNone) {
  fixtureWeb().addPage("http://same.test/stuck",
                       "<html><body>stuck<script>for(;;){}</script></body></html>");
  for (int i = 0; i < 10; ++i)
    fixtureWeb().addPage(
        QStringLiteral("http://same.test/page%1").arg(i),
        QByteArray("<html><body>page ") + QByteArray::number(i) + "</body></html>");
  LoadedPane stuck;
  stuck.pane.setTimeLimit(20000);
  stuck.pane.Navigate(QStringLiteral("http://same.test/stuck"));
  pump(500);
  std::vector<std::unique_ptr<LoadedPane>> panes;
  for (int i = 0; i < 10; ++i) {
    panes.push_back(std::make_unique<LoadedPane>());
    panes.back()->pane.Navigate(QStringLiteral("http://same.test/page%1").arg(i));
  }
  // All ten are read long before the stuck page's own time limit ends it.
  ASSERT_TRUE(waitForAll(panes, 12000));
  EXPECT_EQ(stuck.completions, 0);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(panes[i]->pane.loaded());
    EXPECT_EQ(panes[i]->pane.ReadBodyText(), "page " + std::to_string(i));
  }
}

// More loads of one host than the engine opens connections for: the ones that wait for their turn
// do not spend their time limit waiting.
TEST(PagePane, TimeWaitingForAConnectionDoesNotCountAgainstTheLimit) {
  FixtureResponse slow;
  slow.body = "<html><body>slow</body></html>";
  slow.delayMs = 1200;
  fixtureWeb().addPage("http://queue.test/*", slow);
  std::vector<std::unique_ptr<LoadedPane>> panes;
  for (int i = 0; i < 3 * PagePane::kLoadsPerHost; ++i) {
    panes.push_back(std::make_unique<LoadedPane>());
    panes.back()->pane.setTimeLimit(2500);
    panes.back()->pane.Navigate(QStringLiteral("http://queue.test/p%1").arg(i));
  }
  ASSERT_TRUE(waitForAll(panes, 30000));
  for (const auto& p : panes) {
    EXPECT_TRUE(p->pane.loaded()) << p->pane.failureReason().toStdString();
    EXPECT_EQ(p->pane.ReadBodyText(), "slow");
  }
}

TEST(PagePane, FramesDoNotRaiseCompletionAgain) {
  fixtureWeb().addPage("http://pane.test/inner", "<html><body>inner</body></html>");
  fixtureWeb().addPage("http://pane.test/frames",
                       "<html><body>outer<iframe src=\"http://pane.test/inner\"></iframe>"
                       "<iframe src=\"http://pane.test/inner\"></iframe></body></html>");
  LoadedPane loaded;
  ASSERT_TRUE(loaded.load("http://pane.test/frames"));
  pump(500);
  EXPECT_EQ(loaded.completions, 1);
}

TEST(PagePane, LocalFilesLoadOneAfterAnotherWithoutEnd) {
  // A local file has no host and opens no connection: no number of loads holds one back.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("local.htm"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><body>local</body></html>");
  file.close();
  LoadedPane loaded;
  for (int i = 0; i < 2 * PagePane::kLoadsPerHost + 1; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(loaded.load(QUrl::fromLocalFile(path).toString(), 10000));
    EXPECT_TRUE(loaded.pane.loaded());
    EXPECT_EQ(loaded.pane.ReadBodyText(), "local");
  }
}

// A pane sent elsewhere while it still loads reports the new page, once, well within its limit.
TEST(PagePane, NavigatingAwayFromALoadingPageReportsTheNewPage) {
  FixtureResponse slow;
  slow.body = "<html><body>old</body></html>";
  slow.delayMs = 1500;
  fixtureWeb().addPage("http://renav.test/slow", slow);
  fixtureWeb().addPage("http://renav.test/fast", "<html><body>new</body></html>");
  for (int delayMs : {0, 50, 300}) {
    SCOPED_TRACE(delayMs);
    LoadedPane loaded;
    loaded.pane.setTimeLimit(8000);
    loaded.pane.Navigate(QStringLiteral("http://renav.test/slow"));
    pump(delayMs);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(loaded.load(QStringLiteral("http://renav.test/fast"), 10000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(loaded.pane.loaded()) << loaded.pane.failureReason().toStdString();
    EXPECT_EQ(loaded.pane.ReadBodyText(), "new");
    pump(2000);  // the old answer arrives meanwhile
    EXPECT_EQ(loaded.completions, 1);
  }
}

namespace {

// A quiet pane with an owner of its own, so that the test can release it the way a walker or a
// partner check releases its panes.
struct QuietPane {
  std::unique_ptr<QObject> owner = std::make_unique<QObject>();
  PagePane* pane;
  int completions = 0;
  QuietPane()
      : pane(MakeQuietPane(owner.get(), QStringLiteral("pane"), [this] { ++completions; })) {}
  bool load(const QString& url, int timeoutMs = 20000) {
    const int before = completions;
    pane->Navigate(url);
    return waitUntil([&] { return completions > before; }, timeoutMs);
  }
};

bool shelvedAndFrozen(const QPointer<QWebEnginePage>& page) {
  return waitUntil(
      [&] { return page && page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; },
      5000);
}

}  // namespace

// A released quiet pane's page waits, frozen, for the next quiet pane of its host, which loads
// and reads in it as in a page of its own; a pane of another host gets a page of its own.
TEST(PagePane, ReleasedPageServesTheNextQuietPaneOfItsHost) {
  fixtureWeb().addPage("http://shelf.test/one", "<html><body>one</body></html>");
  fixtureWeb().addPage("http://shelf.test/two", "<html><body>two</body></html>");
  fixtureWeb().addPage("http://other-shelf.test/three", "<html><body>three</body></html>");
  QPointer<QWebEnginePage> shelved;
  {
    QuietPane first;
    ASSERT_TRUE(first.load(QStringLiteral("http://shelf.test/one")));
    shelved = first.pane->page();
  }
  ASSERT_TRUE(shelvedAndFrozen(shelved));

  // Both start at once: a shelved page is taken when its load starts, well within its life.
  fixtureWeb().clearRequests();
  QuietPane otherHost, next;
  QPointer<QWebEnginePage> replaced;
  QObject::connect(next.pane, &PagePane::pageReplaced,
                   [&](QWebEnginePage* page) { replaced = page; });
  otherHost.pane->Navigate(QStringLiteral("http://other-shelf.test/three"));
  next.pane->Navigate(QStringLiteral("http://shelf.test/two"));
  ASSERT_TRUE(shelved);
  EXPECT_NE(otherHost.pane->page(), shelved.data());
  EXPECT_EQ(next.pane->page(), shelved.data());
  EXPECT_EQ(replaced.data(), shelved.data());
  EXPECT_EQ(shelved->lifecycleState(), QWebEnginePage::LifecycleState::Active);
  ASSERT_TRUE(
      waitUntil([&] { return next.completions == 1 && otherHost.completions == 1; }, 20000));
  EXPECT_TRUE(next.pane->loaded()) << next.pane->failureReason().toStdString();
  EXPECT_EQ(next.pane->ReadBodyText(), "two");
  EXPECT_EQ(otherHost.pane->ReadBodyText(), "three");
  EXPECT_EQ(fixtureWeb().requestsTo("shelf.test/"), QStringList{"shelf.test/two"});
}

// A shelved page runs no script and asks for nothing, and is torn down soon when nobody takes
// it. Pages of panes that are not quiet, or whose last load failed, are never shelved.
TEST(PagePane, ShelvedPagesLoadNothingAndGoSoonAndOnlyReadPagesAreShelved) {
  fixtureWeb().addPage("http://shelf2.test/leaving",
                       "<html><body>leaving<script>setTimeout(function () {"
                       " location.href = 'http://shelf2.test/later'; }, 400);</script>"
                       "</body></html>");
  fixtureWeb().neverAnswer("http://shelf2.test/silent");
  fixtureWeb().clearRequests();
  QPointer<QWebEnginePage> shelved;
  {
    QuietPane leaving;
    ASSERT_TRUE(leaving.load(QStringLiteral("http://shelf2.test/leaving")));
    shelved = leaving.pane->page();
  }
  ASSERT_TRUE(shelved);
  EXPECT_TRUE(waitUntil([&] { return !shelved; }, 6000));
  EXPECT_TRUE(fixtureWeb().requestsTo("shelf2.test/later").isEmpty());

  QPointer<QWebEnginePage> failed;
  {
    QuietPane notLoaded;
    notLoaded.pane->setTimeLimit(1000);
    ASSERT_TRUE(notLoaded.load(QStringLiteral("http://shelf2.test/silent")));
    failed = notLoaded.pane->page();
  }
  EXPECT_FALSE(failed);

  QPointer<QWebEnginePage> stopped;
  {
    QuietPane stoppedMidLoad;
    ASSERT_TRUE(stoppedMidLoad.load(QStringLiteral("http://shelf2.test/leaving")));
    stoppedMidLoad.pane->Navigate(QStringLiteral("http://shelf2.test/silent"));
    pump(200);
    stoppedMidLoad.pane->stop();
    stopped = stoppedMidLoad.pane->page();
  }
  EXPECT_FALSE(stopped);

  QPointer<QWebEnginePage> plain;
  {
    LoadedPane loaded;
    ASSERT_TRUE(loaded.load(QStringLiteral("http://shelf2.test/leaving")));
    plain = loaded.pane.page();
  }
  EXPECT_FALSE(plain);
}

// A load sent while the one before it is finishing (its progress is complete, its end not yet
// announced) reports its own page, never the end of the load it replaced, however often.
TEST(PagePane, LoadSentWhileTheLastIsFinishingReportsItsOwnPage) {
  fixtureWeb().addPage("http://finish.test/old*", "<html><body>old</body></html>");
  FixtureResponse fresh;
  fresh.body = "<html><body>new</body></html>";
  fresh.delayMs = 100;
  fixtureWeb().addPage("http://finish.test/new*", fresh);
  LoadedPane loaded;
  QString sendWhenFinishing;
  QObject::connect(loaded.pane.page(), &QWebEnginePage::loadProgress, [&](int progress) {
    if (progress < 100 || sendWhenFinishing.isEmpty()) return;
    loaded.pane.Navigate(std::exchange(sendWhenFinishing, QString()));
  });
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const int before = loaded.completions;
    sendWhenFinishing = QStringLiteral("http://finish.test/new?%1").arg(i);
    loaded.pane.Navigate(QStringLiteral("http://finish.test/old?%1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return loaded.completions > before; }, 10000));
    EXPECT_TRUE(sendWhenFinishing.isEmpty());
    EXPECT_TRUE(loaded.pane.loaded());
    EXPECT_EQ(loaded.pane.ReadBodyText(), "new");
    pump(150);
    EXPECT_EQ(loaded.completions, before + 1);
  }
}

// A completion handler that waits, as a message box does while it is open, holds up no other
// pane: their pages go on loading and reporting meanwhile.
TEST(PagePane, HandlerThatWaitsHoldsUpNoOtherPane) {
  fixtureWeb().addPage("http://wait.test/first", "<html><body>first</body></html>");
  fixtureWeb().addPage("http://wait.test/other*", "<html><body>other</body></html>");
  constexpr int kOtherLoads = 8;
  LoadedPane waiting;
  LoadedPane other;
  // Both panes have their renderers up first, so that only the wait is measured.
  ASSERT_TRUE(waiting.load(QStringLiteral("http://wait.test/other?warm")));
  ASSERT_TRUE(other.load(QStringLiteral("http://wait.test/other?warm")));
  const int warm = other.completions;
  QObject::connect(&other.pane, &PagePane::DocumentComplete, [&] {
    if (other.completions - warm < kOtherLoads)
      other.pane.Navigate(QStringLiteral("http://wait.test/other?%1").arg(other.completions));
  });
  int loadsWhileWaiting = -1;
  QObject::connect(&waiting.pane, &PagePane::DocumentComplete, [&] {
    other.pane.Navigate(QStringLiteral("http://wait.test/other?start"));
    QEventLoop box;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (other.completions - warm >= kOtherLoads) box.quit();
    });
    poll.start(20);
    QTimer::singleShot(20000, &box, &QEventLoop::quit);
    box.exec();
    loadsWhileWaiting = other.completions - warm;
  });
  waiting.pane.Navigate(QStringLiteral("http://wait.test/first"));
  ASSERT_TRUE(waitUntil([&] { return loadsWhileWaiting >= 0; }, 40000));
  EXPECT_EQ(loadsWhileWaiting, kOtherLoads);
}

// A pane the user looks at shows what the browser shows: a slow page past the time limit, and a
// page that refreshes itself more often than a hidden pane allows, both stay.
TEST(PagePane, PaneShownToUserKeepsSlowAndSelfRefreshingPages) {
  FixtureResponse slow;
  slow.body = "<html><body>slow news</body></html>";
  slow.delayMs = 1500;
  fixtureWeb().addPage("http://shown.test/slow", slow);
  fixtureWeb().addPage("http://shown.test/again*",
                       "<html><head><meta http-equiv=\"refresh\" content=\"0;url=http://"
                       "shown.test/again?next\"></head><body>again</body></html>");
  LoadedPane loaded;
  loaded.pane.setShownToUser(true);
  loaded.pane.setTimeLimit(300);
  ASSERT_TRUE(loaded.load(QStringLiteral("http://shown.test/slow"), 10000));
  EXPECT_TRUE(loaded.pane.loaded());
  EXPECT_EQ(loaded.pane.ReadBodyText(), "slow news");

  fixtureWeb().clearRequests();
  loaded.pane.Navigate(QStringLiteral("http://shown.test/again"));
  EXPECT_TRUE(waitUntil(
      [] {
        return fixtureWeb().requestsTo(QStringLiteral("shown.test/again")).size() >
               3 * (PagePane::kMaxSelfLoads + 1);
      },
      15000));
  loaded.pane.stop();
}
