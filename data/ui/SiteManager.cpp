/*
 * A fixed-size dialog that lists the registered sites as icons and edits them through two fields
 * and two buttons. listshuaxin reloads the list from the web_info table with selection signals
 * blocked. Selecting an item fills the fields through FindSite and switches to delete mode, with
 * save disabled and delete enabled. Clearing the selection returns the dialog to new-entry mode
 * through startNewEntry. Save adds a site through AddSite and reloads the list, and delete asks
 * first, removes the selected site by its text and reloads. Each handler runs inside runCommand,
 * and a database replacement reloads the list and resets the fields.
 */
#include "data/ui/SiteManager.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "data/DataModule.h"
#include "data/DatabaseEvents.h"
#include "data/SiteRegistry.h"
#include "pages/ui/ListForms.h"
#include "platform/MessageService.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Icons.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& bounds) {
  return placeControl<QLabel>(parent, name, bounds, text);
}

}  // namespace

TFrm_WEB::TFrm_WEB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_WEB"));
  setWindowTitle(QStringLiteral("网站管理"));
  // Every control below is placed with absolute geometry, so the dialog's size is fixed rather
  // than laid out.
  setFixedSize(610, 486);

  sLabelFX1 = label(this, "sLabelFX1", QStringLiteral("站点数据管理"), QRect(20, 12, 300, 30));
  QFont heading = sLabelFX1->font();
  heading.setPixelSize(20);
  heading.setBold(true);
  sLabelFX1->setFont(heading);
  sLabel1 = label(this, "sLabel1", QStringLiteral("网站名称："), QRect(20, 58, 72, 22));
  webname = new QLineEdit(this);
  webname->setObjectName(QStringLiteral("webname"));
  webname->setGeometry(92, 58, 180, 22);
  sLabel2 = label(this, "sLabel2", QStringLiteral("网站域名："), QRect(290, 58, 72, 22));
  weburl = new QLineEdit(this);
  weburl->setObjectName(QStringLiteral("weburl"));
  weburl->setGeometry(362, 58, 180, 22);
  Label1 =
      label(this, "Label1", QStringLiteral("域名前缀不需要加\"Http://\""), QRect(362, 84, 220, 18));
  Label1->setProperty("hint", true);
  Label1->setStyleSheet(QStringLiteral("color: gray;"));
  sBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(400, 108, 80, 28);
  sBitBtn2 = new QPushButton(QStringLiteral("删除"), this);
  sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
  sBitBtn2->setGeometry(500, 108, 80, 28);
  // Delete starts disabled because no site is selected until the user picks one.
  sBitBtn2->setEnabled(false);
  ListView1 = new QListWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(20, 148, 570, 318);
  ListView1->setViewMode(QListView::IconMode);
  ListView1->setIconSize(QSize(32, 32));
  ListView1->setGridSize(QSize(96, 72));
  ListView1->setMovement(QListView::Static);
  ListView1->setResizeMode(QListView::Adjust);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The viewport filter catches releases on empty space, which change no selection and so would
  // fire no itemSelectionChanged.
  ListView1->viewport()->installEventFilter(this);
  // The fields follow the selection however it moves: a click, the keyboard.
  connect(ListView1, &QListWidget::itemSelectionChanged, this,
          [this] { runCommand([this] { ListView1Click(); }); });
  // A restored database holds other sites: the list shows those, and no old site stays shown.
  connect(&DatabaseEvents::instance(), &DatabaseEvents::replaced, this, [this] {
    runCommand([this] {
      listshuaxin();
      startNewEntry();
    });
  });

  connect(sBitBtn1, &QPushButton::clicked, this,
          [this] { runCommand([this] { sBitBtn1Click(); }); });
  connect(sBitBtn2, &QPushButton::clicked, this,
          [this] { runCommand([this] { sBitBtn2Click(); }); });
  FormCreate();
}

void TFrm_WEB::FormCreate() {
  runCommand([this] { listshuaxin(); });
}

