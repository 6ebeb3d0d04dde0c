#pragma once
// The related keywords and keyword index page: asks the keyword-index service which keywords
// are related to a keyword, with their search volume, and how a keyword's user attention ran by
// day. Each answer is posted for directly, cut and marked, written to a scratch file beside the
// executable and rendered by a hidden pane, whose text the rows are then cut from.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/ui/ToolPage.h"
#include "tools/KeywordIndex.h"

namespace tandor {

class PagePane;

class TFrame_BDzhishu : public ToolPage {
  Q_OBJECT
 public:
  explicit TFrame_BDzhishu(QWidget* owner);
  ~TFrame_BDzhishu() override;

  QLineEdit* Ekey;               // the keyword
  QPushButton* sBitBtn1;         // 查询相关关键字
  QPushButton* sBitBtn2;         // 关键字指数查询
  QTreeWidget* ListView1;        // related keywords
  QTreeWidget* bsSkinListView2;  // attention index by day
  QLabel* sPanel1;               // the waiting panel
  PagePane* WebBrowser2;         // renders zhishu.htm
  PagePane* WebBrowser3;         // renders temp.htm

  void sBitBtn1Click();
  void sBitBtn2Click();
  void ListView1DblClick();
  void ListView1ColumnClick(int column);
  void WebBrowser2DocumentComplete();
  void WebBrowser3DocumentComplete();
  // The text colour of a column of ListView1: the keyword red, the volume purple, the rest black.
  static QColor ListView1CustomDrawSubItem(int column);

  // The scratch files beside the executable.
  static QString RelatedKeywordsFile();
  static QString AttentionIndexFile();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Index query for a keyword: posts, writes temp.htm and loads it into WebBrowser3.
  void queryAttentionIndex(const QString& keyword);
  // Writes a scratch file; a failed write ends the command with its reason, and the earlier
  // file stays whole.
  static void writeScratch(const QString& path, const std::string& markup);

  QString indexKeyword_;     // the keyword of the index query whose file was loaded last
  quint64 relatedFill_ = 0;  // counts fills of ListView1, so an overtaken fill stops
};

}  // namespace tandor
