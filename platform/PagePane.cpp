#include "platform/PagePane.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <utility>

#include "platform/Gbk.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

QSet<PagePane*>& livePanes() {
  static QSet<PagePane*> panes;
  return panes;
}

int& defaultTimeLimitMs() {
  static int value = 30000;
  return value;
}

// Serializes the document the way the program's markers expect it: element names in upper case,
// attribute names as written, attribute values bare when made only of letters, digits, "-", "_"
// and ".", otherwise in double quotes. Text is escaped as markup would show it.
const char* const kReadScript = R"JS(
(function () {
  var VOID = {AREA:1, BASE:1, BASEFONT:1, BR:1, COL:1, EMBED:1, FRAME:1, HR:1, IMG:1, INPUT:1,
              ISINDEX:1, KEYGEN:1, LINK:1, META:1, PARAM:1, SOURCE:1, TRACK:1, WBR:1};
  var RAW = {SCRIPT:1, STYLE:1, XMP:1, IFRAME:1, NOEMBED:1, NOFRAMES:1, PLAINTEXT:1, NOSCRIPT:1};
  var SIMPLE = /^[A-Za-z0-9\-_.]+$/;
  function text(t) {
    return t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
            .replace(/\u00a0/g, '&nbsp;');
  }
  function attr(v) {
    return SIMPLE.test(v) ? v : '"' + v.replace(/&/g, '&amp;').replace(/"/g, '&quot;') + '"';
  }
  function children(node, out, raw) {
    for (var c = node.firstChild; c; c = c.nextSibling) one(c, out, raw);
  }
  function one(n, out, raw) {
    if (n.nodeType === 1) {
      var tag = n.tagName.toUpperCase();
      out.push('<' + tag);
      for (var i = 0; i < n.attributes.length; i++) {
        var a = n.attributes[i];
        out.push(' ' + a.name + '=' + attr(a.value));
      }
      out.push('>');
      if (VOID[tag]) return;
      var content = tag === 'TEMPLATE' ? n.content : n;
      children(content, out, RAW[tag] === 1);
      out.push('</' + tag + '>');
    } else if (n.nodeType === 3) {
      out.push(raw ? n.data : text(n.data));
    } else if (n.nodeType === 8) {
      out.push('<!--' + n.data + '-->');
    } else if (n.nodeType === 11) {
      children(n, out, raw);
    }
  }
  function inner(n) { var out = []; if (n) children(n, out, false); return out.join(''); }
  var de = document.documentElement, b = document.body;
  return [de ? de.innerText : '', inner(de), b ? b.innerText : '', inner(b)];
})()
)JS";

}  // namespace

// The browser page with the pane's dialog and window rules. A page without a pane (one kept on the
// shelf) shows nothing and opens nothing.
class PaneWebPage final : public QWebEnginePage {
 public:
  PaneWebPage(QWebEngineProfile* profile, PagePane* pane)
      : QWebEnginePage(profile, pane), pane_(pane) {}
  void bindPane(PagePane* pane) { pane_ = pane; }

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& msg) override {
    if (!silent()) QWebEnginePage::javaScriptAlert(origin, msg);
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& msg) override {
    return silent() ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                        QString* result) override {
    return silent() ? false : QWebEnginePage::javaScriptPrompt(origin, msg, defaultValue, result);
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}
  QWebEnginePage* createWindow(WebWindowType type) override {
    return !pane_ || pane_->refusesNewWindows() ? nullptr : QWebEnginePage::createWindow(type);
  }

 private:
  bool silent() const { return !pane_ || pane_->silent(); }
  PagePane* pane_;
};

// Counts the top-level requests of a pane's page, so that a page that moves on by itself without
// end (a refresh, a script redirect, a chain of them) is cut off after a few requests.
class PaneRequestCounter final : public QWebEngineUrlRequestInterceptor {
 public:
  explicit PaneRequestCounter(PagePane* pane)
      : QWebEngineUrlRequestInterceptor(pane), pane_(pane) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    if (!pane_->countTopLevelRequest(info.requestUrl())) info.block(true);
  }

 private:
  PagePane* pane_;
};

