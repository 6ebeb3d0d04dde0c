// The choice of a database server under "数据库管理": connecting to the tests' server, refusing a
// password in the address, and going back to the file, each told in a box.
#include <gtest/gtest.h>

#include "data/ChosenDatabase.h"
#include "data/DataModule.h"
#include "data/ServerAddress.h"
#include "data/ui/DatabaseServerDialog.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

TEST(DatabaseServerDialog, ConnectsRemembersRefusesAPasswordAndGoesBackToTheFile) {
  if (!PostgresServer::instance()) GTEST_SKIP() << PostgresServer::why().toStdString();
  ScratchInstall install;
  MessageScript messages;
  const QString server = PostgresServer::instance()->createDatabase();

  TFrm_DatabaseServer dialog;
  EXPECT_TRUE(dialog.sEdit1->text().isEmpty());
  dialog.sBitBtn1Click();
  EXPECT_EQ(messages->lastText(), QString::fromUtf8("友情提示：请输入数据库服务器的地址！"));

  dialog.sEdit1->setText(QStringLiteral("postgresql://tandor:secret@127.0.0.1/x"));
  dialog.sBitBtn1Click();
  EXPECT_TRUE(messages->lastText().startsWith(QString::fromUtf8("提示：连接数据库失败")));
  EXPECT_FALSE(DM().ADOC.OnServer());

  dialog.sEdit1->setText(server);
  dialog.sBitBtn1Click();
  EXPECT_TRUE(DM().ADOC.OnServer());
  EXPECT_EQ(messages->lastText(), QString::fromUtf8("提示：已连接数据库 ") +
                                      ShownDatabase(ParseServerAddress(server).Text()));
  // A new dialog shows what is remembered.
  TFrm_DatabaseServer again;
  EXPECT_EQ(again.sEdit1->text(), ParseServerAddress(server).Text());
  again.sBitBtn2Click();
  EXPECT_FALSE(DM().ADOC.OnServer());
  EXPECT_EQ(ChosenDatabase(), install.databasePath());
}

}  // namespace
