// The direct page fetch against a raw HTTP server on the loopback address, served from the same
// thread while the fetch's own event loop runs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

#include "platform/FetchUrlText.h"

using namespace tandor;

namespace {

// Answers each connection with a fixed response once the request head has arrived, and keeps
// the request heads it saw. An empty response keeps the connection open and says nothing.
class RawServer {
 public:
  // Listens on a port that the system picks. Bytes from every connection are added to the one
  // head_, and the answer waits until a blank line has ended the request head. disconnectFromHost
  // then closes the connection once the answer has been written, and that close is what ends a
  // body sent without Content-Length.
  explicit RawServer(QByteArray response) : response_(std::move(response)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          head_ += socket->readAll();
          if (!head_.contains("\r\n\r\n") || response_.isEmpty()) return;
          socket->write(response_);
          socket->disconnectFromHost();
        });
      }
    });
  }
  // The port is the one picked at listen.
  std::string url(const char* pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + pathAndQuery;
  }
  const QByteArray& head() const { return head_; }

 private:
  QTcpServer server_;
  QByteArray response_;
  QByteArray head_;
};

class FetchUrlTextTest : public ::testing::Test {
 protected:
  FetchUrlTextTest() : previousLimit_(fetchTimeLimit()) {
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    setFetchTimeLimit(1500);
  }
  ~FetchUrlTextTest() override { setFetchTimeLimit(previousLimit_); }
  const int previousLimit_;
};

}  // namespace

TEST_F(FetchUrlTextTest, ReadsWhateverAnswersUpToTheFirstNul) {
  // A body of 300000 bytes sent with no Content-Length must be read until the server closes.
  const QByteArray big(300000, 'x');
  struct Case {
    const char* name;
    QByteArray response;
    std::string text;
  };
  const Case cases[] = {
      {"no length, body until the connection closes",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, big.toStdString()},
      {"text ends at the first NUL",
       QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc\0defgh", 48), "abc"},
      {"an error page is a body like any other",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing", "missing"},
      {"GBK bytes pass unchanged", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\xc4\xe3\xba\xc3",
       "\xc4\xe3\xba\xc3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server(c.response);
    const FetchedPage page = FetchPage(server.url("/index.php?url=a.com"));
    // answered is true for any reply, a 404 included.
    EXPECT_TRUE(page.answered);
    EXPECT_EQ(page.text, c.text);
    // The request line shows the path and query sent exactly as given.
    EXPECT_TRUE(server.head().startsWith("GET /index.php?url=a.com HTTP/1.1\r\n"));
  }
}

TEST_F(FetchUrlTextTest, SendsNoAgentName) {
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_EQ(FetchUrlText(server.url("/")), "ok");
  // Passes if there is no User-Agent line or if that line carries no value; mid(11) skips the 11
  // characters of "user-agent:".
  for (const QByteArray& line : server.head().split('\n')) {
    if (line.toLower().startsWith("user-agent:")) {
      EXPECT_EQ(line.mid(11).trimmed(), QByteArray());
    }
  }
}

TEST_F(FetchUrlTextTest, AnAddressThatDoesNotAnswerGivesEmptyTextWithinTheLimit) {
  // Three ways of getting no answer. A server that reads but never replies leaves only the time
  // limit to end the fetch. A port that was free a moment ago now refuses the connection. The
  // third is text that is no URL.
  RawServer silent{QByteArray()};
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  // The port is noted while listening and then closed, so nothing listens on it.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
  closed.close();
  for (const std::string& url : {silent.url("/"), refused, std::string("not an address")}) {
    SCOPED_TRACE(url);
    QElapsedTimer timer;
    timer.start();
    const FetchedPage page = FetchPage(url);
    EXPECT_FALSE(page.answered);
    EXPECT_EQ(page.text, "");
    // Each fetch must end within 5000 ms, while the limit set in the fixture is 1500.
    EXPECT_LT(timer.elapsed(), 5000);
  }
}
