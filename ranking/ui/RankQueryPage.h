#pragma once
// The keyword rank query page: checks where a site ranks in Baidu and Google for one or more
// keywords, remembers the query settings per site, shows the results and saves them as history.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "platform/ui/ToolPage.h"
#include "ranking/RankRules.h"
#include "ranking/RankStore.h"

namespace tandor {

class TFm_Search;

class TFrame_guanjianzichaxun : public ToolPage {
  Q_OBJECT
 public:
  explicit TFrame_guanjianzichaxun(QWidget* owner);

  QComboBox* sComboBox1;       // site picker
  QLineEdit* sEdit1;           // keywords
  QCheckBox* CheckBox1;        // 百度
  QCheckBox* CheckBox2;        // 谷歌
  QComboBox* sComboBox2;       // start page, always 1
  QComboBox* sComboBox3;       // end page
  QPushButton* sBitBtn1;       // 开始查询
  QToolButton* sSpeedButton1;  // 保存查询结果
  QToolButton* sSpeedButton2;  // 查看历史查询
  QToolButton* sSpeedButton3;  // 重查未完成: asks again for the keywords of unanswered rows
  QTreeWidget* ListView1;      // Baidu results
  QTreeWidget* ListView2;      // Google results
  QLabel* sLabel8;             // Baidu status
  QLabel* sLabel10;            // Google status
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
  QAction* N3;
  QAction* N6;

  void sComboBox1Exit();
  void sBitBtn1Click();
  TFm_Search* StartRankWalker(const QString& keyword, int engine);
  void N3Click();
  void N6Click();
  void sSpeedButton1Click();
  void sSpeedButton3Click();

 protected:
  void FrameResize() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RankSettings currentSettings() const;
  // False, after telling the user and putting the focus on the field at fault, on a refusal.
  bool accepted(const std::optional<RankSettingsRefusal>& refusal);
  void openResultPage(QTreeWidget* list, int engine);
  // The row's tip: its change against the last saved check and its ranking page, or why it is
  // no result.
  void describeRow(QTreeWidgetItem& row, SearchEngine engine);

  QList<QPointer<TFm_Search>> walkers_;        // the walks of the last query
  std::shared_ptr<VerifiedEngines> verified_;  // the engines that asked for verification in it
};

}  // namespace tandor