// Hands out the engine's connections per host: a pane whose host has kLoadsPerHost loads running
// waits here, so that no request of ours waits in the engine's own queue, where its time limit
// would run out unseen.
class LoadGate {
 public:
  static bool enter(PagePane* pane, const QString& host) {
    int& running = running_[host];
    if (running < PagePane::kLoadsPerHost && waiting_[host].isEmpty()) {
      ++running;
      return true;
    }
    waiting_[host].append(pane);
    return false;
  }
  // Frees a slot of the host and gives it to the first pane waiting for it.
  static void leave(const QString& host) {
    QList<PagePane*>& queue = waiting_[host];
    if (queue.isEmpty()) {
      if (--running_[host] <= 0) running_.remove(host);
      return;
    }
    PagePane* next = queue.takeFirst();
    next->gateHost_ = host;
    // Started from the event loop, not from inside whatever handler freed the slot; a pane that
    // stopped or navigated anew meanwhile has given the slot back and takes no stale turn.
    const quint64 ticket = next->gateTicket_;
    QMetaObject::invokeMethod(
        next,
        [next, ticket] {
          if (next->gateTicket_ == ticket) next->beginLoad();
        },
        Qt::QueuedConnection);
  }
  static void forget(PagePane* pane) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) it->removeAll(pane);
  }

 private:
  static inline QHash<QString, int> running_;
  static inline QHash<QString, QList<PagePane*>> waiting_;
};

// Refuses every request of a page on the shelf: a page kept for later loads nothing by itself.
class ShelfRequestBlocker final : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override { info.block(true); }
};

// Pages of released quiet panes, kept a moment for the next load of the same host. Tearing down a
// browser page and its renderer costs the GUI thread several milliseconds and a process exit; a
// released page handed to the next pane that loads from its host costs neither, and that pane's
// load runs in a renderer that is already up. A page is shelved only after a load that was read
// in full, and becomes available once its renderer has answered once more; it is frozen (none of
// its scripts or timers run) and every request of it is refused while it waits, and a page that
// moves on by itself before it is frozen is torn down. A page nobody takes is torn down
// kShelfLifeMs after it was shelved, or earlier when the shelf is full, so shelved pages hold
// little memory for long.
class PageShelf {
 public:
  static constexpr int kCapacity = 2 * PagePane::kLoadsPerHost;
  static constexpr int kShelfLifeMs = 1500;

  static bool open() { return open_; }

  // Shelves the page of a released pane; a page that was not on a web host is torn down at once.
  static void put(PaneWebPage* page) {
    // A process that ends without releasing its pages still lets go of the shelf before the
    // browser profile goes (post routines run last registered, first run).
    static const bool closesAtExit = [] {
      qAddPostRoutine([] { close(); });
      return true;
    }();
    (void)closesAtExit;
    if (page->url().host().isEmpty()) {
      delete page;
      return;
    }
    page->setParent(nullptr);
    page->bindPane(nullptr);
    page->setUrlRequestInterceptor(blocker());
    QPointer<PaneWebPage> guard(page);
    // A page that moves on by itself before it is frozen is in no state to be handed on.
    const QMetaObject::Connection movedOn =
        QObject::connect(page, &QWebEnginePage::loadStarted, page, [guard] { drop(guard); });
    shelf().append({guard, false, QDeadlineTimer(kShelfLifeMs), movedOn});
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                        [guard](const QVariant&) {
                          const qsizetype i = indexOf(guard);
                          if (i < 0) return;
                          shelf()[i].ready = true;
                          guard->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
                        });
    while (shelf().size() > kCapacity) tearDown(shelf().takeFirst());
    expire();
  }

  // A ready page whose document came from host, or null.
  static PaneWebPage* take(const QString& host) {
    QList<Entry>& entries = shelf();
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
      const Entry& entry = entries[i];
      if (!entry.ready || !entry.page || entry.page->url().host().toLower() != host) continue;
      const Entry taken = entries.takeAt(i);
      QObject::disconnect(taken.movedOn);
      taken.page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
      return taken.page;
    }
    return nullptr;
  }

  // Tears down every shelved page at once; nothing more is shelved after (process end).
  static void close() {
    open_ = false;
    const QList<Entry> entries = std::exchange(shelf(), {});
    for (const Entry& entry : entries) delete entry.page.data();
  }

 private:
  struct Entry {
    QPointer<PaneWebPage> page;
    bool ready;
    QDeadlineTimer expiry;
    QMetaObject::Connection movedOn;
  };
  static qsizetype indexOf(const QPointer<PaneWebPage>& page) {
    const QList<Entry>& entries = shelf();
    for (qsizetype i = 0; page && i < entries.size(); ++i) {
      if (entries[i].page == page) return i;
    }
    return -1;
  }
  static void drop(const QPointer<PaneWebPage>& page) {
    const qsizetype i = indexOf(page);
    if (i >= 0) tearDown(shelf().takeAt(i));
  }
  static void tearDown(const Entry& entry) {
    QObject::disconnect(entry.movedOn);
    if (entry.page) entry.page->deleteLater();
  }
  // Tears down the pages shelved kShelfLifeMs ago or earlier and sets the timer for the next.
  static void expire() {
    QList<Entry>& entries = shelf();
    while (!entries.isEmpty() && entries.first().expiry.hasExpired()) tearDown(entries.takeFirst());
    if (!entries.isEmpty()) expiryTimer()->start(entries.first().expiry.remainingTime());
  }
  static QList<Entry>& shelf() {
    static QList<Entry> entries;
    return entries;
  }
  static ShelfRequestBlocker* blocker() {
    static auto* instance = new ShelfRequestBlocker;
    return instance;
  }
  static QTimer* expiryTimer() {
    static QTimer* timer = [] {
      auto* t = new QTimer(QCoreApplication::instance());
      t->setSingleShot(true);
      QObject::connect(t, &QTimer::timeout, [] { expire(); });
      return t;
    }();
    return timer;
  }
  static inline bool open_ = true;
};

