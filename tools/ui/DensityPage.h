#pragma once
// Keyword density and the meta texts of a site's page, as a keyword-density lookup page counts
// them: eight values copied out of that page's text. The page computes nothing itself.
#include "tools/ui/LookupPage.h"

namespace tandor {

class TFrame_MiDuChaXun : public TLookupPage {
  Q_OBJECT
 public:
  explicit TFrame_MiDuChaXun(QWidget* owner);

  QLineEdit* ekey;     // the keyword
  QLabel* Label1;      // the recommended density, for reading
  QLabel* Label1Icon;  // its icon
  QLineEdit* sEdit1;   // page size
  QLineEdit* sEdit2;   // keyword length
  QLineEdit* sEdit3;   // repetitions
  QLineEdit* sEdit4;   // total keyword length
  QLineEdit* sEdit5;   // density
  QLineEdit* sEdit6;   // title
  QLineEdit* sEdit7;   // keywords
  QLineEdit* sEdit8;   // description
  PagePane* WebBrowser1;

  void sBitBtn1Click() override;
  void WebBrowser1DocumentComplete();
};

}  // namespace tandor
