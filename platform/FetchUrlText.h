#pragma once
// A direct page read without a page pane: a plain GET through the system's proxy settings with an
// empty user agent. It blocks the way a synchronous read does: a local event loop runs until the
// whole body has arrived, taking no user input meanwhile (queued work such as page completions
// and timers still runs), and it gives up after its own time limit.
#include <string>

namespace tandor {

struct FetchedPage {
  std::string text;       // the body up to its first NUL byte, GBK as served
  bool answered = false;  // the server (or the proxy) sent a response within the time limit
};

// The body of whatever answered, error pages included; a host that cannot be reached or does not
// answer in time gives empty text with answered false.
FetchedPage FetchPage(const std::string& gbkUrl);
// The body text alone, empty when nothing answered.
std::string FetchUrlText(const std::string& gbkUrl);

// How long one fetch may take, request and whole body, before it is abandoned.
void setFetchTimeLimit(int milliseconds);
int fetchTimeLimit();

}  // namespace tandor
