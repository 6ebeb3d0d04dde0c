// The day's walks shared on a server: each walk goes to one worker, a lapsed lease frees a walk
// for another, a late worker's record is refused, and a site is saved once, by the worker that
// ends its last walk, or not at all when its save fails.
#include <gtest/gtest.h>

#include <QThread>
#include <stdexcept>

#include "data/AdoConnection.h"
#include "ranking/WalkClaims.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

class Claims : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SERVER(DatabaseKind::Server);
    const QString address = PostgresServer::instance()->createDatabase();
    for (AdoConnection* connection : {&first, &second}) {
      connection->SetDatabasePath(address);
      connection->Open();
    }
  }

  static QStringList Keys(const QList<RecordedWalk>& walks) {
    QStringList keys;
    for (const RecordedWalk& walk : walks)
      keys << walk.walk.site + u'/' + walk.walk.keyword + u'/' +
                  QString::number(static_cast<int>(walk.walk.engine)) + u'/' + walk.row.value(1);
    return keys;
  }

  AdoConnection first, second;
  const QDate day{2008, 5, 1};
  const QList<PlannedWalk> plan = {{"s1", "k1", SearchEngine::Baidu, 1},
                                   {"s1", "k1", SearchEngine::Google, 1},
                                   {"s2", "k2", SearchEngine::Baidu, 1}};
};

TEST_F(Claims, EachWalkToOneWorkerALapsedLeaseFreesItAndASiteIsSavedOnce) {
  WalkClaims a(first, QStringLiteral("a"), 1, day);
  WalkClaims b(second, QStringLiteral("b"), 1, day);
  a.Plan(plan);
  b.Plan({{"other", "x", SearchEngine::Baidu, 1}});  // the day's walks are made already

  QList<PlannedWalk> claimed;
  for (WalkClaims* worker : {&a, &b, &a}) {
    const std::optional<PlannedWalk> walk = worker->Claim();
    ASSERT_TRUE(walk);
    claimed << *walk;
  }
  EXPECT_FALSE(b.Claim());
  EXPECT_EQ(claimed[0].keyword + claimed[1].keyword + claimed[2].keyword, "k1k1k2");
  EXPECT_EQ(claimed[1].engine, SearchEngine::Google);

  QList<QList<RecordedWalk>> saves;
  const auto save = [&](const QList<RecordedWalk>& site) { saves << site; };
  EXPECT_TRUE(b.Finish({claimed[1], {"k1", "第5位", "第1页"}, false}, save));
  EXPECT_TRUE(saves.isEmpty());  // s1's Baidu walk has not ended
  EXPECT_TRUE(a.Finish({claimed[0], {"k1", "第3位", "第1页", "--"}, false}, save));
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(Keys(saves[0]), QStringList({"s1/k1/1/第3位", "s1/k1/2/第5位"}));

  // a stops renewing: after its lease b takes the walk, and a's late record is refused.
  QThread::msleep(1300);
  const std::optional<PlannedWalk> taken = b.Claim();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->site, "s2");
  EXPECT_FALSE(a.Finish({claimed[2], {"k2", "late"}, false}, save));
  EXPECT_TRUE(a.Unfinished());
  EXPECT_TRUE(b.Finish({*taken, {"k2", "第1位"}, false}, save));
  ASSERT_EQ(saves.size(), 2);
  EXPECT_EQ(Keys(saves[1]), QStringList({"s2/k2/1/第1位"}));
  EXPECT_FALSE(a.Unfinished());
}

TEST_F(Claims, ASaveThatFailsLeavesTheWalkToBeRecordedAgain) {
  WalkClaims a(first, QStringLiteral("a"), 60, day);
  a.Plan({plan[2]});
  const std::optional<PlannedWalk> walk = a.Claim();
  ASSERT_TRUE(walk);
  EXPECT_THROW(a.Finish({*walk, {"k2", "第1位"}, false},
                        [](const QList<RecordedWalk>&) { throw std::runtime_error("disk full"); }),
               std::runtime_error);
  EXPECT_TRUE(a.Unfinished());
  int saved = 0;
  EXPECT_TRUE(
      a.Finish({*walk, {"k2", "第1位"}, false}, [&](const QList<RecordedWalk>&) { ++saved; }));
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(a.Unfinished());
}

TEST_F(Claims, AWorkerAskedForVerificationLeavesThatEnginesWalksToTheOthers) {
  WalkClaims a(first, QStringLiteral("a"), 60, day);
  WalkClaims b(second, QStringLiteral("b"), 60, day);
  a.Plan(plan);
  const QList<SearchEngine> noBaidu = {SearchEngine::Baidu};
  const std::optional<PlannedWalk> google = a.Claim(noBaidu);
  ASSERT_TRUE(google);
  EXPECT_EQ(google->engine, SearchEngine::Google);
  EXPECT_FALSE(a.Claim(noBaidu));
  // Only Baidu's walks are free: a need not wait for them, though they are not done.
  EXPECT_TRUE(a.Unfinished(noBaidu));  // its own Google walk is held
  EXPECT_TRUE(a.Finish({*google, {"k1", "第5位"}, false}, [](const QList<RecordedWalk>&) {}));
  EXPECT_FALSE(a.Unfinished(noBaidu));
  EXPECT_TRUE(a.Unfinished());

  // A Baidu walk given back goes to another worker.
  const std::optional<PlannedWalk> baidu = a.Claim();
  ASSERT_TRUE(baidu);
  EXPECT_TRUE(b.Claim());  // the other Baidu walk
  EXPECT_FALSE(b.Claim());
  a.Release(*baidu);
  const std::optional<PlannedWalk> again = b.Claim();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->site + again->keyword, baidu->site + baidu->keyword);
  EXPECT_FALSE(a.Finish({*baidu, {"k1", "given back"}, false}, [](const QList<RecordedWalk>&) {}));
}

}  // namespace
