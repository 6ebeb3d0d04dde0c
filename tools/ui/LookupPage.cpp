#include "tools/ui/LookupPage.h"

#include <algorithm>
#include <utility>

#include "data/ui/SitePicker.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"

namespace tandor {
namespace {

void setFieldText(QWidget* field, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) {
    edit->setText(text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
    memo->setPlainText(text);
  }
}

}  // namespace

TLookupPage::TLookupPage(QWidget* owner, const char* objectName, const QString& title,
                         const QString& button, bool largeButton, const QString& groupTitle)
    : ToolPage(owner) {
  setObjectName(QString::fromLatin1(objectName));
  resize(595, 518);
  addTitle(title, QRect(12, 6, 400, 26));

  placeLabel(this, QStringLiteral("请输入您的网址："), QRect(12, 42, 110, 22));
  cweb = new QComboBox(this);
  cweb->setObjectName(QStringLiteral("cweb"));
  cweb->setGeometry(122, 42, 220, 22);
  preparePicker(*cweb);

  sBitBtn1 = new QPushButton(button, this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(largeButton ? QRect(360, 42, 100, 52) : QRect(360, 41, 85, 24));

  sGroupBox2 = new QGroupBox(groupTitle, this);
  sGroupBox2->setObjectName(QStringLiteral("sGroupBox2"));
  sGroupBox2->setGeometry(12, 130, 575, 370);

  connect(sBitBtn1, &QPushButton::clicked, this,
          [this] { runCommand([this] { sBitBtn1Click(); }); });
}

TLookupPage::~TLookupPage() {
  // The page's loads end with it.
  for (Lookup& lookup : lookups_) lookup.pane->releaseFrom(this);
}

void TLookupPage::FrameResize() {
  runCommand([this] { addlist(*cweb); });
}

PagePane* TLookupPage::addPane(int number, std::vector<QWidget*> fields,
                               const std::function<void()>& documentComplete) {
  PagePane* pane =
      MakeQuietPane(this, QStringLiteral("WebBrowser%1").arg(number), documentComplete);
  lookups_.push_back({pane, std::move(fields), {}});
  return pane;
}

TLookupPage::Lookup* TLookupPage::lookupOf(const PagePane* pane) {
  for (Lookup& lookup : lookups_) {
    if (lookup.pane == pane) return &lookup;
  }
  return nullptr;
}

bool TLookupPage::siteGiven() {
  if (!cweb->currentText().isEmpty()) return true;
  MessageService::instance().information(QStringLiteral("对不起，网站域名不能为空！"),
                                         QStringLiteral("提示"));
  cweb->setFocus();
  return false;
}

void TLookupPage::startLookups(const std::vector<LookupRequest>& requests) {
  // A load of an earlier query that is still under way is dropped unreported, so none of its
  // values lands in a field that belongs to this query. Only loading panes are stopped: stopping
  // a page that never loaded starts a browser process of its own for it.
  for (Lookup& lookup : lookups_) {
    if (lookup.pane->loading()) lookup.pane->stop();
  }
  const size_t count = std::min(requests.size(), lookups_.size());
  // The fields wait before any pane starts, so a load that ends at once is not overwritten.
  for (size_t i = 0; i < count; ++i) {
    lookups_[i].cuts = requests[i].cuts;
    lookups_[i].kind = requests[i].kind;
    for (QWidget* field : lookups_[i].fields) setFieldText(field, QStringLiteral("数据查询中."));
  }
  for (size_t i = 0; i < count; ++i) lookups_[i].pane->Navigate(requests[i].address);
}

void TLookupPage::fillFields(PagePane* pane) {
  const Lookup* lookup = lookupOf(pane);
  if (!lookup) return;
  // A page that is not the lookup's page (an error page, an empty body) fills no field with a
  // value: each field says what came back.
  const PageVerdict verdict = RecognisePane(lookup->kind, *pane);
  if (verdict != PageVerdict::Answer) {
    for (QWidget* field : lookup->fields) setFieldText(field, VerdictText(lookup->kind, verdict));
    return;
  }
  const std::vector<std::string> values = CutFields(pane->ReadDocumentText(), lookup->cuts);
  for (size_t i = 0; i < values.size() && i < lookup->fields.size(); ++i)
    setFieldText(lookup->fields[i], fromGbk(values[i]));
}

QLineEdit* TLookupPage::resultEdit(QWidget* parent, const char* name, const QString& caption,
                                   int top, int width, int labelWidth) {
  placeLabel(parent, caption, QRect(10, top, labelWidth - 10, 22));
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(labelWidth, top, width, 22);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace tandor