void PagePane::setDefaultTimeLimit(int milliseconds) { defaultTimeLimitMs() = milliseconds; }

int PagePane::defaultTimeLimit() { return defaultTimeLimitMs(); }

PagePane::PagePane(QObject* parent) : QObject(parent), timeLimitMs_(defaultTimeLimitMs()) {
  livePanes().insert(this);
  timeLimitTimer_.setSingleShot(true);
  connect(&timeLimitTimer_, &QTimer::timeout, this, &PagePane::onTimeLimit);
  createPage();
}

PagePane::~PagePane() {
  livePanes().remove(this);
  LoadGate::forget(this);
  leaveGate();
  // The page goes first so that no signal of it reaches a half-destroyed pane.
  if (!page_) return;
  disconnect(page_, nullptr, this, nullptr);
  if (shelvesPage_ && state_ == State::Idle && pageSettled_ && PageShelf::open()) {
    PageShelf::put(page_);
  } else {
    delete page_;
  }
}

void PagePane::createPage() {
  page_ = new PaneWebPage(QWebEngineProfile::defaultProfile(), this);
  pageUsed_ = false;
  // Panes are silent from the start; muting the process only makes that explicit for panes that
  // exist before it.
  page_->setAudioMuted(true);
  // Panes read pages, nobody looks at their icons: no request for them.
  page_->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  attachPage();
}

bool PagePane::adoptShelvedPage() {
  PaneWebPage* shelved = PageShelf::take(gateHost_);
  if (!shelved) return false;
  PaneWebPage* fresh = page_;
  disconnect(fresh, nullptr, this, nullptr);
  page_ = shelved;
  page_->setParent(this);
  page_->bindPane(this);
  attachPage();
  delete fresh;
  return true;
}

void PagePane::attachPage() {
  if (!requestCounter_) requestCounter_ = new PaneRequestCounter(this);
  page_->setUrlRequestInterceptor(requestCounter_);
  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
      onLoadStarted(info.url());
    } else {
      onLoadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus, info.url());
    }
  });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    if (state_ == State::Loading || state_ == State::Reading)
      reportNotLoaded(QStringLiteral("renderer gone"), false);
  });
  connect(page_, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl&, QAuthenticator* auth) {
            if (silent_) *auth = QAuthenticator();
          });
}

// A page whose script never yields keeps its renderer busy for good: reads and even a new load
// would wait on it. The pane lets go of such a page (its renderer ends with it) and starts over
// with a fresh one.
void PagePane::discardPage() {
  PaneWebPage* old = page_;
  disconnect(old, nullptr, this, nullptr);
  createPage();
  emit pageReplaced(page_);
  old->deleteLater();
}

QWebEnginePage* PagePane::page() const { return page_; }

void PagePane::muteAll() {
  for (PagePane* pane : livePanes()) {
    if (pane->page_) pane->page_->setAudioMuted(true);
  }
}

void PagePane::releaseAllPages() {
  PageShelf::close();
  for (PagePane* pane : livePanes()) {
    pane->stop();
    if (!pane->page_) continue;
    disconnect(pane->page_, nullptr, pane, nullptr);
    emit pane->pageReplaced(nullptr);
    delete pane->page_;
    pane->page_ = nullptr;
  }
}

