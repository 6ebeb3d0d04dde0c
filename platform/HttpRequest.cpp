/*
 * Sends one HTTP request through a single shared network manager and blocks in a local event loop
 * until the reply finishes or a single-shot timer fires, then turns the reply into an
 * HttpResponse. The default time limit lives in one function-local static that HttpRequest's
 * static accessors read and write. A timeout aborts the reply and leaves status 0.
 */
#include "platform/HttpRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tandor {
namespace {

// Read by each HttpRequest as it is constructed, so a change affects only requests made
// afterwards.
int& timeLimitSetting() {
  static int milliseconds = 30000;
  return milliseconds;
}

// One manager for the whole program, released with the application: it keeps what it learnt
// about the proxy and open connections from one request to the next.
QNetworkAccessManager& network() {
  // If the application deletes the manager, this pointer turns null and the next call makes a new
  // one.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

QString statusError(int status, const QByteArray& reason) {
  QString text = QStringLiteral("服务器返回错误状态 %1").arg(status);
  if (!reason.isEmpty()) text += QLatin1Char(' ') + QString::fromLatin1(reason);
  return text;
}

}  // namespace

int HttpRequest::defaultTimeLimit() { return timeLimitSetting(); }

void HttpRequest::setDefaultTimeLimit(int milliseconds) { timeLimitSetting() = milliseconds; }

HttpResponse SendHttpRequest(const HttpRequest& request) {
  QNetworkRequest outgoing(request.url);
  for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name, value);
  outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::NoLessSafeRedirectPolicy);

  QNetworkReply* reply = request.body.isEmpty()
                             ? network().sendCustomRequest(outgoing, request.method)
                             : network().sendCustomRequest(outgoing, request.method, request.body);
  // The reply is deleted on every return path.
  const std::unique_ptr<QNetworkReply> owned(reply);

  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(request.timeLimitMs);
  // A reply that finished before finished() was connected would never wake the loop, which would
  // then sit until the time limit.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  HttpResponse response;
  // A reply that finished just as the timer fired is used normally.
  if (timedOut && !reply->isFinished()) {
    reply->abort();
    // For example, 30000 ms reads as 30 seconds.
    response.error = QStringLiteral("服务器在 %1 秒内没有应答").arg(request.timeLimitMs / 1000.0);
    return response;
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  response.status = status.isValid() ? status.toInt() : 0;
  response.body = reply->readAll();
  // Checked before the network error because Qt also flags error statuses as reply errors; this
  // way the status text is the one reported.
  if (response.status != 0 && (response.status < 200 || response.status > 299)) {
    response.error =
        statusError(response.status,
                    reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  } else if (reply->error() != QNetworkReply::NoError) {
    response.error = QStringLiteral("无法连接服务器（%1）").arg(reply->errorString());
  }
  return response;
}

}  // namespace tandor
