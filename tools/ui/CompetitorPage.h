#pragma once
// The competitor analysis page: for a competitor's site, six measures read by six page panes
// (domain creation date, Baidu snapshot date, PageRank, and the pages indexed by Baidu, Google
// and Yahoo), and the list of pages that link to it, gathered by a backlink walker. It stores
// nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <string>
#include <string_view>

#include "pages/PageRecognition.h"
#include "platform/ui/ToolPage.h"
#include "tools/ui/CompetitorBacklinkWalker.h"

namespace tandor {

class PagePane;

class TFrame_duishoufenxi : public ToolPage {
  Q_OBJECT
 public:
  explicit TFrame_duishoufenxi(QWidget* owner);
  ~TFrame_duishoufenxi() override;

  QLabel* sLabelFX1;      // 对手网站综合分析
  QLabel* sLabelFX2;      // 对手网站外链列表
  QComboBox* cwEB;        // site picker
  QPushButton* sBitBtn1;  // 开始分析
  QLineEdit* sEdit1;      // domain creation date
  QLineEdit* sEdit2;      // Baidu snapshot date
  QLineEdit* sEdit3;      // PageRank
  QLineEdit* sEdit4;      // indexed pages: Baidu, Google, Yahoo
  QLineEdit* sEdit5;
  QLineEdit* sEdit6;
  QTreeWidget* ListView1;  // the backlink list
  QListWidget* ListBox1;   // the walk's collection list (hidden)
  QLabel* sPanel1;         // the walk's status panel (hidden)

  PagePane* WebBrowser1;  // whois
  PagePane* WebBrowser2;  // Baidu snapshot
  PagePane* WebBrowser3;  // PageRank
  PagePane* WebBrowser4;  // Baidu indexed pages
  PagePane* WebBrowser5;  // Google indexed pages
  PagePane* WebBrowser6;  // Yahoo indexed pages

  void sBitBtn1Click();
  void StartBacklinkWalk();
  // The walk started last, while it runs.
  TForm_DuiShouFenxi* backlinkWalker() const { return walker_; }

  void WebBrowser1DocumentComplete();
  void WebBrowser2DocumentComplete();
  void WebBrowser3DocumentComplete();
  void WebBrowser4DocumentComplete();
  void WebBrowser5DocumentComplete();
  void WebBrowser6DocumentComplete();

 protected:
  void FrameResize() override;

 private:
  // Turns a measure page's text, read for the given site, into the text its edit shows.
  using Measure = std::string (*)(std::string_view text, std::string_view site);
  void navigate(size_t index, const std::string& address, const std::string& site);
  // Shows the measure of a completed pane in its edit (or that its page could not be opened),
  // then gives the edit the focus with the caret at its start.
  void showMeasure(size_t index, PageKind kind, QLineEdit* edit, Measure measure);
  void stopBacklinkWalk();

  std::array<PagePane*, 6> panes_{};
  std::array<std::string, 6> paneSites_;  // GBK, the site each pane was sent for
  QPointer<TForm_DuiShouFenxi> walker_;
};

}  // namespace tandor
