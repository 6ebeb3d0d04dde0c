// The program installed as a Linux program: `cmake --install` into a scratch prefix, run with a
// scratch home, and the Debian package that CPack makes of the same layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "tests/support/GuiTestMain.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor::testing;

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 120000) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProgramRun result;
  if (!process.waitForStarted(10000) || !process.waitForFinished(timeoutMs)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The number of rows of a table in a database file, through a connection of the test's own.
int rowCount(const QString& databasePath, const QString& table) {
  int count = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "install-test");
    db.setDatabaseName(databasePath);
    if (db.open()) {
      QSqlQuery query("select count(*) from " + table, db);
      if (query.next()) count = query.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase("install-test");
  return count;
}

}  // namespace

TEST(InstallTest, InstalledProgramKeepsItsDataInTheUsersDataFolder) {
  QTemporaryDir scratch;
  const QString prefix = scratch.filePath("prefix");
  const QString home = scratch.filePath("home");
  ASSERT_TRUE(QDir().mkpath(home));
  const ProgramRun installed =
      runProgram("cmake", {"--install", TANDOR_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();

  const QDir root(prefix);
  for (const char* path :
       {"bin/tandor", "lib/tandor/tandor", "lib/tandor/installed", "lib/tandor/data/data.mdb",
        "lib/tandor/Img/showdata.js", "lib/tandor/CSS/showdata.css", "lib/tandor/PR/10.jpg",
        "lib/tandor/img/seicon_baidu.gif", "share/applications/tandor.desktop",
        "share/icons/hicolor/scalable/apps/tandor.svg", "lib/systemd/user/tandor-rank.service",
        "lib/systemd/user/tandor-rank.timer", "share/doc/tandor/README.md"})
    EXPECT_TRUE(QFileInfo::exists(root.filePath(path))) << path;
  EXPECT_EQ(QFileInfo(root.filePath("bin/tandor")).symLinkTarget(),
            QFileInfo(root.filePath("lib/tandor/tandor")).absoluteFilePath());
  EXPECT_TRUE(readText(root.filePath("lib/systemd/user/tandor-rank.service"))
                  .contains("ExecStart=" + prefix + "/bin/tandor rank --all\n"));
  EXPECT_TRUE(readText(root.filePath("lib/systemd/user/tandor-rank.timer"))
                  .contains("WantedBy=timers.target"));

  const ProgramRun validated =
      runProgram("desktop-file-validate", {root.filePath("share/applications/tandor.desktop")});
  EXPECT_EQ(validated.exitCode, 0);
  EXPECT_EQ(validated.out + validated.err, QString());
  const QString entry = readText(root.filePath("share/applications/tandor.desktop"));
  EXPECT_TRUE(entry.contains("\nName=Tandor\n"));
  EXPECT_TRUE(entry.contains("\nName[zh_CN]="));

  // Run as a user would: a home of its own, the default data folder, the fixture web.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.remove("XDG_DATA_HOME");
  env.remove("QT_QPA_PLATFORM");
  env.insert("http_proxy", fixtureWeb().proxyAddress());
  const QString program = root.filePath("bin/tandor");
  const QString dataDir = home + "/.local/share/Tandor";
  ProgramRun run = runProgram(program, {"--where"}, env);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, dataDir + "\n");
  EXPECT_FALSE(QFileInfo::exists(dataDir));

  run = runProgram(program, {"sites", "add", "www.installed.com"}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  for (const char* path :
       {"data/data.mdb", "Html", "Img/showdata.js", "CSS/showdata.css", "img/seicon_google.gif"})
    EXPECT_TRUE(QFileInfo::exists(dataDir + "/" + path)) << path;

  serveBaiduPages("installed", {baiduResultPage(0, otherHosts(2) << "www.installed.com")});
  run = runProgram(program,
                   {"rank", "www.installed.com", "--keywords", "installed", "--engines", "baidu",
                    "--pages", "1", "--pause", "0"},
                   env);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(rowCount(dataDir + "/data/data.mdb", "Web_Info"), 1);
  EXPECT_EQ(rowCount(dataDir + "/data/data.mdb", "Key_BDResults"), 1);
  EXPECT_EQ(rowCount(dataDir + "/data/data.mdb", "KeyWord_Info"), 1);
  // The delivered database stays as delivered.
  EXPECT_EQ(rowCount(root.filePath("lib/tandor/data/data.mdb"), "Web_Info"), 0);
}

TEST(InstallTest, DebianPackageHoldsTheLayoutAndDependsOnDebiansQt) {
  QTemporaryDir scratch;
  const ProgramRun packed =
      runProgram("cpack", {"--config", TANDOR_BUILD_DIR "/CPackConfig.cmake", "-B", scratch.path()},
                 QProcessEnvironment::systemEnvironment(), 300000);
  ASSERT_EQ(packed.exitCode, 0) << packed.out.toStdString() << packed.err.toStdString();
  const QStringList packages = QDir(scratch.path()).entryList({"*.deb"}, QDir::Files);
  ASSERT_EQ(packages.size(), 1);
  EXPECT_TRUE(packages[0].startsWith("tandor_1.6_")) << packages[0].toStdString();
  const QString deb = QDir(scratch.path()).filePath(packages[0]);

  EXPECT_EQ(runProgram("dpkg-deb", {"-f", deb, "Package"}).out, "tandor\n");
  const QString depends = runProgram("dpkg-deb", {"-f", deb, "Depends"}).out;
  for (const char* package :
       {"libqt6core6", "libqt6widgets6", "libqt6sql6-sqlite", "libqt6webenginewidgets6",
        "libqt6webenginecore6-bin", "libqt6charts6", "libqt6network6"})
    EXPECT_TRUE(depends.contains(QString(package) + " (>= 6.4)")) << package;

  const QString contents = runProgram("dpkg-deb", {"-c", deb}).out;
  for (const char* path :
       {"./usr/lib/tandor/tandor", "./usr/bin/tandor -> ../lib/tandor/tandor",
        "./usr/lib/tandor/installed", "./usr/lib/tandor/data/data.mdb", "./usr/lib/tandor/PR/0.jpg",
        "./usr/share/applications/tandor.desktop",
        "./usr/share/icons/hicolor/scalable/apps/tandor.svg",
        "./usr/lib/systemd/user/tandor-rank.service", "./usr/lib/systemd/user/tandor-rank.timer"})
    EXPECT_TRUE(contents.contains(path)) << path;
  EXPECT_FALSE(contents.contains("_CPack_Packages"));

  const QString unpacked = scratch.filePath("unpacked");
  ASSERT_EQ(runProgram("dpkg-deb", {"-x", deb, unpacked}).exitCode, 0);
  EXPECT_TRUE(readText(unpacked + "/usr/lib/systemd/user/tandor-rank.service")
                  .contains("ExecStart=/usr/bin/tandor rank --all\n"));
}
