#include "data/DatabaseBackup.h"

#include <exception>

#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/DatabaseEvents.h"
#include "data/DatabaseFile.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");

void Tell(const QString& text) { MessageService::instance().information(text, kCaption); }

}  // namespace

void DatabaseBackup() {
  FileDialogRequest request;
  request.defaultSuffix = QStringLiteral("Bck");
  request.filter = QStringLiteral("数据库文件|*.Bck");
  request.proposedName = Clock::shortDate(Clock::today());
  const QString target = FileDialogs::instance().save(request);
  if (target.isEmpty()) return;
  try {
    // The database in use: a file, or a server written out as a database file all the same.
    BackupDatabase(DM().ADOC.DatabasePath(), target);
  } catch (const std::exception&) {
    Tell(QStringLiteral("提示：数据备份失败"));
    return;
  }
  Tell(QStringLiteral("提示：数据备份成功"));
}

void DatabaseRestore() {
  FileDialogRequest request;
  request.defaultSuffix = QStringLiteral("Bck");
  request.filter = QStringLiteral("数据库文件|*.bck|");
  const QString source = FileDialogs::instance().open(request);
  if (source.isEmpty()) return;
  try {
    RestoreDatabase(source, DM().ADOC);
  } catch (const std::exception& e) {
    // Why, in one sentence after the message.
    Tell(QStringLiteral("提示：数据恢复失败\r\r") + QString::fromUtf8(e.what()));
    return;
  }
  DatabaseEvents::instance().replaced();
  Tell(QStringLiteral("提示：数据恢复成功,建议您重起程序"));
}

}  // namespace tandor
