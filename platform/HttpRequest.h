#pragma once
// One blocking HTTP request over QNetworkAccessManager, for the tools that read a service's
// answer directly instead of through a page pane. The call waits in a local event loop that
// lets every event but user input run, so the window stays painted while the user cannot start
// anything new, and gives up after a time limit of its own. Requests go through the system's
// proxy settings, as every request of the program does.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace tandor {

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QByteArray body;                                   // sent only when not empty
  QList<std::pair<QByteArray, QByteArray>> headers;  // name, value, sent as written
  int timeLimitMs = defaultTimeLimit();

  // The time limit of requests made from now on; tests shorten it.
  static int defaultTimeLimit();
  static void setDefaultTimeLimit(int milliseconds);
};

struct HttpResponse {
  int status = 0;   // the HTTP status, 0 when no answer arrived
  QByteArray body;  // the whole body as it arrived
  QString error;    // why the request failed, for the user; empty when it succeeded

  bool ok() const { return error.isEmpty(); }
};

// Sends the request and waits for the whole answer or the time limit. A request fails when no
// connection can be made, when the answer does not arrive within the time limit, and when the
// status is not 2xx; error then says which of these happened, in words for a message box.
HttpResponse SendHttpRequest(const HttpRequest& request);

}  // namespace tandor