void PagePane::setSilent(bool silent) { silent_ = silent; }

void PagePane::setRefuseNewWindows(bool refuse) { refuseNewWindows_ = refuse; }

QString PagePane::notOpenedText() { return QStringLiteral("页面无法打开"); }

void PagePane::releaseFrom(QObject* owner) {
  disconnect(this, nullptr, owner, nullptr);
  // Stopping a pane that never loaded would start a browser process just for it.
  if (loading()) stop();
  setParent(nullptr);
  deleteLater();
}

void PagePane::Navigate(const std::string& gbkUrl) { Navigate(fromGbk(gbkUrl)); }

void PagePane::Navigate(const QString& url) {
  stop();
  if (!page_) return;
  pendingUrl_ = url;
  topLevelRequests_ = 0;
  state_ = State::Queued;
  const QString host = QUrl(url, QUrl::TolerantMode).host().toLower();
  // A local file has no host and opens no connection, so it waits for no turn.
  if (host.isEmpty()) {
    beginLoad();
    return;
  }
  if (LoadGate::enter(this, host)) {
    gateHost_ = host;
    beginLoad();
  }
}

void PagePane::beginLoad() {
  // A page that has never loaded anything is swapped for a shelved one of the same host.
  const bool adopted = shelvesPage_ && !pageUsed_ && !gateHost_.isEmpty() && adoptShelvedPage();
  pageUsed_ = true;
  pageSettled_ = false;
  state_ = State::Loading;
  ++serial_;
  startTimeLimit();
  ownLoadStarting_ = true;
  sawOwnStart_ = false;
  loadAddresses_ = {addressKey(QUrl(pendingUrl_, QUrl::TolerantMode))};
  page_->load(QUrl(pendingUrl_, QUrl::TolerantMode));
  // Said last: a listener may stop or navigate the pane.
  if (adopted) emit pageReplaced(page_);
}

void PagePane::leaveGate() {
  if (gateHost_.isEmpty()) return;
  const QString host = gateHost_;
  gateHost_.clear();
  LoadGate::leave(host);
}

void PagePane::stop() {
  timeLimitTimer_.stop();
  ++gateTicket_;
  ++reportTicket_;
  ownLoadStarting_ = false;
  if (state_ == State::Queued) LoadGate::forget(this);
  leaveGate();
  const bool running = state_ == State::Loading || state_ == State::Reading;
  state_ = State::Idle;
  ++serial_;
  if (running && page_) page_->triggerAction(QWebEnginePage::Stop);
}

void PagePane::startTimeLimit() {
  if (!shownToUser_) timeLimitTimer_.start(timeLimitMs_);
}

void PagePane::onLoadStarted(const QUrl& address) {
  pageSettled_ = false;
  // The address a load starts with is one its end may name.
  loadAddresses_.insert(addressKey(address));
  if (ownLoadStarting_) {
    ownLoadStarting_ = false;
    sawOwnStart_ = true;
    if (state_ == State::Reading) {
      // What was being read was the end of the load that ours replaced.
      ++serial_;
      state_ = State::Loading;
    }
    return;
  }
  // The page moves on by itself: a refresh, a script or a redirect of its own.
  if (state_ == State::Reading) {
    // The reads under way belong to the page that is being left.
    ++serial_;
    state_ = State::Loading;
  } else if (state_ == State::Idle) {
    // A new load after the last one was reported: it is reported in its turn.
    state_ = State::Loading;
    ++serial_;
    loadAddresses_ = {addressKey(address)};
    startTimeLimit();
  }
}

bool PagePane::countTopLevelRequest(const QUrl& address) {
  // Every address the load asks for on its way (redirects, a move of the page's own) is one of
  // its addresses: its end may name any of them.
  loadAddresses_.insert(addressKey(address));
  ++topLevelRequests_;
  if (shownToUser_) return true;
  if (topLevelRequests_ <= 1 + kMaxSelfLoads) return true;
  if (topLevelRequests_ == 2 + kMaxSelfLoads) {
    // Ended from the event loop: the engine is in the middle of starting the request.
    const quint64 serial = serial_;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
          if (serial_ == serial && (state_ == State::Loading || state_ == State::Reading))
            reportNotLoaded(QStringLiteral("page reloads itself without end"), true);
        },
        Qt::QueuedConnection);
  }
  return false;
}

QString PagePane::addressKey(const QUrl& address) {
  QUrl key = address.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
  if (key.path().isEmpty() && !key.host().isEmpty()) key.setPath(QStringLiteral("/"));
  return QUrl::fromPercentEncoding(key.toEncoded()).toLower();
}

