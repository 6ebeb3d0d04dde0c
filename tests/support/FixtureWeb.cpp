/*
 * A local HTTP server that tests use as their proxy. FixtureWeb owns a thread that runs a Worker
 * accepting connections. A shared State, guarded by one mutex, holds the registered responses, a
 * root folder for files, the recorded requests and the port. Each request is parsed, reduced to a
 * key by keyOf, recorded, and then answered from State::find with a canned response, a delay,
 * silence or a hang-up. port and proxyAddress only have meaning after start succeeds.
 */
#include "tests/support/FixtureWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <map>

namespace tandor::testing {

struct FixtureWeb::State {
  mutable QMutex mutex;
  QString root;
  std::map<QString, FixtureResponse> pages;
  QList<RecordedRequest> requests;
  quint16 port = 0;

  std::optional<FixtureResponse> find(const QString& key) const {
    QMutexLocker lock(&mutex);
    auto exact = pages.find(key);
    if (exact != pages.end()) return exact->second;
    // The longest matching prefix key wins.
    std::optional<FixtureResponse> best;
    qsizetype bestLength = -1;
    for (const auto& [pattern, response] : pages) {
      if (!pattern.endsWith(QLatin1Char('*'))) continue;
      const QString prefix = pattern.left(pattern.size() - 1);
      if (key.startsWith(prefix) && prefix.size() > bestLength) {
        best = response;
        bestLength = prefix.size();
      }
    }
    if (best) return best;
    if (root.isEmpty()) return std::nullopt;
    QString relative = key;
    const qsizetype slash = relative.indexOf(QLatin1Char('/'));
    // Keys from keyOf always contain a slash, so files sit under a folder named after the host. A
    // path ending in "/" without a query serves index.html; for example, "a.com/dir/" reads
    // root/a.com/dir/index.html.
    if (slash >= 0 && relative.indexOf(QLatin1Char('?')) < 0 && relative.endsWith(QLatin1Char('/')))
      relative += QStringLiteral("index.html");
    if (slash < 0) relative += QStringLiteral("/index.html");
    QFile file(QDir(root).filePath(relative));
    // Any key containing ".." gets no file. Suffixes other than the four listed keep
    // FixtureResponse's default content type.
    if (relative.contains(QStringLiteral(".."))) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    FixtureResponse response;
    response.body = file.readAll();
    const QString suffix = QFileInfo(file.fileName()).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
      response.contentType = "image/jpeg";
    else if (suffix == QLatin1String("png"))
      response.contentType = "image/png";
    else if (suffix == QLatin1String("js"))
      response.contentType = "application/javascript";
    else if (suffix == QLatin1String("css"))
      response.contentType = "text/css";
    return response;
  }
};

class FixtureWeb::Worker : public QObject {
 public:
  explicit Worker(std::shared_ptr<State> state) : state_(std::move(state)) {}

  // Runs on the worker's thread, called through start. With port 0 the system chooses the port,
  // and the actual one is stored under the mutex for port().
  bool listen(quint16 port) {
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
    if (!server_->listen(QHostAddress::LocalHost, port)) return false;
    QMutexLocker lock(&state_->mutex);
    state_->port = server_->serverPort();
    return true;
  }

 private:
  // Sockets delete themselves once disconnected. Their partial buffers are dropped when they are
  // destroyed, so buffers_ holds no stale pointers.
  void serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      QByteArray& buffer = buffers_[socket];
      buffer += socket->readAll();
      // The head is complete at the first blank line. The body length comes from Content-Length,
      // and an absent header reads as 0. Reading waits for more data until the whole body is
      // present; a head ending at 100 with length 10 needs 114 bytes.
      const qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end < 0) return;
      RecordedRequest request = parseHead(buffer.left(end));
      const qsizetype bodyLength = request.header("content-length").toLongLong();
      if (buffer.size() < end + 4 + bodyLength) return;
      request.body = buffer.mid(end + 4, bodyLength);
      buffers_.remove(socket);
      // Only one request is read per connection, which matches the "Connection: close" in every
      // reply.
      disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
      answer(socket, std::move(request));
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
  }

  // Lines are split on '\n' and trimmed, which removes the CR. A line with no colon, or one
  // starting with a colon, is ignored.
  static RecordedRequest parseHead(const QByteArray& head) {
    RecordedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    return request;
  }

  void answer(QTcpSocket* socket, RecordedRequest request) {
    // CONNECT requests and request lines with no target get 501.
    if (request.target.isEmpty() || request.method == "CONNECT") {
      reply(socket, {"", "text/plain", 501, 0, false});
      return;
    }
    QString target = QString::fromLatin1(request.target);
    // A direct request: the host comes from the Host header.
    if (target.startsWith(QLatin1Char('/')))
      target = QString::fromLatin1(request.header("host")) + target;
    const QString key = FixtureWeb::keyOf(target);
    request.key = key;
    {
      QMutexLocker lock(&state_->mutex);
      state_->requests << std::move(request);
    }
    // find is called after the lock is released, because it takes the same non-recursive mutex
    // itself.
    const std::optional<FixtureResponse> found = state_->find(key);
    FixtureResponse response =
        found ? *found
              : FixtureResponse{"<html><body>not found</body></html>", "text/html", 404, 0, false};
    if (response.neverAnswer) return;  // the socket stays open until the client gives up
    if (response.hangUp) {
      socket->disconnectFromHost();
      return;
    }
    if (response.delayMs > 0) {
      // The QPointer turns null if the socket is deleted, for example when the client disconnects
      // before the delay ends; the reply is then skipped.
      QPointer<QTcpSocket> guard(socket);
      QTimer::singleShot(response.delayMs, this, [this, guard, response] {
        if (guard) reply(guard, response);
      });
      return;
    }
    reply(socket, response);
  }

  // The status text is " OK" for 200, " Found" for 302 and " Error" otherwise. no-store and close
  // make every request reach the server again.
  static void reply(QTcpSocket* socket, const FixtureResponse& response) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) +
                     (response.status == 200   ? " OK"
                      : response.status == 302 ? " Found"
                                               : " Error") +
                     "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    if (!response.location.isEmpty()) out += "Location: " + response.location + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
  }

  std::shared_ptr<State> state_;
  QTcpServer* server_ = nullptr;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

