#pragma once
// A PostgreSQL server of the tests' own, from the Debian packages: made by initdb in a temporary
// folder, run as an unprivileged user (nobody when the tests run as root), listening on
// 127.0.0.1 only, on a free port, with trust for local connections (no password anywhere). It is
// started on first use and stopped when the test program ends.
#include <QString>

namespace tandor::testing {

class PostgresServer {
 public:
  // The one server of this test program, started on first call; nullptr when the server's
  // programs are not installed (why() says so), so a test can skip with that message.
  static PostgresServer* instance();
  static QString why();

  // A new empty database on the server; its address postgresql://tandor@127.0.0.1:PORT/NAME.
  QString createDatabase();
  int port() const { return port_; }
  // psql's program path, for the benchmarks that compare against it.
  QString psql() const;
  QString binDir() const { return bin_; }

  ~PostgresServer();

 private:
  PostgresServer() = default;
  bool start();
  void stop();

  QString bin_;
  QString root_;  // the temporary folder
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace tandor::testing
