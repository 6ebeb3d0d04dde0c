// The saves of the rank query and of the site overview, with the reads that the windows make of
// them, on a database file and on a server alike.
#include <gtest/gtest.h>

#include "data/DataModule.h"
#include "overview/OverviewStore.h"
#include "overview/PendingOverview.h"
#include "ranking/RankStore.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Each test runs once per database kind on its own DatabaseFolder. The server kind is skipped when
// no server is available.
class Stores : public ::testing::TestWithParam<DatabaseKind> {
 protected:
  void SetUp() override { SKIP_WITHOUT_SERVER(GetParam()); }
  DatabaseFolder folder{true, GetParam()};
};

TEST_P(Stores, RankSaveAndOverviewDayRowReadBackWhateverTheCase) {
  // Both engines are on, and the keywords are kept as one text joined by '|'.
  const RankSettings settings{QStringLiteral("seo|工具"), true, true, QStringLiteral("1"),
                              QStringLiteral("3")};
  const QDateTime saved(QDate(2008, 5, 1), QTime(9, 5, 7));
  SaveRankResults(QStringLiteral("www.abc.com"), settings,
                  {{QStringLiteral("seo"), QStringLiteral("第3位"), QStringLiteral("第1页"),
                    QStringLiteral("2008-4-30")}},
                  {{QStringLiteral("seo"), QStringLiteral("第5位"), QStringLiteral("第1页")}},
                  saved);
  // The settings were saved under the lower-case site and are loaded under the upper-case one, so
  // the lookup must ignore case.
  const std::optional<RankSettings> loaded = LoadRankSettings(QStringLiteral("WWW.ABC.COM"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->keywords, settings.keywords);
  EXPECT_TRUE(loaded->baidu && loaded->google);
  AdoQuery& baidu = DM().ADO_Key_Results;
  // The pattern is upper case while the keyword was saved lower case, so the match must hold
  // regardless of case on both database kinds.
  baidu.Reopen(QStringLiteral("select * from Key_BDResults where KeyText like ?"),
               {QStringLiteral("%SEO%")});
  ASSERT_EQ(baidu.RecordCount(), 1);
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("SDate")).AsDateTime(), saved);
  // The first row saved in a fresh database gets RecID 1.
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("RecID")).AsInteger(), 1);

  EnsureOverviewTable();
  // Making the table a second time must find the existing table and not fail.
  EnsureOverviewTable();  // a second time finds it
  PendingOverview values;
  // The padded " 5 " must read back as "5", so values are trimmed on save.
  values.pr = QStringLiteral(" 5 ");
  values.baidushoulu = QString::fromUtf8("1,234篇");
  const QDate day(2008, 5, 1);
  SaveOverviewRow(QStringLiteral("www.abc.com"), values, day);
  values.baidushoulu = QString::fromUtf8("2,000篇");
  // A save for the same day under another spelling of the site replaces that day's row. One row
  // remains, holding the newer 2,000 figure.
  SaveOverviewRow(QStringLiteral("WWW.abc.com"), values, day);  // the same day's row, changed
  AdoQuery overview(&DM().ADOC);
  OpenOverviewDay(overview, QStringLiteral("www.ABC.com"), day);
  ASSERT_EQ(overview.RecordCount(), 1);
  EXPECT_EQ(overview.FieldByName(QStringLiteral("Baidushoulu")).AsString(),
            QString::fromUtf8("2,000篇"));
  EXPECT_EQ(overview.FieldByName(QStringLiteral("PR")).AsString(), QStringLiteral("5"));
  // The row's date is kept as the given day at midnight.
  EXPECT_EQ(overview.FieldByName(QStringLiteral("CDate")).AsDateTime(), QDateTime(day, QTime()));
  // Deleting through the opened day query removes the row itself, so reopening the day finds
  // nothing.
  overview.Delete();
  OpenOverviewDay(overview, QStringLiteral("www.abc.com"), day);
  EXPECT_TRUE(overview.IsEmpty());
}

// Runs every Stores test once on a database file and once on a server, with the kind's name in
// each test's name.
INSTANTIATE_TEST_SUITE_P(BothKinds, Stores,
                         ::testing::Values(DatabaseKind::File, DatabaseKind::Server), KindName);

}  // namespace