FixtureWeb::FixtureWeb() : state_(std::make_shared<State>()) {}

// Quitting the loop emits finished, which deletes the worker on its own thread before wait
// returns.
FixtureWeb::~FixtureWeb() {
  if (thread_) {
    thread_->quit();
    thread_->wait();
  }
}

// start blocks on the semaphore until listen has run on the worker thread, so ok is read only
// after it is set, and the port is known when start returns.
bool FixtureWeb::start(quint16 port) {
  thread_ = std::make_unique<QThread>();
  worker_ = new Worker(state_);
  worker_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
  bool ok = false;
  QSemaphore done;
  QMetaObject::invokeMethod(worker_, [&] {
    ok = worker_->listen(port);
    done.release();
  });
  done.acquire();
  return ok;
}

quint16 FixtureWeb::port() const {
  QMutexLocker lock(&state_->mutex);
  return state_->port;
}

QString FixtureWeb::proxyAddress() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FixtureWeb::setRoot(const QString& directory) {
  QMutexLocker lock(&state_->mutex);
  state_->root = directory;
}

void FixtureWeb::addPage(const QString& address, const FixtureResponse& response) {
  // The trailing "*" is kept out of keyOf, so a pattern's prefix is normalised exactly as request
  // keys are.
  QString key = address.endsWith(QLatin1Char('*')) ? keyOf(address.chopped(1)) + QLatin1Char('*')
                                                   : keyOf(address);
  QMutexLocker lock(&state_->mutex);
  state_->pages[key] = response;
}

void FixtureWeb::addPage(const QString& address, const QByteArray& html) {
  FixtureResponse response;
  response.body = html;
  addPage(address, response);
}

void FixtureWeb::neverAnswer(const QString& address) {
  FixtureResponse response;
  response.neverAnswer = true;
  addPage(address, response);
}

// Only the delay of the key's entry changes. If no entry exists, one with the default response and
// this delay is created.
void FixtureWeb::answerSlowly(const QString& address, int delayMs) {
  const QString key = keyOf(address);
  QMutexLocker lock(&state_->mutex);
  state_->pages[key].delayMs = delayMs;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [field, value] : headers) {
    if (field.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

QStringList FixtureWeb::requests() const {
  QStringList keys;
  for (const RecordedRequest& request : recordedRequests()) keys << request.key;
  return keys;
}

QList<RecordedRequest> FixtureWeb::recordedRequests() const {
  QMutexLocker lock(&state_->mutex);
  return state_->requests;
}

QStringList FixtureWeb::requestsTo(const QString& prefix) const {
  QStringList matching;
  for (const QString& request : requests()) {
    if (request.startsWith(prefix)) matching << request;
  }
  return matching;
}

void FixtureWeb::clearRequests() {
  QMutexLocker lock(&state_->mutex);
  state_->requests.clear();
}

// Sets both spellings of the proxy variable and empties no_proxy. Qt's own network access is told
// to follow the system configuration.
void FixtureWeb::installAsProxy() const {
  qputenv("http_proxy", proxyAddress().toLatin1());
  qputenv("HTTP_PROXY", proxyAddress().toLatin1());
  qputenv("no_proxy", "");
  QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QString FixtureWeb::keyOf(const QString& address) {
  QString rest = address;
  if (rest.startsWith(QLatin1String("http://"))) rest = rest.mid(7);
  const qsizetype fragment = rest.indexOf(QLatin1Char('#'));
  if (fragment >= 0) rest.truncate(fragment);
  qsizetype slash = rest.indexOf(QLatin1Char('/'));
  QString host = slash < 0 ? rest : rest.left(slash);
  QString pathAndQuery = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
  if (host.endsWith(QLatin1String(":80"))) host.chop(3);
  // '+' stays as it is: only percent escapes are decoded.
  return host.toLower() + QUrl::fromPercentEncoding(pathAndQuery.toUtf8());
}

}  // namespace tandor::testing
