// The widget seams: line breaks of the program's messages as the message boxes show them, Qt's
// own texts in Chinese, and the real file dialogs of backup and restore.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/Automation.h"
#include "data/DatabaseBackup.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"
#include "platform/ui/WidgetSeams.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;
using namespace tandor::testing;

TEST(WidgetSeams, MessageLineBreaksShowAsOneBreakEach) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"one\r\rtwo", "one\n\ntwo"},
      {"one\r\ntwo", "one\ntwo"},
      {"one\ntwo\r", "one\ntwo\n"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MessageBoxText(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown));
  }
}

namespace {

// Runs command while a modal file dialog of the widget seams is open: the dialog is shown the
// given folder, then handled by act (which must close it). Returns what the command returned.
QString withFileDialog(const QString& folder, const std::function<QString()>& command,
                       const std::function<void(QFileDialog&)>& act) {
  bool handled = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || handled) return;
    handled = true;
    dialog->setDirectory(folder);
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start();
  const QString result = command();
  EXPECT_TRUE(handled);
  return result;
}

// The program's widget seams for one test; the services before them come back after it.
class WidgetSeamsInstalled {
 public:
  WidgetSeamsInstalled()
      : messages_(MessageService::install(nullptr)), dialogs_(FileDialogs::install(nullptr)) {
    installWidgetSeams();
  }
  ~WidgetSeamsInstalled() {
    MessageService::install(std::move(messages_));
    FileDialogs::install(std::move(dialogs_));
  }

 private:
  std::unique_ptr<MessageService> messages_;
  std::unique_ptr<FileDialogs> dialogs_;
};

// The file names the dialog lists in its folder, once it has read the folder.
QStringList listedFiles(QFileDialog& dialog, int expected) {
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  QStringList names;
  if (!view) return names;
  auto read = [&] {
    names.clear();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names << view->model()->index(row, 0, root).data().toString();
    return names.size() >= expected;
  };
  waitUntil(read, 5000);
  pump(200);  // a name the filter lets through wrongly would show by now
  read();
  names.sort();
  return names;
}

}  // namespace

TEST(WidgetSeams, ButtonsAndFileDialogSpeakChineseAndBackupsAreFoundWhateverTheirCase) {
  QObject translations;
  ASSERT_TRUE(installChineseQtTexts(&translations));
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                           QDialogButtonBox::No);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("否(&N)"));

  const WidgetSeamsInstalled seams;
  QTemporaryDir folder;
  for (const char* name : {"a.bck", "b.Bck", "c.BCK", "d.mdb"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ScratchInstall install;
  MessageScript messages;  // the file dialogs are the program's, the message boxes scripted
  Clock::setFixed(QDateTime(QDate(2008, 5, 1), QTime(9, 0)));
  // The backup accepted as proposed is saved under today's date with the extension Bck.
  withFileDialog(
      folder.path(),
      [] {
        DatabaseBackup();
        return QString();
      },
      [](QFileDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(),
                  QStringLiteral("文件名称(&N)："));
        QMetaObject::invokeMethod(&dialog, "accept");
      });
  Clock::setFixed(std::nullopt);
  EXPECT_EQ(messages->lastText(), QStringLiteral("提示：数据备份成功"));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("2008-5-1.Bck"))));

  // The restore dialog lists it, and every backup whatever the case of its extension.
  QStringList listed;
  withFileDialog(
      folder.path(),
      [] {
        DatabaseRestore();
        return QString();
      },
      [&](QFileDialog& dialog) { listed = listedFiles(dialog, 4); });
  EXPECT_EQ(listed, (QStringList{"2008-5-1.Bck", "a.bck", "b.Bck", "c.BCK"}));
}

// Only TANDOR_AUTOMATION=1 turns automation on; set to anything else, or empty, message boxes
// stay message boxes.
TEST(WidgetSeams, OnlyAutomationSetToOneTakesTheMessageBoxesAway) {
  const bool wasSet = qEnvironmentVariableIsSet("TANDOR_AUTOMATION");
  const QByteArray was = qgetenv("TANDOR_AUTOMATION");
  const struct {
    const char* value;  // null: not set
    bool on;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    if (c.value) {
      qputenv("TANDOR_AUTOMATION", c.value);
    } else {
      qunsetenv("TANDOR_AUTOMATION");
    }
    EXPECT_EQ(automationEnabled(), c.on);
    MessageScript messages;
    ScriptedMessages* scripted = &*messages;
    installAutomationSeams();
    EXPECT_EQ(&MessageService::instance() == scripted, !c.on);
  }
  if (wasSet) {
    qputenv("TANDOR_AUTOMATION", was);
  } else {
    qunsetenv("TANDOR_AUTOMATION");
  }
}
