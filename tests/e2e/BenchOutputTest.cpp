// What a benchmark program prints: its figures alone, whatever the browser engine of its child
// processes writes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

using namespace ::testing;

// The probe runs with its output and error streams merged, so a line the browser engine writes on
// either stream fails the one-line check below; the offscreen platform and the disabled sandbox
// let it start without a display.
TEST(BenchOutput, FiguresStandAlone) {
  // TANDOR_BENCH_PROBE picks the probe when it is set and not empty; otherwise the probe is taken
  // from the tests folder beside the build's runtime directory.
  const QString fromEnv = qEnvironmentVariable("TANDOR_BENCH_PROBE");
  const QString probe =
      fromEnv.isEmpty() ? QStringLiteral(TANDOR_RUNTIME_DIR "/../tests/bench_probe") : fromEnv;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(probe, {});
  ASSERT_TRUE(program.waitForFinished(90000));
  const QString output = QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
  const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
  // Empty lines are dropped by the split, so only the figure line itself may remain.
  ASSERT_EQ(lines.size(), 1) << output.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("probe page load"))) << output.toStdString();
}
