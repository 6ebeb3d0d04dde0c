/*
 * Shows a site's page as a search spider would see it: title, keywords, description and body text.
 * An encoding chooser sits above the base page's result group. The button starts a single
 * spider-view lookup for the site and the chosen encoding. Its one pane fills all four fields when
 * its document completes.
 */
#include "tools/ui/SpiderViewPage.h"

namespace tandor {

TFrame_MoNiZhuaQu::TFrame_MoNiZhuaQu(QWidget* owner)
    : TLookupPage(owner, "Frame_MoNiZhuaQu", QStringLiteral("模拟搜索引擎抓取"),
                  QStringLiteral("模拟抓取"), true, QStringLiteral("抓取结果")) {
  placeLabel(this, QStringLiteral("网页编码："), QRect(12, 72, 110, 22));
  sComboBox2 = new QComboBox(this);
  sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
  sComboBox2->setGeometry(122, 72, 100, 22);
  // The choices come from kSpiderEncodings, and selecting the first one means a lookup always
  // carries an encoding.
  for (const char* encoding : kSpiderEncodings) sComboBox2->addItem(QString::fromLatin1(encoding));
  sComboBox2->setCurrentIndex(0);
  placeLabel(this, QStringLiteral("选择您的网页编码"), QRect(230, 72, 120, 22), true);

  // The group is pushed down to y 110 to make room for the encoding row at 72.
  sGroupBox2->setGeometry(12, 110, 575, 395);
  sEdit1 = resultEdit(sGroupBox2, "sEdit1", QStringLiteral("Title："), 26, 413);
  sEdit2 = resultEdit(sGroupBox2, "sEdit2", QStringLiteral("keywords："), 58, 413);
  sEdit3 = resultEdit(sGroupBox2, "sEdit3", QStringLiteral("description："), 90, 413);
  placeLabel(sGroupBox2, QStringLiteral("Body："), QRect(10, 122, 100, 22));
  sMemo1 = new QPlainTextEdit(sGroupBox2);
  sMemo1->setObjectName(QStringLiteral("sMemo1"));
  sMemo1->setGeometry(110, 122, 413, 260);
  sMemo1->setReadOnly(true);
  sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // One pane feeds all four fields, passed in the order title, keywords, description, body.
  WebBrowser1 =
      addPane(1, {sEdit1, sEdit2, sEdit3, sMemo1}, [this] { WebBrowser1DocumentComplete(); });
}

void TFrame_MoNiZhuaQu::sBitBtn1Click() {
  if (!siteGiven()) return;
  // Passes the combo box text as shown, so the encoding must be one the lookup understands.
  startLookups({SpiderViewLookup(cweb->currentText(), sComboBox2->currentText())});
}

void TFrame_MoNiZhuaQu::WebBrowser1DocumentComplete() { fillFields(WebBrowser1); }

}  // namespace tandor