void PagePane::onLoadFinished(bool ok, const QUrl& address) {
  // An end is paired with its load by the address it names. The engine may fold our load into
  // one that was still finishing and announce no start of its own for it, so an end that names
  // one of our load's addresses is ours even before our start was seen; an end that names
  // another address is the end of the load that ours replaced, unless our own start has come
  // and the page, loaded, carries an address nobody asked for (a redirect the page made itself).
  if (state_ != State::Loading) return;
  const bool ours = loadAddresses_.contains(addressKey(address));
  if (!ours && (!ok || !sawOwnStart_)) return;
  // The connection is free again whatever the reads do.
  leaveGate();
  if (!ok) {
    reportNotLoaded(QStringLiteral("network error"), false);
    return;
  }
  takeReads();
}

void PagePane::onTimeLimit() {
  if (state_ != State::Loading && state_ != State::Reading) return;
  const bool reading = state_ == State::Reading;
  reportNotLoaded(
      reading ? QStringLiteral("page did not answer the read") : QStringLiteral("time limit"),
      true);
}

void PagePane::reportNotLoaded(const QString& reason, bool discard) {
  timeLimitTimer_.stop();
  leaveGate();
  state_ = State::Idle;
  ++serial_;  // a read still under way belongs to the abandoned load
  if (discard) {
    page_->triggerAction(QWebEnginePage::Stop);
    discardPage();
  }
  loaded_ = false;
  failureReason_ = reason;
  documentText_.clear();
  documentMarkup_.clear();
  bodyText_.clear();
  bodyMarkup_.clear();
  // Reported from the event loop, as a page that loaded is; a stop or a new load meanwhile voids
  // the report.
  const quint64 ticket = reportTicket_;
  QMetaObject::invokeMethod(
      this,
      [this, ticket] {
        if (reportTicket_ == ticket) emit DocumentComplete(this);
      },
      Qt::QueuedConnection);
}

void PagePane::takeReads() {
  state_ = State::Reading;
  const quint64 serial = serial_;
  QPointer<PagePane> self(this);
  page_->runJavaScript(QString::fromLatin1(kReadScript), QWebEngineScript::ApplicationWorld,
                       [self, serial](const QVariant& result) {
                         if (!self || self->serial_ != serial || self->state_ != State::Reading)
                           return;
                         if (!result.isValid()) return;  // the time limit decides
                         const QVariantList reads = result.toList();
                         auto read = [&reads](int i) {
                           return i < reads.size() ? toGbk(reads[i].toString()) : std::string();
                         };
                         self->documentText_ = read(0);
                         self->documentMarkup_ = read(1);
                         self->bodyText_ = read(2);
                         self->bodyMarkup_ = read(3);
                         self->reportLoadedLater(serial);
                       });
}

void PagePane::reportLoadedLater(quint64 serial) {
  // The engine hands the reads over inside a task of its own, and while one of its tasks runs it
  // runs no other: a handler that waited there (a message box, a blocking fetch, pumped events)
  // would hold up the pages of every other pane. The outcome is therefore reported from the
  // event loop, unless the pane has moved on meanwhile.
  QMetaObject::invokeMethod(
      this,
      [this, serial] {
        if (serial_ != serial || state_ != State::Reading) return;
        timeLimitTimer_.stop();
        state_ = State::Idle;
        loaded_ = true;
        pageSettled_ = true;
        failureReason_.clear();
        emit DocumentComplete(this);
      },
      Qt::QueuedConnection);
}

void PagePane::setBodyAttribute(const QString& name, const QString& value) {
  runScript(QStringLiteral("if (document.body) document.body.setAttribute('%1', '%2');")
                .arg(name, value));
}

void PagePane::runScript(const QString& script) {
  if (page_) page_->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

QString PagePane::currentUrl() const { return page_ ? page_->url().toString() : QString(); }

PagePane* MakeQuietPane(QObject* owner, const QString& name, std::function<void()> onComplete) {
  auto* pane = new PagePane(owner);
  pane->setObjectName(name);
  pane->setSilent(true);
  pane->setRefuseNewWindows(true);
  pane->setShelvesPage(true);
  QObject::connect(pane, &PagePane::DocumentComplete, owner,
                   [onComplete = std::move(onComplete)] { runCommand(onComplete); });
  return pane;
}

}  // namespace tandor
