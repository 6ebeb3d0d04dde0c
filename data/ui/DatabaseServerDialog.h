#pragma once
// The choice of a PostgreSQL server as the database, under "数据库管理": the server's address
// (postgresql://USER@HOST[:PORT]/NAME, the password in ~/.pgpass), or the local database file.
// The program connects at once and remembers the choice for its next start.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tandor {

class TFrm_DatabaseServer : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_DatabaseServer(QWidget* parent = nullptr);

  QLabel* sLabel1;        // the database in use
  QLineEdit* sEdit1;      // the server's address
  QPushButton* sBitBtn1;  // 连接服务器
  QPushButton* sBitBtn2;  // 使用本地数据库文件

  void sBitBtn1Click();
  void sBitBtn2Click();

 private:
  void use(const QString& address);
  void showCurrent();
};

}  // namespace tandor
