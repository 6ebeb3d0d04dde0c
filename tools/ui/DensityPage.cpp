/*
 * Keyword density page built on the shared lookup page: it adds a keyword edit, a hint label and
 * eight read-only result edits, all fed by a single pane. A click needs both a site and a keyword,
 * then sends that pane to one keyword-density lookup built from them. When the pane completes,
 * fillFields copies the page's cut values into the eight edits in the order they were handed to
 * addPane.
 */
#include "tools/ui/DensityPage.h"

#include "platform/MessageService.h"
#include "platform/ui/Icons.h"

namespace tandor {

TFrame_MiDuChaXun::TFrame_MiDuChaXun(QWidget* owner)
    : TLookupPage(owner, "Frame_MiDuChaXun", QStringLiteral("网站关键词密度及META信息检测"),
                  QStringLiteral("密度检测"), true, QStringLiteral("查询结果")) {
  placeLabel(this, QStringLiteral("关键词："), QRect(12, 72, 110, 22));
  ekey = new QLineEdit(this);
  ekey->setObjectName(QStringLiteral("ekey"));
  ekey->setGeometry(122, 72, 220, 22);

  Label1Icon = new QLabel(this);
  Label1Icon->setObjectName(QStringLiteral("Label1Icon"));
  Label1Icon->setGeometry(12, 104, 16, 16);
  Label1Icon->setPixmap(tileIcon(QColor(0x90, 0x90, 0x90), QStringLiteral("i"), 16).pixmap(16));
  Label1 = placeLabel(this, QStringLiteral("网页关键词密度推荐在2%-8%之间"),
                      QRect(32, 101, 400, 22), true);
  Label1->setObjectName(QStringLiteral("Label1"));

  // The base class makes the group 370 high; here it shrinks to 290, which still holds the eight
  // rows placed 32 pixels apart from 26 down to 250 (bottom edge 272).
  sGroupBox2->setGeometry(12, 130, 575, 290);
  const int narrow = 209;
  const int wide = 413;
  sEdit1 = resultEdit(sGroupBox2, "sEdit1", QStringLiteral("网页大小："), 26, narrow);
  sEdit2 = resultEdit(sGroupBox2, "sEdit2", QStringLiteral("关键词长度："), 58, narrow);
  sEdit3 = resultEdit(sGroupBox2, "sEdit3", QStringLiteral("关键词重复次数："), 90, narrow);
  sEdit4 = resultEdit(sGroupBox2, "sEdit4", QStringLiteral("关键词总长度："), 122, narrow);
  sEdit5 = resultEdit(sGroupBox2, "sEdit5", QStringLiteral("关键词密度："), 154, narrow);
  sEdit6 = resultEdit(sGroupBox2, "sEdit6", QStringLiteral("Title："), 186, wide);
  sEdit7 = resultEdit(sGroupBox2, "sEdit7", QStringLiteral("keywords："), 218, wide);
  sEdit8 = resultEdit(sGroupBox2, "sEdit8", QStringLiteral("description："), 250, wide);

  // The list order is the fill order: the first cut of the request goes to sEdit1 and so on, and
  // fillFields drops any value past the eighth.
  WebBrowser1 = addPane(1, {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit8},
                        [this] { WebBrowser1DocumentComplete(); });
}

void TFrame_MiDuChaXun::sBitBtn1Click() {
  // siteGiven has already told the user and focused the picker when it returns false.
  if (!siteGiven()) return;
  if (ekey->text().isEmpty()) {
    MessageService::instance().information(QStringLiteral("对不起，关键词信息不能为空！"),
                                           QStringLiteral("提示"));
    ekey->setFocus();
    return;
  }
  // One request for the one pane; startLookups stops a still-loading earlier query before the
  // edits show the waiting text.
  startLookups({KeywordDensityLookup(cweb->currentText(), ekey->text())});
}

void TFrame_MiDuChaXun::WebBrowser1DocumentComplete() { fillFields(WebBrowser1); }

}  // namespace tandor
