#pragma once
// The overview history window: the saved site overviews, all of them or those of one site,
// deleted row by row or all at once, and exported as an HTML report. Made once at start-up and
// shown modally by the overview page; closing only hides it. Every showing lists all rows anew.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace tandor {

class TFrm_ZongHeXIanShi : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_ZongHeXIanShi(QWidget* parent = nullptr);

  QGroupBox* sGroupBox1;       // 查询条件
  QLabel* Label1;              // 按网址查询：
  QComboBox* CWeb;             // site picker
  QPushButton* sBitBtn1;       // 查询
  QPushButton* sBitBtn2;       // 显示所有记录
  QPushButton* sBitBtn3;       // 生成HTML
  QPushButton* sBitBtn4;       // 退出
  QToolButton* sSpeedButton1;  // 导出CSV
  QToolButton* sSpeedButton2;  // 趋势图
  QTableView* dxDBGrid1;
  QMenu* PopupMenu1;
  QAction* N3;  // 删除此条记录
  QAction* N5;  // 清空所有记录

  void FormShow();
  void sBitBtn1Click();
  void sBitBtn2Click();
  void sBitBtn3Click();
  void sBitBtn4Click();
  void sSpeedButton1Click();  // the rows shown as a CSV file
  // The trend of the selected row's site, or of the site in the picker, over the rows shown.
  void sSpeedButton2Click();
  void N3Click();
  void N5Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tandor