bool TFrm_WEB::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // A click on free space selects nothing; the click handler then starts a new entry.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A release on an item leaves the selection to the view, but ListView1Click runs either way,
    // so clicking an already selected item refills the fields.
    if (!ListView1->itemAt(mouse->position().toPoint())) ListView1->clearSelection();
    runCommand([this] { ListView1Click(); });
  }
  // The event is passed on, so the view still handles the click itself.
  return QDialog::eventFilter(watched, event);
}

void TFrm_WEB::listshuaxin() {
  // Rebuilding moves no selection of the user's; the fields stay as the commands leave them.
  const QSignalBlocker quiet(ListView1);
  ListView1->clear();
  AdoQuery& web = DM().ADOWeb;
  web.Reopen(QStringLiteral("select * from web_info"));
  // One icon is built once and shared by every item in the list.
  const QIcon icon = tileIcon(QColor(0x15, 0x65, 0xc0), QStringLiteral("网"), 32);
  for (web.First(); !web.Eof(); web.Next()) {
    const QString name = web.FieldByName(QStringLiteral("Web_Name")).AsString();
    auto* item = new QListWidgetItem(icon, name, ListView1);
    // The name and address are stored in item roles, yet ListView1Click and sBitBtn2Click still
    // look the site up by the item's text.
    item->setData(NameRole, name);
    item->setData(AddressRole, web.FieldByName(QStringLiteral("Web_Url")).AsString());
  }
  del_listview();
}

void TFrm_WEB::del_listview() { tandor::del_listview(*ListView1); }

void TFrm_WEB::startNewEntry() {
  webname->clear();
  weburl->clear();
  webname->setFocus();
  sBitBtn1->setEnabled(true);
  sBitBtn2->setEnabled(false);
}

void TFrm_WEB::sBitBtn1Click() {
  // AddSite returns a refusal for input it rejects and nothing when the site was added.
  if (const std::optional<SiteRefusal> refusal = AddSite(webname->text(), weburl->text())) {
    MessageService::instance().information(refusal->message, kCaption);
    // A name already registered leaves the focus where it was.
    if (refusal->reason != SiteRefusal::NameTaken)
      (refusal->reason == SiteRefusal::EmptyName ? webname : weburl)->setFocus();
    return;
  }
  webname->clear();
  weburl->clear();
  webname->setFocus();
  // The reload blocks selection signals, so the fields just cleared stay empty and the buttons
  // keep their new-entry state.
  listshuaxin();
}

void TFrm_WEB::ListView1Click() {
  QListWidgetItem* selected = ListView1->currentItem();
  // currentItem can stay set after clearSelection, so the item must also be selected to count as a
  // choice.
  if (selected && selected->isSelected()) {
    const std::optional<RegisteredSite> site = FindSite(selected->text());
    // A name that FindSite no longer finds leaves the fields and buttons unchanged.
    if (!site) return;
    webname->setText(site->name);
    weburl->setText(site->address);
    sBitBtn2->setEnabled(true);
    sBitBtn1->setEnabled(false);
    return;
  }
  startNewEntry();
}

void TFrm_WEB::sBitBtn2Click() {
  QListWidgetItem* selected = ListView1->currentItem();
  // Without a selected site, delete only resets the dialog to new-entry mode.
  if (!selected || !selected->isSelected()) {
    startNewEntry();
    return;
  }
  const std::optional<RegisteredSite> site = FindSite(selected->text());
  if (!site) return;
  // The question names the site it deletes.
  const QString named = QStringLiteral("%1（%2）").arg(site->name, site->address);
  if (MessageService::instance().question(
          QStringLiteral("您确定要删除当前网站信息吗？\r\r") + named, QStringLiteral("确认"),
          QuestionButtons::YesNo) != Answer::Yes)
    return;
  // The site is removed by the item's text, the same key that FindSite was given above.
  RemoveSite(selected->text());
  listshuaxin();
  // The deleted site's details are cleared from the fields, and save is enabled again for a new
  // entry.
  startNewEntry();
}

}  // namespace tandor
