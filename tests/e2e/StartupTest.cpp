// The real executable, started beside a fresh copy of the delivered database, with the fixture
// web as its proxy: offscreen, and on a virtual X display for what the window system shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"

using namespace tandor::testing;

namespace {

QString executable() {
  const QString fromEnv = qEnvironmentVariable("TANDOR_EXE");
  return fromEnv.isEmpty() ? QStringLiteral(TANDOR_RUNTIME_DIR "/tandor") : fromEnv;
}

}  // namespace

TEST(Startup, ShowsMainWindowLoadsHomePageCreatesOverviewTableAndClosesCleanly) {
  ScratchInstall install(false);
  const QString exe = install.dir() + "/tandor";
  ASSERT_TRUE(QFile::copy(executable(), exe));
  fixtureWeb().clearRequests();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TANDOR_AUTOMATION"), QStringLiteral("1"));
  env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(exe, {});
  ASSERT_TRUE(program.waitForStarted(10000));

  QString output;
  auto sawLine = [&](const QString& prefix) {
    return waitUntil(
        [&] {
          output += QString::fromUtf8(program.readAllStandardOutput());
          return output.contains(QLatin1Char('\n') + prefix) || output.startsWith(prefix);
        },
        30000);
  };
  ASSERT_TRUE(sawLine(QStringLiteral("shown TandorV1.6"))) << output.toStdString();
  ASSERT_TRUE(sawLine(QStringLiteral("home-loaded http://www.orvell.com/softnew/news.htm")))
      << output.toStdString();
  EXPECT_TRUE(fixtureWeb().requests().contains(QStringLiteral("www.orvell.com/softnew/news.htm")));

  program.write("close\n");
  ASSERT_TRUE(program.waitForFinished(20000)) << output.toStdString();
  output += QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("Release of profile requested")))
      << errors.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("closed 0")));
  EXPECT_TRUE(
      install.tableSql(QStringLiteral("ZongHeChaXun")).contains(QStringLiteral("VARCHAR(20)")));
}

TEST(Startup, MissingDatabaseStopsStartUp) {
  ScratchInstall install(false);
  const QString exe = install.dir() + "/tandor";
  ASSERT_TRUE(QFile::copy(executable(), exe));
  QFile::remove(install.databasePath());
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TANDOR_AUTOMATION"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.start(exe, {});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_FALSE(
      QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("shown")));
  EXPECT_FALSE(QFile::exists(install.databasePath()));
}

namespace {

// A virtual X display of its own for one test, on a display number the server picks.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    server_.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QByteArray output;
    waitUntil(
        [&] {
          output += server_.readAllStandardOutput();
          return output.contains('\n') || server_.state() == QProcess::NotRunning;
        },
        10000);
    if (output.contains('\n')) name_ = QLatin1Char(':') + QString::fromLatin1(output.trimmed());
  }
  ~VirtualDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
  }
  QString name() const { return name_; }

  // The names of the windows on the display, as the X server holds them.
  QStringList windowNames() const {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("xwininfo"), {"-display", name_, "-root", "-tree"});
    info.waitForFinished(10000);
    QStringList names;
    static const QRegularExpression named(QStringLiteral(R"re(^\s*0x[0-9a-f]+ "(.*)": \()re"));
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch match = named.match(line);
      if (match.hasMatch()) names << match.captured(1);
    }
    return names;
  }

 private:
  QProcess server_;
  QString name_;
};

}  // namespace

TEST(Startup, WindowTitlesOnX11AreTheCaptionsAlone) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
  ScratchInstall install(false);
  const QString exe = install.dir() + "/tandor";
  ASSERT_TRUE(QFile::copy(executable(), exe));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TANDOR_AUTOMATION"), QStringLiteral("1"));
  env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), display.name());
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.start(exe, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString output;
  ASSERT_TRUE(waitUntil(
      [&] {
        output += QString::fromUtf8(program.readAllStandardOutput());
        return output.contains(QStringLiteral("home-loaded"));
      },
      30000))
      << output.toStdString();

  program.write("menu SEO1\n");  // the about box, shown modally
  QStringList names;
  const bool aboutShown = waitUntil(
      [&] {
        names = display.windowNames();
        return std::any_of(names.begin(), names.end(),
                           [](const QString& name) { return name.startsWith(u"关于"); });
      },
      15000);
  program.write("close\n");
  if (!program.waitForFinished(20000)) program.kill();

  ASSERT_TRUE(aboutShown) << names.join(u'|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("关于"))) << names.join(u'|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("TandorV1.6"))) << names.join(u'|').toStdString();
  for (const QString& name : names) EXPECT_FALSE(name.contains(u'—')) << name.toStdString();
}
