/*
 * Shows Baidu's recent-indexing counts for a site in five read-only fields inside the base page's
 * result group. Each field is paired with its own pane. The button starts the lookups for the site
 * currently shown in cweb. When a pane's document completes, fillFields writes into the field
 * bound to that pane, so each count appears on its own, in whatever order the pages finish.
 */
#include "tools/ui/RecentIndexingPage.h"

namespace tandor {

TFrame_BaiDuZuiJinShouLu::TFrame_BaiDuZuiJinShouLu(QWidget* owner)
    : TLookupPage(owner, "Frame_BaiDuZuiJinShouLu", QStringLiteral("百度最近收录查询"),
                  QStringLiteral("查询"), false, QStringLiteral("查询结果")) {
  // The group starts at y 80, right below the base page's site row, and its 200 height fits five
  // rows spaced 32 apart (26 to 154).
  sGroupBox2->setGeometry(12, 80, 575, 200);
  sEdit1 = resultEdit(sGroupBox2, "sEdit1", QStringLiteral("昨日收录数量："), 26, 200, 130);
  sEdit2 = resultEdit(sGroupBox2, "sEdit2", QStringLiteral("一周收录数量："), 58, 200, 130);
  sEdit3 = resultEdit(sGroupBox2, "sEdit3", QStringLiteral("一个月收录数量："), 90, 200, 130);
  sEdit4 = resultEdit(sGroupBox2, "sEdit4", QStringLiteral("一年收录数量："), 122, 200, 130);
  sEdit5 = resultEdit(sGroupBox2, "sEdit5", QStringLiteral("总收录数量："), 154, 200, 130);

  // The pane number and the single field passed with it tie each pane to exactly one count, so the
  // fields must stay in this order.
  WebBrowser1 = addPane(1, {sEdit1}, [this] { WebBrowser1DocumentComplete(); });
  WebBrowser2 = addPane(2, {sEdit2}, [this] { WebBrowser2DocumentComplete(); });
  WebBrowser3 = addPane(3, {sEdit3}, [this] { WebBrowser3DocumentComplete(); });
  WebBrowser4 = addPane(4, {sEdit4}, [this] { WebBrowser4DocumentComplete(); });
  WebBrowser5 = addPane(5, {sEdit5}, [this] { WebBrowser5DocumentComplete(); });
}

void TFrame_BaiDuZuiJinShouLu::sBitBtn1Click() {
  // Without a site nothing is started and the fields keep their last values.
  if (!siteGiven()) return;
  // Starts every recent-indexing lookup at once for the current text of cweb; their panes report
  // back independently.
  startLookups(RecentIndexingLookups(cweb->currentText()));
}

void TFrame_BaiDuZuiJinShouLu::WebBrowser1DocumentComplete() { fillFields(WebBrowser1); }
void TFrame_BaiDuZuiJinShouLu::WebBrowser2DocumentComplete() { fillFields(WebBrowser2); }
void TFrame_BaiDuZuiJinShouLu::WebBrowser3DocumentComplete() { fillFields(WebBrowser3); }
void TFrame_BaiDuZuiJinShouLu::WebBrowser4DocumentComplete() { fillFields(WebBrowser4); }
void TFrame_BaiDuZuiJinShouLu::WebBrowser5DocumentComplete() { fillFields(WebBrowser5); }

}  // namespace tandor
