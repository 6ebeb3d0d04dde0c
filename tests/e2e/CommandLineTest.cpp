// The command line end to end: the real executable against the fixture web and a scratch
// database, compared with what the rank query page and the overview page store for the same query.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

#include "overview/PendingOverview.h"
#include "overview/ui/OverviewPage.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "ranking/RankRules.h"
#include "ranking/ui/RankQueryPage.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

QString executable() {
  const QString fromEnv = qEnvironmentVariable("TANDOR_EXE");
  return fromEnv.isEmpty() ? QStringLiteral(TANDOR_RUNTIME_DIR "/tandor") : fromEnv;
}

struct CommandRun {
  int exitCode = -1;
  QStringList out;  // lines of standard output
  QString err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  ScratchInstall install{false};

  void SetUp() override {
    install.exec(
        "insert into Web_Info (Web_Name, Web_Url) values ('one', 'www.one.com'), "
        "('two', 'www.two.com')");
    install.exec(
        "insert into KeyWord_Info (Web, KeyWord, Baidu, Google, BeginPage, EndPage) "
        "values ('www.one.com', 'seo|tools', 1, 0, '1', '3'), "
        "('www.one.com', 'later', 1, 1, '1', '9'), "
        "('www.two.com', 'seo', 0, 1, '1', '2')");
    serveBaiduPages("seo", {baiduResultPage(1, otherHosts(2) << "www.one.com")});
    serveBaiduPages("tools",
                    {baiduResultPage(0, otherHosts(10)), baiduResultPage(0, otherHosts(10, 11), 11),
                     baiduResultPage(0, otherHosts(10, 21), 21)});
    serveGooglePages("seo", {googleFirstPage(otherHosts(3) << "www.two.com")});
  }

  CommandRun run(QStringList args, const QStringList& unset = {}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset) env.remove(name);
    env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the command line chooses it itself
    program.setProcessEnvironment(env);
    args << QStringLiteral("--database") << install.databasePath() << QStringLiteral("--pause")
         << QStringLiteral("0");
    program.start(executable(), args);
    CommandRun result;
    if (!program.waitForStarted(10000) || !program.waitForFinished(120000)) return result;
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    result.out = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(program.readAllStandardError());
    return result;
  }

  QList<QStringList> baiduRows() const {
    return install.rows(
        "select Web, KeyText, BaiduResults, BaiPage, BaiduDate from Key_BDResults "
        "order by ID");
  }
  QList<QStringList> googleRows() const {
    return install.rows(
        "select Web, KeyText, GoogleResults, GooglePage from Key_GGResults "
        "order by ID");
  }
};

const char* const kRankHeader = "网站\t搜索引擎\t关键字\t排名\t页数\t百度快照";

}  // namespace

