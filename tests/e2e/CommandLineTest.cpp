// The command line end to end: the real executable against the fixture web and a scratch
// database, compared with what the rank query page and the overview page store for the same query.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/CsvText.h"
#include "overview/PendingOverview.h"
#include "overview/ui/OverviewPage.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "ranking/RankRules.h"
#include "ranking/ui/RankQueryPage.h"
#include "tests/support/CsvReader.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/SearchFixtures.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// TANDOR_EXE, when set and not empty, overrides the build's runtime directory; the --where test
// compares the printed folder with this path's canonical folder.
QString executable() {
  const QString fromEnv = qEnvironmentVariable("TANDOR_EXE");
  return fromEnv.isEmpty() ? QStringLiteral(TANDOR_RUNTIME_DIR "/tandor") : fromEnv;
}

// Filled by finished(): exitCode stays -1 when the program did not start within 10 s or finish
// within 120 s, and is -2 when it did not exit normally, so neither can pass for exit 0 or the
// usage status 2.
struct CommandRun {
  int exitCode = -1;
  QStringList out;   // lines of standard output
  QByteArray bytes;  // standard output as written
  QString err;
};

// Each test gets a scratch database with two sites and three settings rows, plus the fixture web's
// Baidu and Google result pages for the keywords those settings name.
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
    // The site follows two other hosts on Baidu's first "seo" page; the first test expects the
    // rank text 搜索排名为4(推广1 - 自然3), four with one promoted entry and the site third among the
    // others.
    serveBaiduPages("seo", {baiduResultPage(1, otherHosts(2) << "www.one.com")});
    // Three pages of ten other hosts each, numbered on from 11 and 21, so a walk over pages 1 to 3
    // never finds the site and reports it not found in pages 1-3.
    serveBaiduPages("tools",
                    {baiduResultPage(0, otherHosts(10)), baiduResultPage(0, otherHosts(10, 11), 11),
                     baiduResultPage(0, otherHosts(10, 21), 21)});
    serveGooglePages("seo", {googleFirstPage(otherHosts(3) << "www.two.com")});
  }

  // A run on the scratch database; the variables named are removed from its environment.
  CommandRun run(const QStringList& args, const QStringList& unset = {}) {
    // The list is static so that the static start helpers can read it; it is cleared after the run
    // so that later runs get the full environment again.
    environmentToRemove() = unset;
    CommandRun result = runOn(install.databasePath(), args);
    environmentToRemove().clear();
    return result;
  }

  static QStringList& environmentToRemove() {
    static QStringList names;
    return names;
  }

  // Runs the program with exactly these arguments.
  static CommandRun runAsGiven(const QStringList& args) {
    // No --database and no --pause are added, so the program chooses its own database; the
    // version, help and --where checks use this.
    QProcess program;
    startWith(program, args);
    return finished(program);
  }

  // A run on the given database, without pauses between requests, started through the prefix's
  // program when there is one.
  static void startOn(QProcess& program, const QString& database, QStringList args,
                      const QStringList& prefix = {}) {
    // The database and a zero pause go after the caller's own arguments.
    args << QStringLiteral("--database") << database << QStringLiteral("--pause")
         << QStringLiteral("0");
    startWith(program, args, prefix);
  }

  static void startWith(QProcess& program, const QStringList& args, QStringList prefix = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // http_proxy points the program's requests at the fixture web, so no test reaches the real
    // engines.
    for (const QString& name : environmentToRemove()) env.remove(name);
    env.insert(QStringLiteral("http_proxy"), fixtureWeb().proxyAddress());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the command line chooses it itself
    program.setProcessEnvironment(env);
    // The executable is appended to the prefix and the first entry becomes the program: with no
    // prefix the runner is the executable and gets args alone; with {"setpriv", ..., "--"} the
    // runner is setpriv and gets its options, "--", the executable, then args.
    prefix << executable();
    const QString runner = prefix.takeFirst();
    program.start(runner, prefix + args);
  }
  static CommandRun runOn(const QString& database, const QStringList& args,
                          const QStringList& prefix = {}) {
    QProcess program;
    startOn(program, database, args, prefix);
    return finished(program);
  }
  static CommandRun finished(QProcess& program) {
    CommandRun result;
    // On a start or finish timeout the result keeps exitCode -1 and empty output, and the asserts
    // on it fail with that.
    if (!program.waitForStarted(10000) || !program.waitForFinished(120000)) return result;
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    result.bytes = program.readAllStandardOutput();
    // Lines split on '\n' with empty ones skipped, so a trailing newline adds no line; bytes keeps
    // the raw output for JSON and CSV parsing.
    result.out = QString::fromUtf8(result.bytes).split('\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(program.readAllStandardError());
    return result;
  }

  QList<QStringList> baiduRows() const {
    // Ordered by ID, that is by insertion, so saved rows compare in the order they were written.
    return install.rows(
        "select Web, KeyText, BaiduResults, BaiPage, BaiduDate from Key_BDResults "
        "order by ID");
  }
  QList<QStringList> sites() const {
    return install.rows("select Web_Name, Web_Url from Web_Info order by ID");
  }
  QList<QStringList> googleRows() const {
    return install.rows(
        "select Web, KeyText, GoogleResults, GooglePage from Key_GGResults "
        "order by ID");
  }
};

// The lines of standard error that the program wrote itself (Qt may add warnings of its own).
QStringList programLines(const QString& err) {
  // Keeps only lines that begin with "tandor: ", so warnings Qt or the engine add to standard
  // error do not break the one-line checks.
  return err.split('\n').filter(QRegularExpression("^tandor: "));
}

