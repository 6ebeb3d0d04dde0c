// The site manager and the site picker, driven on the offscreen platform with scripted boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/DatabaseBackup.h"
#include "data/ui/SiteManager.h"
#include "data/ui/SitePicker.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Each test gets a fresh ScratchInstall and its own MessageScript, which records every box shown
// in `shown` and answers question boxes from the queue in `answers`.
class SiteManagerTest : public ::testing::Test {
 protected:
  ScratchInstall install;
  MessageScript messages;

  // Rows come back in ID order, which is insertion order, as name and address pairs, so whole
  // tables can be compared with one EXPECT_EQ.
  QList<QStringList> sites() const {
    return install.rows(QStringLiteral("select Web_Name, Web_Url from Web_Info order by ID"));
  }
  // Fills both fields and clicks save as a user would; empty or padded strings go in exactly as
  // given, so the dialog's own checks are what the tests exercise.
  static void save(TFrm_WEB& dialog, const QString& name, const QString& url) {
    dialog.webname->setText(name);
    dialog.weburl->setText(url);
    dialog.sBitBtn1Click();
  }
  // The caption must match exactly one entry. A failed ASSERT here returns only from this helper,
  // not from the calling test. The click handler is then called directly, and the tests rely on it
  // to fill the fields.
  static void select(TFrm_WEB& dialog, const QString& caption) {
    const QList<QListWidgetItem*> found = dialog.ListView1->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    dialog.ListView1->setCurrentItem(found.first());
    dialog.ListView1Click();
  }
};

}  // namespace