TEST_F(CommandLineTest, RankUsesTheSitesStoredSettingsAndSavesLikeThePage) {
  const CommandRun result = run({"rank", "www.one.com", "--verbose"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // Every walker and pane let go of its browser page before the profile went (the engine says
  // so on standard error, which shows its lines with --verbose).
  EXPECT_FALSE(result.err.contains("Release of profile requested")) << result.err.toStdString();
  EXPECT_EQ(result.out.value(0), QString::fromUtf8(kRankHeader));
  QStringList rows = result.out.mid(1);
  rows.sort();  // walks end in any order
  EXPECT_EQ(rows,
            (QStringList{"www.one.com\t百度\tseo\t搜索排名为4(推广1 - 自然3)\t第1页\t2008-5-4 ",
                         "www.one.com\t百度\ttools\t在1-3页中未查询到结果\t--\t--"}));
  // The first stored settings row counts: three pages, Baidu only; a new settings row is added.
  EXPECT_EQ(
      install.rows("select KeyWord, Baidu, Google, EndPage from KeyWord_Info order by ID").value(3),
      (QStringList{"seo|tools", "1", "0", "3"}));
  QList<QStringList> stored = baiduRows();
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (QList<QStringList>{
                        {"www.one.com", "seo", "搜索排名为4(推广1 - 自然3)", "第1页", "2008-5-4 "},
                        {"www.one.com", "tools", "在1-3页中未查询到结果", "--", "--"}}));
  EXPECT_TRUE(googleRows().isEmpty());

  // The rank page stores the same rows for the same query.
  ScratchInstall pageInstall;
  TFrame_guanjianzichaxun page(nullptr);
  page.sComboBox1->setEditText("www.one.com");
  page.sEdit1->setText("seo|tools");
  page.CheckBox1->setChecked(true);
  page.sComboBox3->setEditText("3");
  page.sBitBtn1Click();
  ASSERT_TRUE(waitUntil([&] { return page.ListView1->topLevelItemCount() == 2; }));
  page.sSpeedButton1Click();
  QList<QStringList> fromPage = pageInstall.rows(
      "select Web, KeyText, BaiduResults, BaiPage, BaiduDate from Key_BDResults order by ID");
  std::sort(fromPage.begin(), fromPage.end());
  EXPECT_EQ(fromPage, stored);
}

TEST_F(CommandLineTest, OptionsOverrideTheStoredSettingsAndAllRunsEverySite) {
  CommandRun result = run(
      {"rank", "www.two.com", "--keywords", "seo", "--engines", "baidu,google", "--pages", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out.size(), 3);
  EXPECT_TRUE(result.out.contains("www.two.com\t谷歌\tseo\t第4位\t第1页\t"));
  EXPECT_TRUE(result.out.contains("www.two.com\t百度\tseo\t在1-1页中未查询到结果\t--\t--"));

  install.exec("delete from Key_GGResults");
  result = run({"rank", "--all"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out.size(), 4);  // header, two rows of www.one.com, one of www.two.com
  EXPECT_EQ(googleRows(), (QList<QStringList>{{"www.two.com", "seo", "第4位", "第1页"}}));
  EXPECT_EQ(run({"sites"}).out, (QStringList{"www.one.com", "www.two.com"}));
}

TEST_F(CommandLineTest, ResultPageThatNeverAnswersIsReportedNotSavedAndExitsOne) {
  fixtureWeb().neverAnswer(fromGbk(BaiduResultAddress("tools", 1)));
  const CommandRun result = run({"rank", "www.one.com", "--timeout", "1"});
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  EXPECT_TRUE(result.out.contains("www.one.com\t百度\ttools\t第2页无法打开\t--\t--"));
  EXPECT_TRUE(result.err.contains("百度关键字查询未完成：第2页无法打开！"));
  EXPECT_EQ(baiduRows().size(), 1);  // the seo row only
  EXPECT_EQ(baiduRows().value(0).value(1), QStringLiteral("seo"));
}

TEST_F(CommandLineTest, BadUsageExitsTwoWithTheUsageText) {
  const QList<QStringList> cases = {{"rank"},
                                    {"rank", "www.one.com", "--bogus"},
                                    {"rank", "www.one.com", "--pages", "0"},
                                    {"rank", "www.one.com", "--engines", "yahoo"},
                                    {"overview", "www.one.com", "--keywords", "x"},
                                    {"fly"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CommandRun result = run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("Usage:"));
    EXPECT_TRUE(result.out.isEmpty());
  }
  EXPECT_TRUE(baiduRows().isEmpty());
}

TEST_F(CommandLineTest, OverviewWritesTheSameDayRowAsThePage) {
  const QString site = QStringLiteral("www.overview-cli.com");
  ServeOverviewPages(fixtureWeb(), site);
  const CommandRun result = run({"overview", site});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  ASSERT_EQ(result.out.size(), 2);
  EXPECT_EQ(result.out[1], site +
                               "\t5\t12K 2008-5-1\t第12,345位\t12,300篇\t1,230篇\t4,560篇\t321篇\t"
                               "1,020篇\t789篇\t15-1-2003");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00";
  EXPECT_EQ(install.rows("select Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
                         "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate "
                         "from ZongHeChaXun"),
            (QList<QStringList>{{site, "5", "12K 2008-5-1", "第12,345位", "12,300篇", "1,230篇",
                                 "4,560篇", "321篇", "1,020篇", "789篇", today}}));
}

// cron mails what a run writes on standard error: only the program's own lines go there, one per
// walk, unless --verbose asks for the engine's and Qt's as well.
TEST_F(CommandLineTest, StandardErrorCarriesOnlyTheProgramsOwnLines) {
  const QStringList unset = {QStringLiteral("XDG_RUNTIME_DIR")};
  const CommandRun quiet = run({"rank", "www.one.com"}, unset);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
  const QStringList lines = quiet.err.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 2) << quiet.err.toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QStringLiteral("www.one.com\t百度\t"))) << line.toStdString();

  const CommandRun verbose = run({"rank", "www.one.com", "--verbose"}, unset);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err.toStdString();
  EXPECT_TRUE(verbose.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << verbose.err.toStdString();
  for (const QString& line : lines) EXPECT_TRUE(verbose.err.contains(line));
}
