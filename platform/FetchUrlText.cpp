#include "platform/FetchUrlText.h"

#include <QUrl>

#include "platform/Gbk.h"
#include "platform/HttpRequest.h"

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
  HttpRequest request;
  request.url = QUrl(fromGbk(gbkUrl), QUrl::TolerantMode);
  if (!request.url.isValid() || request.url.host().isEmpty()) return result;
  // No agent name: an empty value would make Qt put in its own default, so the header carries a
  // single blank, which the receiving side trims to the empty agent name.
  request.headers = {{"User-Agent", " "}};
  request.timeLimitMs = timeLimitMs();
  const HttpResponse response = SendHttpRequest(request);
  // Any status counts as an answer: an error page is read like every other body.
  if (response.status != 0) {
    const qsizetype nul = response.body.indexOf('\0');
    result.text.assign(response.body.constData(), nul < 0 ? response.body.size() : nul);
    result.answered = true;
  }
  return result;
}

std::string FetchUrlText(const std::string& gbkUrl) { return FetchPage(gbkUrl).text; }

}  // namespace tandor
