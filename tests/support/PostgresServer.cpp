/*
 * Runs one throwaway PostgreSQL server for the whole test program and hands out databases on it.
 * instance() creates and starts the server once. start() finds the newest installed server
 * programs and checks for Qt's driver, then runs initdb into a fresh temporary folder and launches
 * pg_ctl on a free port, with up to five tries. createDatabase() connects through one reused admin
 * connection and creates a numbered database. The destructor stops the server and deletes the
 * folder.
 */
#include "tests/support/PostgresServer.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <stdexcept>

namespace tandor::testing {
namespace {

// A function-local static, made on first use; start() stores why it gave up and why() reads it.
QString& Reason() {
  static QString reason;
  return reason;
}

// The newest installed server version's programs, or empty.
QString ServerBinDir() {
  const QDir versions(QStringLiteral("/usr/lib/postgresql"));
  QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // Names sort by number, so "9", "12", "16" order as 9, 12, 16 rather than as text, and the
  // reverse walk tries 16 first; a non-numeric name counts as 0.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    const QString bin = versions.filePath(*name + QStringLiteral("/bin"));
    if (QFile::exists(bin + QStringLiteral("/initdb")) &&
        QFile::exists(bin + QStringLiteral("/pg_ctl")))
      return bin;
  }
  return {};
}

// The probe closes when it leaves scope, so the port is only known free at the moment of asking;
// start() therefore tries a new port when pg_ctl fails.
int FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// Runs a server program, as nobody when this process is root (the server refuses root).
bool RunAsServerUser(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (geteuid() == 0) {
    process.start(
        QStringLiteral("runuser"),
        QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} +
            arguments);
  } else {
    process.start(program, arguments);
  }
  // Waits up to two minutes; a program still running then, a crash, or a non-zero exit code all
  // count as failure.
  const bool ended = process.waitForFinished(120000);
  if (output) *output = QString::fromLocal8Bit(process.readAll());
  return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// tried is set before start() runs, so creation happens at most once: if start() returns false or
// throws, every later call returns nullptr.
PostgresServer* PostgresServer::instance() {
  static std::unique_ptr<PostgresServer> server;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<PostgresServer> candidate(new PostgresServer());
    if (candidate->start()) server = std::move(candidate);
  }
  return server.get();
}

QString PostgresServer::why() { return Reason(); }

bool PostgresServer::start() {
  bin_ = ServerBinDir();
  if (bin_.isEmpty()) {
    Reason() = QStringLiteral(
        "PostgreSQL server programs are not installed (/usr/lib/postgresql/*/bin/initdb); "
        "scripts/common.sh installs the package postgresql");
    return false;
  }
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
    Reason() = QStringLiteral("Qt's PostgreSQL driver is not installed (libqt6sql6-psql)");
    return false;
  }
  // The folder name takes 12 characters of a fresh UUID, so separate test programs get separate
  // folders.
  root_ = QDir::temp().filePath(QStringLiteral("tandor-pg-") +
                                QUuid::createUuid().toString(QUuid::Id128).left(12));
  // The folder is the server user's to fill; the data folder inside it is made by initdb.
  if (!QDir().mkpath(root_) || !QFile::setPermissions(root_, QFileDevice::Permissions(0x7777))) {
    throw std::runtime_error("cannot make the server's folder");
  }
  const QString data = root_ + QStringLiteral("/data");
  QString output;
  // initdb makes the superuser tandor with trust authentication, which lets createDatabase connect
  // without a password; --no-sync skips flushing to disk.
  if (!RunAsServerUser(
          bin_ + QStringLiteral("/initdb"),
          {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("tandor"),
           QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
           QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
          &output)) {
    throw std::runtime_error("initdb failed: " + output.toStdString());
  }
  // Each try picks a new free port, and pg_ctl -w waits up to 60 seconds for the server to start;
  // the loop ends at the first success or after five tries.
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = FreePort();
    const QString settings =
        QStringLiteral(
            "-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 "
            "-c fsync=off -c max_connections=40")
            .arg(port_)
            .arg(root_);
    running_ = RunAsServerUser(
        bin_ + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), data, QStringLiteral("-l"), root_ + QStringLiteral("/server.log"),
         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
         settings, QStringLiteral("start")},
        &output);
  }
  if (!running_) throw std::runtime_error("the test server did not start: " + output.toStdString());
  return true;
}

void PostgresServer::stop() {
  // running_ is cleared afterwards, so a second stop() does nothing; "immediate" mode ends the
  // server without a clean shutdown.
  if (!running_) return;
  RunAsServerUser(bin_ + QStringLiteral("/pg_ctl"),
                  {QStringLiteral("-D"), root_ + QStringLiteral("/data"), QStringLiteral("-m"),
                   QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                  nullptr);
  running_ = false;
}

PostgresServer::~PostgresServer() {
  stop();
  if (!root_.isEmpty()) QDir(root_).removeRecursively();
}

QString PostgresServer::createDatabase() {
  // Numbers start at 1 in each program, so the second call in process 4321 makes tandor_4321_2.
  const QString name = QStringLiteral("tandor_%1_%2").arg(getpid()).arg(++databases_);
  const QString connection = QStringLiteral("tandor_test_admin");
  {
    // The admin connection is kept under a fixed name and reused by later calls; the inner block
    // ends this handle before the function returns.
    QSqlDatabase admin = QSqlDatabase::contains(connection)
                             ? QSqlDatabase::database(connection)
                             : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    admin.setHostName(QStringLiteral("127.0.0.1"));
    admin.setPort(port_);
    admin.setUserName(QStringLiteral("tandor"));
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (!admin.isOpen() && !admin.open()) {
      throw std::runtime_error("cannot reach the test server: " +
                               admin.lastError().text().toStdString());
    }
    QSqlQuery create(admin);
    if (!create.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
      throw std::runtime_error("cannot create a database: " +
                               create.lastError().text().toStdString());
    }
  }
  return QStringLiteral("postgresql://tandor@127.0.0.1:%1/%2").arg(port_).arg(name);
}

QString PostgresServer::psql() const { return QStringLiteral("/usr/bin/psql"); }

}  // namespace tandor::testing
