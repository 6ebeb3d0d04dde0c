#include "platform/FetchUrlText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/Gbk.h"

namespace tandor {
namespace {

int& timeLimitMs() {
  static int limit = 15000;
  return limit;
}

}  // namespace

void setFetchTimeLimit(int milliseconds) { timeLimitMs() = milliseconds; }
int fetchTimeLimit() { return timeLimitMs(); }

FetchedPage FetchPage(const std::string& gbkUrl) {
  FetchedPage result;
  const QUrl url(fromGbk(gbkUrl), QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty()) return result;

  // One manager serves every fetch of the process, so its connections and thread are kept
  // between fetches; it goes with the application object.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  QNetworkRequest request(url);
  // No agent name: an empty value would make Qt put in its own default, so the header carries a
  // single blank, which the receiving side trims to the empty agent name.
  request.setRawHeader("User-Agent", QByteArray(" "));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager->get(request);

  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(timeLimitMs());
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  // Any status counts as an answer: an error page is read like every other body.
  const bool gotStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  if (!timedOut && gotStatus) {
    const QByteArray body = reply->readAll();
    const qsizetype nul = body.indexOf('\0');
    result.text.assign(body.constData(), nul < 0 ? body.size() : nul);
    result.answered = true;
  }
  delete reply;
  return result;
}

std::string FetchUrlText(const std::string& gbkUrl) { return FetchPage(gbkUrl).text; }

}  // namespace tandor
