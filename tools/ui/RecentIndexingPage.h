#pragma once
// Baidu's recent indexing of a site: how many of its pages were indexed in the last day, week,
// month and year and in total, each period asked for in a pane of its own and shown as soon as
// its page has loaded.
#include "tools/ui/LookupPage.h"

namespace tandor {

class TFrame_BaiDuZuiJinShouLu : public TLookupPage {
  Q_OBJECT
 public:
  explicit TFrame_BaiDuZuiJinShouLu(QWidget* owner);

  // The counts of the periods 1, 7, 30, 360 and 0 days.
  QLineEdit* sEdit1;
  QLineEdit* sEdit2;
  QLineEdit* sEdit3;
  QLineEdit* sEdit4;
  QLineEdit* sEdit5;
  PagePane* WebBrowser1;
  PagePane* WebBrowser2;
  PagePane* WebBrowser3;
  PagePane* WebBrowser4;
  PagePane* WebBrowser5;

  void sBitBtn1Click() override;
  void WebBrowser1DocumentComplete();
  void WebBrowser2DocumentComplete();
  void WebBrowser3DocumentComplete();
  void WebBrowser4DocumentComplete();
  void WebBrowser5DocumentComplete();
};

}  // namespace tandor
