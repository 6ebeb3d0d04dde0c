/*
 * A dialog that switches the program's database either to the server address typed in the edit or
 * back to the local file. Both buttons go through use, which passes the address to UseDatabase,
 * using an empty one for the local file. If UseDatabase throws, use reports the error and keeps
 * the dialog open. On success it refreshes the label, reports the database now in use and closes
 * the dialog with accept. The label always shows the path that the data module's connection
 * reports.
 */
#include "data/ui/DatabaseServerDialog.h"

#include <QVBoxLayout>
#include <exception>

#include "data/ChosenDatabase.h"
#include "data/DataModule.h"
#include "data/ServerAddress.h"
#include "platform/MessageService.h"

namespace tandor {

TFrm_DatabaseServer::TFrm_DatabaseServer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFrm_DatabaseServer"));
  setWindowTitle(QStringLiteral("数据库服务器"));
  auto* layout = new QVBoxLayout(this);
  sLabel1 = new QLabel(this);
  sLabel1->setObjectName(QStringLiteral("sLabel1"));
  sLabel1->setWordWrap(true);
  sEdit1 = new QLineEdit(this);
  sEdit1->setObjectName(QStringLiteral("sEdit1"));
  sEdit1->setPlaceholderText(QStringLiteral("postgresql://用户名@主机[:端口]/数据库名"));
  sEdit1->setMinimumWidth(360);
  auto* note = new QLabel(
      QStringLiteral("密码不写在这里：请写在 ~/.pgpass 中，或放在环境变量 PGPASSWORD 中。"), this);
  note->setWordWrap(true);
  sBitBtn1 = new QPushButton(QStringLiteral("连接服务器"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn2 = new QPushButton(QStringLiteral("使用本地数据库文件"), this);
  sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
  for (QWidget* widget :
       {static_cast<QWidget*>(sLabel1), static_cast<QWidget*>(sEdit1), static_cast<QWidget*>(note),
        static_cast<QWidget*>(sBitBtn1), static_cast<QWidget*>(sBitBtn2)})
    layout->addWidget(widget);
  connect(sBitBtn1, &QPushButton::clicked, this, [this] { sBitBtn1Click(); });
  connect(sBitBtn2, &QPushButton::clicked, this, [this] { sBitBtn2Click(); });
  // The edit starts with whatever ChosenServer returns, so the user can reconnect or change it.
  sEdit1->setText(ChosenServer());
  showCurrent();
}

void TFrm_DatabaseServer::showCurrent() {
  sLabel1->setText(QStringLiteral("正在使用：") + ShownDatabase(DM().ADOC.DatabasePath()));
}

void TFrm_DatabaseServer::use(const QString& address) {
  try {
    // An exception leaves the dialog open with the typed address still in place, so the user can
    // correct it and try again.
    UseDatabase(address);
  } catch (const std::exception& e) {
    MessageService::instance().information(
        QStringLiteral("提示：连接数据库失败\r\r") + QString::fromUtf8(e.what()),
        QStringLiteral("提示"));
    return;
  }
  showCurrent();
  MessageService::instance().information(
      QStringLiteral("提示：已连接数据库 ") + ShownDatabase(DM().ADOC.DatabasePath()),
      QStringLiteral("提示"));
  accept();
}

void TFrm_DatabaseServer::sBitBtn1Click() {
  // A blank or whitespace-only address is refused here, because an empty address would choose the
  // local file, which only the other button should do; a non-blank address is passed on untrimmed.
  if (sEdit1->text().trimmed().isEmpty()) {
    MessageService::instance().information(QStringLiteral("友情提示：请输入数据库服务器的地址！"),
                                           QStringLiteral("提示"));
    return;
  }
  use(sEdit1->text());
}

void TFrm_DatabaseServer::sBitBtn2Click() { use(QString()); }

}  // namespace tandor
