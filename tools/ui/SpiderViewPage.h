#pragma once
// A site's page as a search spider sees it: title, keywords and description meta texts and the
// body text, as a spider-simulation lookup page strips them for the chosen page encoding.
#include "tools/ui/LookupPage.h"

namespace tandor {

class TFrame_MoNiZhuaQu : public TLookupPage {
  Q_OBJECT
 public:
  explicit TFrame_MoNiZhuaQu(QWidget* owner);

  QComboBox* sComboBox2;   // page encoding
  QLineEdit* sEdit1;       // title
  QLineEdit* sEdit2;       // keywords
  QLineEdit* sEdit3;       // description
  QPlainTextEdit* sMemo1;  // body text
  PagePane* WebBrowser1;

  void sBitBtn1Click() override;
  void WebBrowser1DocumentComplete();
};

}  // namespace tandor
