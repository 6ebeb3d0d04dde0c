#pragma once
// The comparison dialog: a site's overview just gathered by the overview page against the one
// stored for yesterday or for a day the user picks. Each of the nine measures gets a sentence
// (risen, fallen, unchanged, or why it cannot be compared) and its label turns red when it
// changed; the comparison can be written as an HTML report. The overview page makes a new
// dialog for every comparison.
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

#include "overview/OverviewComparison.h"
#include "platform/ui/DateField.h"

namespace tandor {

// What the overview page hands over: the site, the nine values it has just saved, and its
// compare command, which the dialog disables when it closes.
struct ComparisonHandOver : OverviewMeasures {
  QString Web;
  QPointer<QAbstractButton> compareCommand;
};

class TFrm_ZongHeShuJuDuiBi : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_ZongHeShuJuDuiBi(QWidget* parent = nullptr);

  QRadioButton* sRadioButton1;  // 与昨天数据对比
  QRadioButton* sRadioButton2;  // 自定义日期对比
  DateField* sDateEdit1;
  QPushButton* sBitBtn2;  // 开始对比
  QPushButton* sBitBtn3;  // 生成HTML
  QGroupBox* sGroupBox1;  // 对比结果
  QLabel* sLabel1;        // Baidu snapshot
  QLabel* sLabel2;        // PR
  QLabel* sLabel3;        // world rank
  QLabel* sLabel4;        // Baidu indexing
  QLabel* sLabel5;        // Google indexing
  QLabel* sLabel6;        // Yahoo indexing
  QLabel* sLabel7;        // Baidu backlinks
  QLabel* sLabel8;        // Google backlinks
  QLabel* sLabel9;        // Yahoo backlinks
  QLineEdit* sEdit1;      // Baidu snapshot
  QLineEdit* sEdit2;      // PR
  QLineEdit* sEdit3;      // world rank
  QLineEdit* sEdit4;      // Baidu indexing
  QLineEdit* sEdit5;      // Baidu backlinks
  QLineEdit* sEdit6;      // Google indexing
  QLineEdit* sEdit7;      // Google backlinks
  QLineEdit* sEdit8;      // Yahoo indexing
  QLineEdit* sEdit9;      // Yahoo backlinks

  ComparisonHandOver HandOver;

  // Keeps the hand-over and shows the dialog modally at 571 x 460.
  void ShowComparison(const ComparisonHandOver& handOver);

  void sRadioButton1Click();
  void sRadioButton2Click();
  void sBitBtn2Click();
  void sBitBtn3Click();
  void FormCloseQuery();
  void FormClose();

  QLineEdit* VerdictField(Measure measure) const;
  QLabel* MeasureLabel(Measure measure) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void clearVerdicts();
  void disableCompareCommand();

  std::optional<QDate> comparedDay_;  // the stored day of the last comparison that found one
};

}  // namespace tandor