// The header line of the rank command's text output: seven tab-separated columns, the same fields
// the JSON output names site, engine, keyword, rank, page, baidu_snapshot and ranking_page.
const char* const kRankHeader = "网站\t搜索引擎\t关键字\t排名\t页数\t百度快照\t排名页面";

}  // namespace

TEST_F(CommandLineTest, RankUsesTheSitesStoredSettingsAndSavesLikeThePage) {
  // No --keywords, --engines or --pages is given, so the walks come from the site's first stored
  // settings row.
  const CommandRun result = run({"rank", "www.one.com", "--verbose"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // Every walker and pane let go of its browser page before the profile went (the engine says
  // so on standard error, which shows its lines with --verbose).
  EXPECT_FALSE(result.err.contains("Release of profile requested")) << result.err.toStdString();
  EXPECT_EQ(result.out.value(0), QString::fromUtf8(kRankHeader));
  QStringList rows = result.out.mid(1);
  rows.sort();  // walks end in any order
  // A found row carries the rank, the page, Baidu's snapshot date and the ranking page; a
  // not-found row has "--" for page and snapshot and an empty ranking page.
  EXPECT_EQ(rows,
            (QStringList{"www.one.com\t百度\tseo\t搜索排名为4(推广1 - 自然3)\t第1页\t2008-5-4 \t"
                         "http://www.one.com/",
                         "www.one.com\t百度\ttools\t在1-3页中未查询到结果\t--\t--\t"}));
  // The first stored settings row counts: three pages, Baidu only; a new settings row is added.
  EXPECT_EQ(
      install.rows("select KeyWord, Baidu, Google, EndPage from KeyWord_Info order by ID").value(3),
      (QStringList{"seo|tools", "1", "0", "3"}));
  QList<QStringList> stored = baiduRows();
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (QList<QStringList>{
                        {"www.one.com", "seo", "搜索排名为4(推广1 - 自然3)", "第1页", "2008-5-4 "},
                        {"www.one.com", "tools", "在1-3页中未查询到结果", "--", "--"}}));
  // The stored settings leave Google unchecked, so no Google row is saved.
  EXPECT_TRUE(googleRows().isEmpty());

  // The rank page stores the same rows for the same query.
  ScratchInstall pageInstall;
  // The rank query page gets the same site, keywords and end page on its own scratch install, so
  // both sets of rows can be compared.
  TFrame_guanjianzichaxun page(nullptr);
  page.sComboBox1->setEditText("www.one.com");
  page.sEdit1->setText("seo|tools");
  page.CheckBox1->setChecked(true);
  page.sComboBox3->setEditText("3");
  // sBitBtn1Click starts the page's walks; once both rows are listed, sSpeedButton1Click saves
  // them into the page's database.
  page.sBitBtn1Click();
  ASSERT_TRUE(waitUntil([&] { return page.ListView1->topLevelItemCount() == 2; }));
  page.sSpeedButton1Click();
  QList<QStringList> fromPage = pageInstall.rows(
      "select Web, KeyText, BaiduResults, BaiPage, BaiduDate from Key_BDResults order by ID");
  std::sort(fromPage.begin(), fromPage.end());
  // Both sides are sorted, because walks end in any order on either side.
  EXPECT_EQ(fromPage, stored);
}

TEST_F(CommandLineTest, OptionsOverrideTheStoredSettingsAndAllRunsEverySite) {
  CommandRun result = run(
      {"rank", "www.two.com", "--keywords", "seo", "--engines", "baidu,google", "--pages", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // The header plus one row per engine.
  EXPECT_EQ(result.out.size(), 3);
  EXPECT_TRUE(result.out.contains("www.two.com\t谷歌\tseo\t第4位\t第1页\t\thttp://www.two.com/"));
  EXPECT_TRUE(result.out.contains("www.two.com\t百度\tseo\t在1-1页中未查询到结果\t--\t--\t"));

  // The earlier run's Google row is cleared, so the check after --all sees only what that run
  // saved.
  install.exec("delete from Key_GGResults");
  result = run({"rank", "--all"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out.size(), 4);  // header, two rows of www.one.com, one of www.two.com
  EXPECT_EQ(googleRows(), (QList<QStringList>{{"www.two.com", "seo", "第4位", "第1页"}}));
  // The text form of "sites" prints one address per line with no header.
  EXPECT_EQ(run({"sites"}).out, (QStringList{"www.one.com", "www.two.com"}));
}

TEST_F(CommandLineTest, ResultPageThatNeverAnswersIsReportedNotSavedAndExitsOne) {
  // Baidu's second "tools" result page (index 1, shown as 第2页) never answers; with a one-second
  // timeout that walk ends with a row saying the page could not be opened.
  fixtureWeb().neverAnswer(fromGbk(BaiduResultAddress("tools", 1)));
  const CommandRun result = run({"rank", "www.one.com", "--timeout", "1"});
  // One unanswered walk makes the whole run exit 1, while the other walk's row is still printed
  // and saved.
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  EXPECT_TRUE(result.out.contains("www.one.com\t百度\ttools\t第2页无法打开\t--\t--\t"));
  EXPECT_TRUE(result.err.contains("百度关键字查询未完成：第2页无法打开！"));
  // The unopened "tools" row is printed and reported on standard error but not saved.
  EXPECT_EQ(baiduRows().size(), 1);  // the seo row only
  EXPECT_EQ(baiduRows().value(0).value(1), QStringLiteral("seo"));
}

TEST_F(CommandLineTest, BadUsageExitsTwoWithTheUsageText) {
  // Each case is a usage error: a missing site, an unknown option, command or format, a value out
  // of range or not a number, a misplaced subcommand or argument, or options the command does not
  // take.
  const QList<QStringList> cases = {{"rank"},
                                    {"rank", "www.one.com", "--bogus"},
                                    {"rank", "www.one.com", "--pages", "0"},
                                    {"rank", "www.one.com", "--engines", "yahoo"},
                                    {"overview", "www.one.com", "--keywords", "x"},
                                    {"fly"},
                                    {"rank", "www.one.com", "--format", "xml"},
                                    {"rank", "www.one.com", "--pages=x"},
                                    {"sites", "add"},
                                    {"sites", "list"},
                                    {"sites", "remove", "one", "two"},
                                    {"sites", "--name", "x"},
                                    {"overview", "www.one.com", "--name=x"},
                                    {"settings"},
                                    {"settings", "--all", "--keywords", "x"},
                                    {"--where", "--bogus"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CommandRun result = run(args);
    // Each usage error exits 2 with the usage text on standard error and nothing on standard
    // output.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("Usage:"));
    EXPECT_TRUE(result.out.isEmpty());
  }
  // The refused runs stored no rank row and left both sites in place.
  EXPECT_TRUE(baiduRows().isEmpty());
  EXPECT_EQ(sites().size(), 2);
}

TEST_F(CommandLineTest, VersionHelpAndEachCommandsOwnHelp) {
  CommandRun result = runAsGiven({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // The version line is the only output line.
  EXPECT_EQ(result.out, QStringList{"tandor 1.6"});
  result = runAsGiven({"-h"});
  EXPECT_EQ(result.exitCode, 0);
  // The general help names every command and the global options --where and --format.
  for (const char* command : {"tandor rank SITE", "tandor overview", "tandor sites add",
                              "tandor settings SITE", "--where", "--format"})
    EXPECT_TRUE(result.bytes.contains(command)) << command;
  // A command's own help shows only its options: rank's help has --retry but neither sites' --name
  // nor the sites commands, and sites' help the reverse.
  result = runAsGiven({"rank", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.bytes.contains("--retry"));
  EXPECT_FALSE(result.bytes.contains("--name"));
  EXPECT_FALSE(result.bytes.contains("tandor sites"));
  result = runAsGiven({"sites", "--help"});
  EXPECT_TRUE(result.bytes.contains("--name NAME"));
  EXPECT_FALSE(result.bytes.contains("--retry"));
  // A build folder keeps its data beside the executable.
  result = runAsGiven({"--where"});
  EXPECT_EQ(result.exitCode, 0);
  // --where prints the canonical folder of the executable, since a build folder keeps its data
  // there.
  EXPECT_EQ(result.out, QStringList{QFileInfo(executable()).canonicalPath()});
}

// Adding and removing a site from the command line follows the site manager's rules; a refusal
// is one line naming the reason, exit status 2, nothing changed.
TEST_F(CommandLineTest, SitesAddAndRemoveFollowTheSiteManagersRules) {
  install.exec(
      "insert into Key_BDResults (Web, KeyText, BaiduResults, BaiPage, SDate, BaiDuDate) "
      "values ('www.new.com', 'k', '第1位', '第1页', '2008-05-01 00:00:00', '--')");
  CommandRun result = run({"sites", "add", "  HTTP://WWW.New.com ", "--name=  New  "});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, (QStringList{"网站名称\t网站域名", "New\twww.new.com"}));
  const QList<QStringList> three = {
      {"one", "www.one.com"}, {"two", "www.two.com"}, {"New", "www.new.com"}};
  EXPECT_EQ(sites(), three);

  // Refused in turn: a name equal to New apart from letter case and spaces, an empty name, an
  // address that is empty once the scheme and spaces are gone, and removing a site that does not
  // exist.
  const QList<std::pair<QStringList, QString>> refusals = {
      {{"sites", "add", "www.other.com", "--name", "NEW "}, "对不起，该站点已存在！"},
      {{"sites", "add", "www.other.com", "--name", ""}, "对不起，网站名称不能为空！"},
      {{"sites", "add", " http:// ", "--name", "other"}, "对不起，网站域名不能为空！"},
      {{"sites", "remove", "www.none.com"}, "没有这个网站: www.none.com"}};
  for (const auto& [args, reason] : refusals) {
    SCOPED_TRACE(args.join(' ').toStdString());
    result = run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    // A refusal is exactly one of the program's own error lines: "tandor: " and the reason.
    EXPECT_EQ(programLines(result.err), QStringList{"tandor: " + reason});
    EXPECT_EQ(sites(), three);
  }

  // By address, then by name whatever its letter case; the history stays.
  result = run({"sites", "remove", "WWW.NEW.COM"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, (QStringList{"网站名称\t网站域名", "New\twww.new.com"}));
  // "TWO" matches the site named two; in JSON the removed site is printed as an array of one
  // object with name and address.
  result = run({"sites", "remove", "TWO", "--format", "json"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(result.bytes).array(),
            (QJsonArray{QJsonObject{{"name", "two"}, {"address", "www.two.com"}}}));
  EXPECT_EQ(sites(), (QList<QStringList>{{"one", "www.one.com"}}));
  EXPECT_EQ(baiduRows().size(), 1);
}

// Settings are stored after the rank page's checks, as the page stores them when a query starts,
// and printed as the rank command would use them.
TEST_F(CommandLineTest, SettingsAreStoredAsTheRankPageStoresThem) {
  install.exec(
      "insert into KeyWord_Info (Web, KeyWord, Baidu, Google, BeginPage, EndPage) "
      "values ('www.four.com', 'x', 1, 0, '3', '9')");
  const QString settingsRows =
      "select Web, KeyWord, Baidu, Google, BeginPage, EndPage from KeyWord_Info order by ID";
  const QList<QStringList> before = install.rows(settingsRows);
  // Each refusal is one of the page's checks: no keywords, no engine chosen, or a page range that
  // ends before it begins.
  const QList<std::pair<QStringList, QString>> refusals = {
      {{"settings", "www.three.com", "--engines", "baidu"}, "友情提示：关键字信息不能为空！"},
      {{"settings", "www.three.com", "--keywords", "seo"}, "友情提示：您至少要选择一个搜索引擎！"},
      {{"settings", "www.four.com", "--pages", "2"}, "友情提示：页数范围输入的不正确！"}};
  for (const auto& [args, reason] : refusals) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CommandRun result = run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(programLines(result.err), QStringList{"tandor: " + reason});
  }
  // No refused settings run stored or changed a row.
  EXPECT_EQ(install.rows(settingsRows), before);

  CommandRun result =
      run({"settings", "www.three.com", "--keywords=seo", "--engines=google,baidu", "--pages=1"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // The printed row lists the engines as baidu,google whatever order they were given in, then
  // begin and end page.
  EXPECT_EQ(result.out.value(1), QStringLiteral("www.three.com\tseo\tbaidu,google\t1\t1"));
  EXPECT_EQ(install.rows(settingsRows).size(), before.size() + 1);
  const QStringList stored = install.rows(settingsRows).last();
  // The new row stores both engine flags as 1 and pages 1 to 1.
  EXPECT_EQ(stored, (QStringList{"www.three.com", "seo", "1", "1", "1", "1"}));

  // What the rank command would use: the first stored row, options aside.
  result = run({"settings", "www.one.com"});
  EXPECT_EQ(result.exitCode, 0);
  // The printout shows the site's first stored row; the engine flags 1 and 0 appear as "baidu".
  EXPECT_EQ(result.out, (QStringList{"网站\t关键字\t搜索引擎\t起始页\t结束页",
                                     "www.one.com\tseo|tools\tbaidu\t1\t3"}));

  // The rank page stores the same row for the same settings.
  ScratchInstall pageInstall;
  TFrame_guanjianzichaxun page(nullptr);
  page.sComboBox1->setEditText("www.three.com");
  page.sEdit1->setText("seo");
  page.CheckBox1->setChecked(true);
  page.CheckBox2->setChecked(true);
  page.sComboBox3->setEditText("1");
  page.sBitBtn1Click();
  // The start button is enabled again once the page's query has ended; the settings row was stored
  // when the query started, so it can be read now.
  ASSERT_TRUE(waitUntil([&] { return page.sBitBtn1->isEnabled(); }));
  EXPECT_EQ(pageInstall.rows(settingsRows), QList<QStringList>{stored});
}

// Each command's rows read back as JSON and as CSV, the way the history windows write CSV.
TEST_F(CommandLineTest, JsonAndCsvOutputsReadBack) {
  // A name holding a comma and double quotes, so the CSV writer must quote and double them.
  install.exec("insert into Web_Info (Web_Name, Web_Url) values ('a, \"b\"', 'www.ab.com')");
  CommandRun result = run({"sites", "--format", "csv"});
  ASSERT_EQ(result.exitCode, 0);
  std::optional<CsvFile> csv = ReadCsv(result.bytes);
  ASSERT_TRUE(csv);
  // The CSV output starts with a byte order mark.
  EXPECT_TRUE(csv->byteOrderMark);
  EXPECT_EQ(csv->records, (QList<QStringList>{{"网站名称", "网站域名"},
                                              {"one", "www.one.com"},
                                              {"two", "www.two.com"},
                                              {"a, \"b\"", "www.ab.com"}}));
  // The output bytes equal what CsvDocument writes for the same records, the writer the history
  // windows use.
  EXPECT_EQ(result.bytes, CsvDocument(csv->records));

  result = run({"sites", "--format=json"});
  QJsonParseError error;
  QJsonDocument json = QJsonDocument::fromJson(result.bytes, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << result.bytes.toStdString();
  EXPECT_EQ(json.array().size(), 3);
  // The third site's name comes back with its comma and quotes intact.
  EXPECT_EQ(json.array().at(2).toObject(),
            (QJsonObject{{"name", "a, \"b\""}, {"address", "www.ab.com"}}));

  // Each rank row becomes one JSON object with seven keys; Google rows have an empty
  // baidu_snapshot.
  result = run({"rank", "www.two.com", "--format", "json"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  json = QJsonDocument::fromJson(result.bytes, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << result.bytes.toStdString();
  EXPECT_EQ(json.array(), (QJsonArray{QJsonObject{{"site", "www.two.com"},
                                                  {"engine", "谷歌"},
                                                  {"keyword", "seo"},
                                                  {"rank", "第4位"},
                                                  {"page", "第1页"},
                                                  {"baidu_snapshot", ""},
                                                  {"ranking_page", "http://www.two.com/"}}}));
  result = run({"rank", "www.two.com", "--format", "csv"});
  csv = ReadCsv(result.bytes);
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->records,
            (QList<QStringList>{
                {"网站", "搜索引擎", "关键字", "排名", "页数", "百度快照", "排名页面"},
                {"www.two.com", "谷歌", "seo", "第4位", "第1页", "", "http://www.two.com/"}}));

  // --all lists settings for every site, one object each, in the order of the sites.
  result = run({"settings", "--all", "--format", "json"});
  json = QJsonDocument::fromJson(result.bytes, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << result.bytes.toStdString();
  EXPECT_EQ(json.array().at(0).toObject(), (QJsonObject{{"site", "www.one.com"},
                                                        {"keywords", "seo|tools"},
                                                        {"engines", "baidu"},
                                                        {"begin_page", "1"},
                                                        {"end_page", "3"}}));
  EXPECT_EQ(json.array().size(), 3);  // www.ab.com has no settings: what the rank page starts with
  EXPECT_EQ(json.array().at(2).toObject().value("end_page"), QJsonValue("10"));

  // An overview with no site to run is an empty array still.
  install.exec("delete from Web_Info");
  result = run({"overview", "--all", "--format", "json"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(QJsonDocument::fromJson(result.bytes, &error).array(), QJsonArray{});
  EXPECT_EQ(error.error, QJsonParseError::NoError);
}

TEST_F(CommandLineTest, OverviewWritesTheSameDayRowAsThePage) {
  const QString site = QStringLiteral("www.overview-cli.com");
  // The fixture web serves every page the overview asks for this site.
  ServeOverviewPages(fixtureWeb(), site);
  const CommandRun result = run({"overview", site});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  ASSERT_EQ(result.out.size(), 2);
  // The site, then its measures tab-separated, in the same order as the stored columns checked
  // below.
  EXPECT_EQ(result.out[1], site +
                               "\t5\t12K 2008-5-1\t第12,345位\t12,300篇\t1,230篇\t4,560篇\t321篇\t"
                               "1,020篇\t789篇\t15-1-2003");
  // CDate is stored as today's date at midnight, so the overview keeps one row per site and day.
  const QString today = QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00";
  EXPECT_EQ(install.rows("select Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
                         "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate "
                         "from ZongHeChaXun"),
            (QList<QStringList>{{site, "5", "12K 2008-5-1", "第12,345位", "12,300篇", "1,230篇",
                                 "4,560篇", "321篇", "1,020篇", "789篇", today}}));
}

// Pages that are no answer are reported, never saved, and end in exit status 1. After Baidu's
// verification page no Baidu page is asked for in the run; a page that was no result page is
// asked for again at the end of the run; empty keywords start no walk.
TEST_F(CommandLineTest, PagesThatAreNoAnswerAreReportedNotSavedAndExitOne) {
  // Baidu's first "vq1" page is a verification page and Google's is a single space, which is no
  // result page.
  fixtureWeb().addPage(fromGbk(BaiduResultAddress("vq1", 0)), baiduVerificationPage("vq1"));
  fixtureWeb().addPage(fromGbk(GoogleResultAddress("vq1", 0)), QByteArray(" "));
  serveBaiduPages("vq2", {baiduResultPage(0, {"www.one.com"})});
  serveGooglePages("vq2", {googleFirstPage({"www.one.com"})});
  // The request log is cleared so the counts below come from this run alone.
  fixtureWeb().clearRequests();
  // The empty keywords between the bars start no walk; with --parallel 1 the rows come in a fixed
  // order and are compared unsorted.
  const CommandRun result = run({"rank", "www.one.com", "--keywords", "|vq1||vq2|", "--engines",
                                 "baidu,google", "--pages", "1", "--parallel", "1"});
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  // Baidu's vq2 page is a normal result page, yet its row reports verification: after vq1 the run
  // asks Baidu nothing more.
  EXPECT_EQ(result.out.mid(1), (QStringList{"www.one.com\t百度\tvq1\t百度要求安全验证\t--\t--\t",
                                            "www.one.com\t百度\tvq2\t百度要求安全验证\t--\t--\t",
                                            "www.one.com\t谷歌\tvq1\t第1页不是搜索结果页\t--\t\t",
                                            "www.one.com\t谷歌\tvq2\t第1位\t第1页\t\t"
                                            "http://www.one.com/"}));
  // No request for vq2 ever reached Baidu.
  EXPECT_TRUE(fixtureWeb().requestsTo("www.baidu.com/s?wd=vq2").isEmpty());
  // Two tries by the walk, two more by the run's retry round.
  EXPECT_EQ(
      fixtureWeb().requestsTo(FixtureWeb::keyOf(fromGbk(GoogleResultAddress("vq1", 0)))).size(), 4);
  // Neither Baidu row is saved, nor Google's vq1 row; only the answered Google vq2 row is stored.
  EXPECT_TRUE(baiduRows().isEmpty());
  EXPECT_EQ(googleRows(), (QList<QStringList>{{"www.one.com", "vq2", "第1位", "第1页"}}));
}

// A day's good overview row is not overwritten by a later run that met verification pages, and
// an overview that could not save exits 1.
TEST_F(CommandLineTest, OverviewThatMeetsVerificationPagesKeepsTheDaysRow) {
  const QString site = QStringLiteral("www.overview-verify.com");
  ServeOverviewPages(fixtureWeb(), site);
  // A first run on good pages stores the day's row.
  ASSERT_EQ(run({"overview", site}).exitCode, 0);
  const QString stored =
      "select Baidushoulu, Gugeshoulu, GugeFanlian from ZongHeChaXun where Web = '" + site + "'";
  const QList<QStringList> before = install.rows(stored);
  ASSERT_EQ(before, (QList<QStringList>{{"12,300篇", "1,230篇", "1,020篇"}}));

  const OverviewAddresses at = OverviewAddressesOf(site);
  // Baidu now returns a verification page and Google redirects to its sorry page for the site
  // query.
  fixtureWeb().addPage(at.baiduPages, baiduVerificationPage("site:" + site));
  serveGoogleSorryRedirect(at.googlePages, "site:" + site);
  const CommandRun result = run({"overview", site});
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  ASSERT_EQ(result.out.size(), 2);
  const QStringList fields = result.out[1].split('\t');
  // The Baidu indexed-pages and Google indexed-pages columns report the two verifications in place
  // of counts.
  EXPECT_EQ(fields.value(4), QStringLiteral("百度要求安全验证"));
  EXPECT_EQ(fields.value(5), QStringLiteral("谷歌要求人机验证"));
  // The incomplete run says its data was not saved, exits 1 and leaves the day's earlier row
  // unchanged.
  EXPECT_TRUE(result.err.contains("数据不全，未保存"));
  EXPECT_EQ(install.rows(stored), before);
}

namespace {

// The files of a folder with their bytes, to see that a refused run changed nothing.
QMap<QString, QByteArray> folderContents(const QString& folder) {
  // A file that cannot be opened is recorded as "?", so it still takes part in the comparison.
  QMap<QString, QByteArray> contents;
  for (const QFileInfo& entry :
       QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    QFile file(entry.filePath());
    contents.insert(entry.fileName(),
                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
  }
  return contents;
}

}  // namespace

TEST_F(CommandLineTest, BadDatabaseEndsTheRunBeforeAnyRequestWithOneLineAndExitTwo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  // Builds a delivered database and then runs a script on it that removes one table or column.
  const auto deliveredWith = [&](const QString& name, const QString& change) {
    const QString path = QDir(folder).filePath(name);
    MakeDeliveredDatabase(path);
    RunSqlScript(path, change);
    return path;
  };
  // A file of zero bytes.
  QFile empty(QDir(folder).filePath("empty.mdb"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(QDir(folder).filePath("text.mdb"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray("not a database, only words\n").repeated(200));
  text.close();
  // Each broken database path with the text its one error line must contain.
  const struct {
    QString path;
    const char* says;
  } cases[] = {
      {QDir(folder).filePath("missing.mdb"), "找不到数据库文件"},
      {empty.fileName(), "是空的"},
      {text.fileName(), "不是数据库文件"},
      {deliveredWith("notable.mdb", "drop table Key_GGResults"), "没有数据表 Key_GGResults"},
      {deliveredWith("nocolumn.mdb", "alter table Key_BDResults drop column BaiduDate"),
       "Key_BDResults 中没有列 BaiduDate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // A snapshot of the folder before the run; the run must create no file, not even the missing
    // database.
    const QMap<QString, QByteArray> before = folderContents(folder);
    fixtureWeb().clearRequests();
    const CommandRun result = runOn(c.path, {"rank", "www.one.com"});
    EXPECT_EQ(result.exitCode, 2);
    const QStringList lines = programLines(result.err);
    ASSERT_EQ(lines.size(), 1) << result.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.says))) << lines[0].toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    // A bad database ends the run before any request reaches the fixture web.
    EXPECT_TRUE(fixtureWeb().requests().isEmpty());
    EXPECT_EQ(folderContents(folder), before);
  }
}

TEST_F(CommandLineTest, DatabaseThatCannotBeWrittenEndsTheRunBeforeAnyRequest) {
  // Root writes any file: the run is made as another user, who may read the file but not write.
  QStringList prefix;
  // Root could write the file anyway, so the run goes through setpriv as user and group 65534 with
  // no extra groups; without setpriv the test is skipped.
  if (geteuid() == 0) {
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "no setpriv";
    prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath("readonly.mdb");
  ASSERT_TRUE(QFile::copy(install.databasePath(), path));
  // The copy becomes read-only for everyone, and its folder only readable and enterable, so no
  // file can be written into it.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  const QMap<QString, QByteArray> before = folderContents(dir.path());
  fixtureWeb().clearRequests();
  const CommandRun result = runOn(path, {"rank", "www.one.com"}, prefix);
  EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
  const QStringList lines = programLines(result.err);
  ASSERT_EQ(lines.size(), 1) << result.err.toStdString();
  // One own error line saying the database cannot be written, no request made, and the folder
  // unchanged.
  EXPECT_TRUE(lines[0].contains(QStringLiteral("不能写入"))) << lines[0].toStdString();
  EXPECT_TRUE(fixtureWeb().requests().isEmpty());
  EXPECT_EQ(folderContents(dir.path()), before);
  // Listing the sites only reads: the same file serves it.
  EXPECT_EQ(runOn(path, {"sites"}, prefix).out, (QStringList{"www.one.com", "www.two.com"}));
}

TEST_F(CommandLineTest, OptionsOutsideTheirBoundsAreUsageErrors) {
  // Each value lies outside its option's bounds or is not a number of the accepted kind: zero, too
  // large, fractional where whole seconds are needed, negative, inf, nan or a word.
  const QList<QStringList> cases = {
      {"--timeout", "0"},       {"--timeout", "3601"},    {"--timeout", "2147484"},
      {"--timeout", "4294968"}, {"--timeout", "1.5"},     {"--pause", "-1"},
      {"--pause", "3000000"},   {"--pause", "inf"},       {"--pause", "nan"},
      {"--parallel", "0"},      {"--parallel", "100000"}, {"--pages", "0"},
      {"--pages", "101"},       {"--pages", "ten"},
  };
  // The database bytes before the refused runs; none may change them.
  const QByteArray stored = FileBytes(install.databasePath());
  for (const QStringList& option : cases) {
    SCOPED_TRACE(option.join(' ').toStdString());
    fixtureWeb().clearRequests();
    const CommandRun result = run(QStringList{"rank", "www.one.com"} + option);
    EXPECT_EQ(result.exitCode, 2);
    const QStringList lines = programLines(result.err);
    ASSERT_EQ(lines.size(), 1) << result.err.toStdString();
    // The one error line names the option it refuses.
    EXPECT_TRUE(lines[0].contains(option[0])) << lines[0].toStdString();
    EXPECT_TRUE(result.err.contains("Usage:"));
    EXPECT_TRUE(fixtureWeb().requests().isEmpty());
  }
  EXPECT_EQ(FileBytes(install.databasePath()), stored);
  // The bounds themselves are allowed.
  const CommandRun within =
      run({"rank", "www.two.com", "--timeout", "3600", "--pause", "0.5", "--parallel", "4",
           "--pages", "100", "--keywords", "seo", "--engines", "google"});
  EXPECT_EQ(within.exitCode, 0) << within.err.toStdString();
}

TEST_F(CommandLineTest, TwoRunsTheWindowAndAShellHoldingTheLockSaveEveryRowOnce) {
  // The sqlite3 shell holds a write transaction for a few seconds while everyone else saves.
  QProcess shell;
  // The sqlite3 shell opens the scratch database directly.
  shell.start(QStringLiteral("sqlite3"), {install.databasePath()});
  ASSERT_TRUE(shell.waitForStarted(10000));
  // BEGIN IMMEDIATE takes the write lock; ".print held" signals that the lock is in place, and the
  // commit follows after a four-second sleep.
  shell.write(
      "BEGIN IMMEDIATE;\n"
      "INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('held', 'www.held.com');\n"
      ".print held\n"
      ".shell sleep 4\n"
      "COMMIT;\n");
  // Closing the input lets the shell exit once the script is done.
  shell.closeWriteChannel();
  QByteArray shellOut;
  // The waits below start only after "held" is read, so both runs and the page meet the held lock.
  ASSERT_TRUE(waitUntil([&] {
    shellOut += shell.readAllStandardOutput();
    return shellOut.contains("held");
  }));

  QProcess one, two;
  // Both runs start while the shell holds the lock and are collected only after the page has
  // saved.
  startOn(one, install.databasePath(), {"rank", "www.one.com"});
  startOn(two, install.databasePath(), {"rank", "www.two.com"});
  {
    // The rank page saves its rows into the same file meanwhile; it waits for the shell.
    CreateDM(install.databasePath());
    // The page's list is filled directly with two rows, so saving needs no walk.
    TFrame_guanjianzichaxun page(nullptr);
    page.sComboBox1->setEditText("www.win.com");
    page.sEdit1->setText("w1|w2");
    page.CheckBox1->setChecked(true);
    for (const char* keyword : {"w1", "w2"})
      page.ListView1->addTopLevelItem(
          new QTreeWidgetItem(QStringList{QString::fromLatin1(keyword), "第1位", "第1页", "--"}));
    // The save button is enabled by hand, since no query ran to enable it.
    page.sSpeedButton1->setEnabled(true);
    page.sSpeedButton1Click();
    EXPECT_FALSE(page.sSpeedButton1->isEnabled());  // saved
    DestroyDM();
  }
  const CommandRun first = finished(one);
  const CommandRun second = finished(two);
  EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_TRUE(shell.waitForFinished(20000));

  // Each keyword's row was saved exactly once, however long the savers waited for the lock.
  EXPECT_EQ(install.rows("select Web, KeyText, count(*) from Key_BDResults group by Web, KeyText "
                         "order by Web, KeyText"),
            (QList<QStringList>{{"www.one.com", "seo", "1"},
                                {"www.one.com", "tools", "1"},
                                {"www.win.com", "w1", "1"},
                                {"www.win.com", "w2", "1"}}));
  EXPECT_EQ(install.rows("select web, KeyText, count(*) from Key_GGResults group by web, KeyText"),
            (QList<QStringList>{{"www.two.com", "seo", "1"}}));
  EXPECT_EQ(install.rows("select web, count(*) from KeyWord_Info group by web order by web"),
            (QList<QStringList>{{"www.one.com", "3"}, {"www.two.com", "2"}, {"www.win.com", "1"}}));
  // The shell's own insert was committed once as well.
  EXPECT_EQ(install.rows("select count(*) from Web_Info where Web_Name = 'held'"),
            (QList<QStringList>{{"1"}}));
}

// What moved between the last two saved checks of each keyword, from three days of rows.
TEST_F(CommandLineTest, ChangesPrintsTheMoveOfEachKeywordSinceItsLastCheck) {
  // Three days of Baidu "seo" rows; only the last two count, so rank 8 then rank 5 prints ↑3.
  // "tools" is not found on both days and prints 持平.
  install.exec(
      "insert into Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) values "
      "('www.one.com', 'seo', '搜索排名为9(推广0 - 自然9)', '第1页', '', '2026-12-07 09:00:00'), "
      "('www.one.com', 'seo', '搜索排名为8(推广1 - 自然7)', '第1页', '', '2026-12-08 09:00:00'), "
      "('www.one.com', 'seo', '搜索排名为5(推广1 - 自然4)', '第1页', '', '2026-12-09 09:00:00'), "
      "('www.one.com', 'tools', '在1-3页中未查询到结果', '--', '--', '2026-12-08 09:00:00'), "
      "('www.one.com', 'tools', '在1-3页中未查询到结果', '--', '--', '2026-12-09 09:00:00'), "
      "('www.two.com', 'seo', '搜索排名为1(推广0 - 自然1)', '第1页', '', '2026-12-09 09:00:00')");
  // Google's "seo" was third and then not found, which prints 跌出.
  install.exec(
      "insert into Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) values "
      "('www.one.com', 'seo', '第3位', '第1页', '2026-12-08 09:00:00'), "
      "('www.one.com', 'seo', '在1-3页中未查询到结果', '--', '2026-12-09 09:00:00')");
  CommandRun result = run({"changes", "www.one.com"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(
      result.out,
      (QStringList{"网站\t搜索引擎\t关键字\t上次日期\t上次排名\t本次日期\t本次排名\t变化\t排名页面",
                   "www.one.com\t百度\tseo\t2026-12-08 09:00:00\t搜索排名为8(推广1 - "
                   "自然7)\t2026-12-09 09:00:00\t搜索排名为5(推广1 - 自然4)\t↑3\t",
                   "www.one.com\t百度\ttools\t2026-12-08 09:00:00\t在1-3页中未查询到结果\t"
                   "2026-12-09 09:00:00\t在1-3页中未查询到结果\t持平\t",
                   "www.one.com\t谷歌\tseo\t2026-12-08 09:00:00\t第3位\t2026-12-09 "
                   "09:00:00\t在1-3页中未查询到结果\t跌出\t"}));
  result = run({"changes", "--all", "--moved-only", "--engines", "baidu"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  ASSERT_EQ(result.out.size(), 3);
  EXPECT_TRUE(result.out[1].endsWith("↑3\t"));
  EXPECT_TRUE(result.out[2].startsWith("www.two.com\t百度\tseo\t\t\t"));
  EXPECT_TRUE(result.out[2].endsWith("首次\t"));
  // changes with neither a site nor --all is a usage error.
  EXPECT_EQ(run({"changes"}).exitCode, 2);
}

// cron mails what a run writes on standard error: only the program's own lines go there, one per
// walk, unless --verbose asks for the engine's and Qt's as well.
TEST_F(CommandLineTest, StandardErrorCarriesOnlyTheProgramsOwnLines) {
  // XDG_RUNTIME_DIR is removed from the run's environment, so Qt has a warning to write; the quiet
  // run must still show none of it.
  const QStringList unset = {QStringLiteral("XDG_RUNTIME_DIR")};
  const CommandRun quiet = run({"rank", "www.one.com"}, unset);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
  const QStringList lines = quiet.err.split(u'\n', Qt::SkipEmptyParts);
  // Two lines, one per walk (seo and tools), each starting with the site and Baidu.
  EXPECT_EQ(lines.size(), 2) << quiet.err.toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QStringLiteral("www.one.com\t百度\t"))) << line.toStdString();

  const CommandRun verbose = run({"rank", "www.one.com", "--verbose"}, unset);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err.toStdString();
  EXPECT_TRUE(verbose.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << verbose.err.toStdString();
  // The verbose run repeats each of the quiet run's lines alongside the warning about
  // XDG_RUNTIME_DIR.
  for (const QString& line : lines) EXPECT_TRUE(verbose.err.contains(line));
}

// After Baidu's verification page for one site, an overview of every site asks Baidu nothing
// more: the other sites' Baidu measures say so without a request.
TEST_F(CommandLineTest, OverviewOfEverySiteAsksAnEngineThatAskedForVerificationNothingMore) {
  // Only the two overview sites remain, so --all runs exactly these two.
  install.exec("delete from Web_Info");
  install.exec(
      "insert into Web_Info (Web_Name, Web_Url) values ('a', 'www.verify-a.com'), "
      "('b', 'www.verify-b.com')");
  ServeOverviewPages(fixtureWeb(), QStringLiteral("www.verify-a.com"));
  ServeOverviewPages(fixtureWeb(), QStringLiteral("www.verify-b.com"));
  const OverviewAddresses first = OverviewAddressesOf(QStringLiteral("www.verify-a.com"));
  // The first site's Baidu query gets a verification page; the second site's pages are all served
  // normally.
  fixtureWeb().addPage(first.baiduPages, baiduVerificationPage("site:www.verify-a.com"));
  fixtureWeb().clearRequests();
  const CommandRun result = run({"overview", "--all"});
  // One row per site after the header; the run exits 1 because the data is incomplete.
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  ASSERT_EQ(result.out.size(), 3);
  const QStringList second = result.out[2].split('\t');
  EXPECT_EQ(second.value(2), QStringLiteral("百度要求安全验证"));  // the snapshot
  EXPECT_EQ(second.value(4), QStringLiteral("百度要求安全验证"));  // indexed pages
  EXPECT_EQ(second.value(5), QStringLiteral("1,230篇"));           // Google still asked
  // None of the second site's three Baidu addresses was requested.
  const OverviewAddresses next = OverviewAddressesOf(QStringLiteral("www.verify-b.com"));
  for (const QString& address : {next.snapshot, next.baiduPages, next.baiduLinks})
    EXPECT_TRUE(fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).isEmpty())
        << address.toStdString();
}