// One site is stored first, and each case must then be refused with exactly one box captioned 提示.
// "mysite" and "  MySite  " are both refused against "MySite", so the duplicate check ignores case
// and surrounding spaces.
TEST_F(SiteManagerTest, SaveRefusesMissingFieldsAndExistingNames) {
  TFrm_WEB dialog;
  save(dialog, "MySite", "www.mysite.com");
  // Drops the box left by the first save, so the count of one checks only the box of the current
  // case.
  messages->shown.clear();
  const struct {
    const char* name;
    const char* url;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", "www.a.com", "对不起，网站名称不能为空！", "webname"},
      {"Other", "", "对不起，网站域名不能为空！", "weburl"},
      {"mysite", "www.b.com", "对不起，该站点已存在！", nullptr},
      {"  MySite  ", "www.b.com", "对不起，该站点已存在！", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    save(dialog, c.name, c.url);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
    // Only the missing-field cases name a widget to focus; a duplicate name moves focus nowhere
    // the test checks.
    if (c.focus) {
      EXPECT_EQ(dialog.focusWidget()->objectName(), QString::fromLatin1(c.focus));
    }
    EXPECT_EQ(dialog.webname->text(), QString::fromUtf8(c.name));  // fields keep their text
    messages->shown.clear();
  }
  // None of the four refused saves added a row.
  EXPECT_EQ(sites().size(), 1);
}

TEST_F(SiteManagerTest, SaveStoresTrimmedNameAndLowerCasedAddress) {
  TFrm_WEB dialog;
  save(dialog, "  My Site ", "  WWW.MySite.COM ");
  save(dialog, "   ", "www.blank.com");
  EXPECT_EQ(sites(), (QList<QStringList>{{"My Site", "www.mysite.com"}, {"", "www.blank.com"}}));
  EXPECT_TRUE(dialog.webname->text().isEmpty());
  EXPECT_TRUE(dialog.weburl->text().isEmpty());
  // A successful save clears both fields and puts focus back on the name, ready for the next
  // entry.
  EXPECT_EQ(dialog.focusWidget(), dialog.webname);
  EXPECT_EQ(dialog.ListView1->count(), 2);
  EXPECT_EQ(dialog.ListView1->item(0)->text(), QStringLiteral("My Site"));
  // The list shows the name and carries the address under AddressRole.
  EXPECT_EQ(dialog.ListView1->item(0)->data(TFrm_WEB::AddressRole).toString(),
            QStringLiteral("www.mysite.com"));
  EXPECT_TRUE(messages->shown.empty());
}

// A name holding a single quote must get through the duplicate check, the lookup, the list and the
// delete unchanged.
TEST_F(SiteManagerTest, NameWithApostropheIsStoredFoundShownAndDeleted) {
  TFrm_WEB dialog;
  save(dialog, "Tom's site", "www.toms.com");
  save(dialog, "Tom's site", "www.toms2.com");
  ASSERT_EQ(messages->lastText(), QStringLiteral("对不起，该站点已存在！"));
  select(dialog, "Tom's site");
  EXPECT_EQ(dialog.webname->text(), QStringLiteral("Tom's site"));
  EXPECT_EQ(dialog.weburl->text(), QStringLiteral("www.toms.com"));
  EXPECT_TRUE(dialog.sBitBtn2->isEnabled());
  EXPECT_FALSE(dialog.sBitBtn1->isEnabled());
  // The answer is queued before the click, so the confirmation box takes Yes.
  messages->answers.push_back(Answer::Yes);
  dialog.sBitBtn2Click();
  // The confirmation names the site as name（address）, after two \r breaks.
  EXPECT_EQ(messages->lastText(),
            QStringLiteral("您确定要删除当前网站信息吗？\r\rTom's site（www.toms.com）"));
  EXPECT_TRUE(sites().isEmpty());
  EXPECT_EQ(dialog.ListView1->count(), 0);
  // With a site selected, delete is enabled and save disabled; once the list is empty, the two
  // buttons swap back.
  EXPECT_TRUE(dialog.sBitBtn1->isEnabled());
  EXPECT_FALSE(dialog.sBitBtn2->isEnabled());
}

// Answering No must leave the row, the fields and the buttons exactly as they were.
TEST_F(SiteManagerTest, AnsweringNoLeavesEverythingAsItWas) {
  TFrm_WEB dialog;
  save(dialog, "Keep", "www.keep.com");
  select(dialog, "Keep");
  messages->answers.push_back(Answer::No);
  dialog.sBitBtn2Click();
  EXPECT_EQ(sites().size(), 1);
  EXPECT_EQ(dialog.webname->text(), QStringLiteral("Keep"));
  EXPECT_TRUE(dialog.sBitBtn2->isEnabled());
  EXPECT_FALSE(dialog.sBitBtn1->isEnabled());
}

TEST_F(SiteManagerTest, ClickOnNoEntryStartsANewEntryAndReopeningKeepsEverything) {
  TFrm_WEB dialog;
  save(dialog, "One", "www.one.com");
  select(dialog, "One");
  // With nothing selected, a click empties the fields and switches the dialog back to adding a new
  // site.
  dialog.ListView1->clearSelection();
  dialog.ListView1Click();
  EXPECT_TRUE(dialog.webname->text().isEmpty());
  EXPECT_TRUE(dialog.sBitBtn1->isEnabled());
  EXPECT_FALSE(dialog.sBitBtn2->isEnabled());

  dialog.webname->setText("half typed");
  // Showing the dialog again must neither clear a half-typed field nor reload the list.
  dialog.show();
  dialog.hide();
  dialog.show();
  EXPECT_EQ(dialog.webname->text(), QStringLiteral("half typed"));
  EXPECT_EQ(dialog.ListView1->count(), 1);
}

// Moving the selection by keyboard, with no call to the click handler, must still refill the
// fields. Delete must then remove "Two", the site selected by key, not "One", the one clicked
// first.
TEST_F(SiteManagerTest, FieldsFollowTheKeyboardAndDeleteNamesTheSiteItDeletes) {
  TFrm_WEB dialog;
  save(dialog, "One", "www.one.com");
  save(dialog, "Two", "www.two.com");
  dialog.show();
  select(dialog, "One");
  // The dialog was shown above so that the list can take focus and the key event reaches it.
  dialog.ListView1->setFocus();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(dialog.ListView1, &right);
  ASSERT_EQ(dialog.ListView1->selectedItems().size(), 1);
  ASSERT_EQ(dialog.ListView1->selectedItems().first()->text(), QStringLiteral("Two"));
  EXPECT_EQ(dialog.webname->text(), QStringLiteral("Two"));
  EXPECT_EQ(dialog.weburl->text(), QStringLiteral("www.two.com"));

  messages->answers.push_back(Answer::Yes);
  dialog.sBitBtn2Click();
  EXPECT_EQ(messages->lastText(),
            QStringLiteral("您确定要删除当前网站信息吗？\r\rTwo（www.two.com）"));
  EXPECT_EQ(sites(), (QList<QStringList>{{"One", "www.one.com"}}));
}

// After the database is restored from a backup holding other sites, the open manager and an open
// picker must both list the restored rows.
TEST_F(SiteManagerTest, AfterARestoreTheManagerAndThePickersShowTheRestoredSites) {
  TFrm_WEB dialog;
  save(dialog, "Old", "www.old.com");
  select(dialog, "Old");
  QComboBox picker;
  preparePicker(picker);
  addlist(picker);
  picker.setEditText("typed.example.com");
  ASSERT_EQ(picker.count(), 1);

  // A backup that holds other sites than the live database.
  const QString backup = install.dir() + QStringLiteral("/other.Bck");
  // The backup starts as a copy of the live database, so only its Web_Info rows differ.
  ASSERT_TRUE(QFile::copy(install.databasePath(), backup));
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup"));
    db.setDatabaseName(backup);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("delete from Web_Info"));
    QSqlQuery(db).exec(
        QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('New', 'www.new.com'), "
                       "('Next', 'www.next.com')"));
    db.close();
  }
  // The connection is removed after the scope ends, because Qt warns if a QSqlDatabase object
  // still uses it.
  QSqlDatabase::removeDatabase(QStringLiteral("backup"));
  FileDialogScript dialogs;
  // The scripted file dialog hands DatabaseRestore this path.
  dialogs->nextName = backup;
  DatabaseRestore();
  ASSERT_TRUE(messages->lastText().startsWith(QStringLiteral("提示：数据恢复成功,建议您重起程序")));

  QStringList listed;
  for (int i = 0; i < dialog.ListView1->count(); ++i) listed << dialog.ListView1->item(i)->text();
  EXPECT_EQ(listed, (QStringList{"New", "Next"}));
  // The site that was selected before the restore is no longer shown, and delete is disabled.
  EXPECT_TRUE(dialog.webname->text().isEmpty());  // the old site is shown no more
  EXPECT_FALSE(dialog.sBitBtn2->isEnabled());
  QStringList offered;
  for (int i = 0; i < picker.count(); ++i) offered << picker.itemText(i);
  EXPECT_EQ(offered, (QStringList{"www.new.com", "www.next.com"}));
  // Reloading the picker's items keeps the address the user had typed.
  EXPECT_EQ(picker.currentText(), QStringLiteral("typed.example.com"));
}

