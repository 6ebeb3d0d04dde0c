#pragma once
// The friend-link batch check: asks a link-check service which friend links the site's home page
// carries, then examines every partner found (its Baidu count, its snapshot date, its PageRank,
// and whether its home page links back) through one partner check window per partner.
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/ui/ToolPage.h"

namespace tandor {

class TFrm_YOUCHA;

class TFrame_YoulianJianCe : public ToolPage {
  Q_OBJECT
 public:
  explicit TFrame_YoulianJianCe(QWidget* owner);
  ~TFrame_YoulianJianCe() override;

  QComboBox* cweb;         // site picker
  QPushButton* sBitBtn1;   // 检测
  QLabel* Label1;          // the request to wait
  QTreeWidget* ListView1;  // one row per partner checked
  QListWidget* ListBox2;   // the partners collected, hidden
  QLabel* sPanel1;         // status while a partner check starts, hidden

  void sBitBtn1Click();
  void ListView1DblClick();
  // The partner checks of the last batch; each pointer goes null once its check has ended.
  const QList<QPointer<TFrm_YOUCHA>>& partnerChecks() const { return checks_; }

 protected:
  void FrameResize() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startPartnerCheck(int position);
  // Ends every check of the last batch, so that no row of it reaches a later batch's list.
  void stopChecks();

  QList<QPointer<TFrm_YOUCHA>> checks_;
  int checksRunning_ = 0;
  // Once every check has ended and its panes are gone, the memory they freed goes back.
  QTimer memoryReturn_;
};

}  // namespace tandor
