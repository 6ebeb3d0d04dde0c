// The database chosen in the window: a server address remembered in the data folder, never a
// password; a choice that cannot be used changes nothing.
#include <gtest/gtest.h>

#include "data/ChosenDatabase.h"
#include "data/DataModule.h"
#include "data/ServerAddress.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

TEST(ServerAddresses, AreReadShownAndRefusedWithAPassword) {
  const ServerAddress address = ParseServerAddress(QStringLiteral("postgresql://seo@db.lan/rank"));
  EXPECT_EQ(address.Text(), QStringLiteral("postgresql://seo@db.lan:5432/rank"));
  EXPECT_EQ(ParseServerAddress(QStringLiteral("postgres://a@h:6543/n")).port, 6543);
  for (const char* bad : {"postgresql://seo:secret@db.lan/rank", "postgresql://db.lan/rank",
                          "postgresql://seo@db.lan/", "postgresql://seo@/rank", "mysql://a@b/c"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseServerAddress(QString::fromLatin1(bad)), DatabaseError);
  }
  EXPECT_EQ(ShownDatabase(QStringLiteral("postgresql://seo:secret@db.lan/rank")),
            QStringLiteral("postgresql://seo@db.lan/rank"));
}

TEST(ChosenDatabases, TheWindowsChoiceIsRememberedWithoutPasswordAndABadOneChangesNothing) {
  SKIP_WITHOUT_SERVER(DatabaseKind::Server);
  DatabaseFolder folder;
  EXPECT_EQ(ChosenDatabase(), folder.databasePath());
  const QString server = PostgresServer::instance()->createDatabase();
  UseDatabase(server);
  EXPECT_TRUE(DM().ADOC.OnServer());
  EXPECT_EQ(ChosenDatabase(), ParseServerAddress(server).Text());

  const QByteArray remembered = FileBytes(folder.path(QStringLiteral("database.ini")));
  for (const char* bad :
       {"postgresql://tandor:secret@127.0.0.1:1/x", "postgresql://tandor@127.0.0.1:1/x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(UseDatabase(QString::fromLatin1(bad)), DatabaseError);
    EXPECT_TRUE(DM().ADOC.Connected());
    EXPECT_EQ(DM().ADOC.DatabasePath(), ParseServerAddress(server).Text());
    EXPECT_EQ(FileBytes(folder.path(QStringLiteral("database.ini"))), remembered);
  }
  EXPECT_FALSE(remembered.contains("secret"));

  UseDatabase(QString());
  EXPECT_FALSE(DM().ADOC.OnServer());
  EXPECT_EQ(ChosenDatabase(), folder.databasePath());
}

}  // namespace