// Five rows give three items: exact duplicates are dropped in first-seen order, but a copy
// differing only in case is kept. A second addlist adds nothing.
TEST_F(SiteManagerTest, PickerListsEachAddressOnceAndKeepsTypedText) {
  install.exec(
      "insert into Web_Info (Web_Name, Web_Url) values ('a', 'www.same.com'), "
      "('b', 'www.other.com'), ('c', 'www.same.com'), ('d', 'www.same.com'), ('e', "
      "'WWW.SAME.COM')");
  QComboBox picker;
  preparePicker(picker);
  picker.setEditText("typed.example.com");
  addlist(picker);
  QStringList items;
  for (int i = 0; i < picker.count(); ++i) items << picker.itemText(i);
  EXPECT_EQ(items, (QStringList{"www.same.com", "www.other.com", "WWW.SAME.COM"}));
  EXPECT_EQ(picker.currentText(), QStringLiteral("typed.example.com"));
  // Filling the list selects no item, so the typed text stays current.
  EXPECT_EQ(picker.currentIndex(), -1);
  addlist(picker);
  EXPECT_EQ(picker.count(), 3);
}

// With no sites the picker has no items, but after preparePicker it still accepts a typed address.
TEST(SitePicker, EmptyRegistryGivesNoItemsAndTypingStillWorks) {
  ScratchInstall install;
  QComboBox picker;
  preparePicker(picker);
  addlist(picker);
  EXPECT_EQ(picker.count(), 0);
  picker.setEditText("www.free.com");
  EXPECT_EQ(picker.currentText(), QStringLiteral("www.free.com"));
}
