/*
 * Builds the main window and switches the tool pages shown in it. The window is a fixed-size
 * client widget holding a tool bar of hand-placed buttons, a menu bar and a frame bar of
 * navigation panels on the left. Every command that opens a page moves CurrentToolPage into
 * PreviousToolPage, makes the new page and calls ShowToolPage. ShowToolPage places the page to the
 * right of the frame bar, deletes the previous page and then fades the new page in. The first
 * non-spontaneous show connects the database, opens the home page and the first frame bar panel,
 * and then ensures the overview table exists. Closing the window closes the data module's datasets
 * and quits the application.
 */
#include "app/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>

#include "app/FrameMain.h"
#include "app/NavigationPanels.h"
#include "data/DataModule.h"
#include "data/DatabaseBackup.h"
#include "data/ui/DatabaseServerDialog.h"
#include "overview/OverviewStore.h"
#include "platform/AppPaths.h"
#include "platform/Desktop.h"
#include "platform/Endpoints.h"
#include "platform/MessageService.h"
#include "platform/ui/AppWindows.h"
#include "platform/ui/FrameBar.h"
#include "platform/ui/Icons.h"

namespace tandor {
namespace {

// The constructor sets this pointer and MainForm() returns it. The destructor clears it only while
// it still points at the window being destroyed.
TMainForm* gMainForm = nullptr;

// The client area is fixed at 813x588. The toolbar, frame bar and tool page geometries below are
// placed inside this area.
constexpr int kClientWidth = 813;
constexpr int kClientHeight = 588;

// The statement that makes the overview table when a database lacks it.
void showModally(QDialog* dialog) {
  // A null pointer is skipped, so a window that appWindows() has not made does nothing. exec
  // blocks until the dialog is closed.
  if (dialog) dialog->exec();
}

}  // namespace

TMainForm* MainForm() { return gMainForm; }

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
  gMainForm = this;
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("TandorV1.6"));
  // The window has no maximize button and carries the fixed-size hint. Together with the fixed
  // size constraint set later, the user cannot resize it.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("SimSun"));
  font.setPixelSize(12);
  // SimSun comes first. WenQuanYi Zen Hei is used where SimSun is missing. Child widgets inherit
  // this font unless they set their own.
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
  setFont(font);
  client_->setObjectName(QStringLiteral("client"));
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  // ActionOverView opens the home page. ActionOverViewExecute disables it while the home page is
  // showing, and ShowToolPage enables it again when another page is shown.
  ActionOverView = new QAction(QStringLiteral("ActionOverView"), this);
  ActionOverView->setObjectName(QStringLiteral("ActionOverView"));
  connect(ActionOverView, &QAction::triggered, this,
          [this] { runCommand([this] { ActionOverViewExecute(); }); });

  buildToolBar();
  buildMenu();
  buildFrameBar();
  // adjustSize runs after every child is built, so the fixed window size covers the menu bar as
  // well as the client. The window is then centred on the primary screen. For example, a 813x610
  // window on an available area centred at (960,520) gets its top-left corner at (554,215). With
  // no primary screen, the window keeps its default position.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.center() - QPoint(width() / 2, height() / 2));
  }
}

TMainForm::~TMainForm() {
  if (gMainForm == this) gMainForm = nullptr;
}

// There is no layout, so each button sits at an absolute left and is 111x44 at y=7. The lefts
// passed in buildToolBar must leave room: a button at 30 ends at 141, before the separator at 152.
QToolButton* TMainForm::addToolButton(const QString& name, const QString& caption, int left,
                                      bool enabled, const QIcon& icon) {
  auto* button = new QToolButton(sCoolBar1);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(icon);
  button->setIconSize(QSize(32, 32));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setGeometry(left, 7, 111, 44);
  button->setEnabled(enabled);
  return button;
}

void TMainForm::addSeparator(int left) {
  auto* separator = new QToolButton(sCoolBar1);
  // The separator's name includes its left, so each separator placed gets a distinct name.
  separator->setObjectName(QStringLiteral("separator%1").arg(left));
  separator->setEnabled(false);
  separator->setAutoRaise(true);
  separator->setText(QStringLiteral("|"));
  separator->setGeometry(left, 6, 9, 47);
}

void TMainForm::buildToolBar() {
  sCoolBar1 = new QWidget(client_);
  sCoolBar1->setObjectName(QStringLiteral("sCoolBar1"));
  sCoolBar1->setGeometry(2, 0, 813, 59);
  addSeparator(12);
  sSpeedButton2 = addToolButton(QStringLiteral("sSpeedButton2"), QStringLiteral("站点管理"), 30,
                                true, tileIcon(QColor(0x2e, 0x7d, 0x32), QStringLiteral("站")));
  addSeparator(152);
  // The two query buttons start disabled. The navigation panel enables them by passing them to
  // OpenOverviewPage and OpenRankPage.
  sSpeedButton3 = addToolButton(QStringLiteral("sSpeedButton3"), QStringLiteral("综合查询"), 170,
                                false, tileIcon(QColor(0x15, 0x65, 0xc0), QStringLiteral("综")));
  sSpeedButton4 = addToolButton(QStringLiteral("sSpeedButton4"), QStringLiteral("排名查询"), 289,
                                false, tileIcon(QColor(0xef, 0x6c, 0x00), QStringLiteral("排")));
  addSeparator(414);
  sSpeedButton6 = addToolButton(QStringLiteral("sSpeedButton6"), QStringLiteral("关于工具"), 434,
                                true, tileIcon(QColor(0x6a, 0x1b, 0x9a), QStringLiteral("关")));
  sSpeedButton7 = addToolButton(QStringLiteral("sSpeedButton7"), QStringLiteral("关闭软件"), 554,
                                true, tileIcon(QColor(0xc6, 0x28, 0x28), QStringLiteral("×")));

  connect(sSpeedButton2, &QToolButton::clicked, this, [this] { openSiteManager(); });
  connect(sSpeedButton3, &QToolButton::clicked, this,
          [this] { runCommand([this] { OpenOverviewPage(); }); });
  connect(sSpeedButton4, &QToolButton::clicked, this,
          [this] { runCommand([this] { OpenRankPage(); }); });
  connect(sSpeedButton6, &QToolButton::clicked, this, [this] { openAboutBox(); });
  // Closing goes through closeEvent, which runs FormClose and quits.
  connect(sSpeedButton7, &QToolButton::clicked, this, &QWidget::close);
}

QAction* TMainForm::addMenuItem(QMenu* menu, const QString& name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

void TMainForm::addMenuSeparator(QMenu* menu, const QString& name) {
  menu->addSeparator()->setObjectName(name);
}

QAction* TMainForm::menuItem(const QString& name) const {
  // findChild searches recursively and returns null for an unknown name. Each menu and separator
  // action was given an object name, so menuItem can also find separators and the top-level menu
  // actions.
  return MainMenu1->findChild<QAction*>(name);
}

void TMainForm::buildMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* n1 = MainMenu1->addMenu(QStringLiteral("数据库管理"));
  n1->setObjectName(QStringLiteral("N1"));
  // The top-level entry's action gets the same name as its menu, so menuItem("N1") finds this
  // action.
  n1->menuAction()->setObjectName(QStringLiteral("N1"));
  QAction* n4 = addMenuItem(n1, QStringLiteral("N4"), QStringLiteral("数据库备份"));
  addMenuSeparator(n1, QStringLiteral("N5"));
  QAction* n6 = addMenuItem(n1, QStringLiteral("N6"), QStringLiteral("数据库还原"));
  QAction* n30 = addMenuItem(n1, QStringLiteral("N30"), QStringLiteral("数据库服务器"));
  addMenuSeparator(n1, QStringLiteral("N7"));
  QAction* n8 = addMenuItem(n1, QStringLiteral("N8"), QStringLiteral("退出"));

  QMenu* n2 = MainMenu1->addMenu(QStringLiteral("功能列表"));
  n2->setObjectName(QStringLiteral("N2"));
  n2->menuAction()->setObjectName(QStringLiteral("N2"));
  QAction* n20 = addMenuItem(n2, QStringLiteral("N20"), QStringLiteral("站点管理"));
  addMenuSeparator(n2, QStringLiteral("N21"));
  // This item is a disabled heading inside the menu and is never connected.
  addMenuItem(n2, QStringLiteral("N16"), QStringLiteral("查询功能"))->setEnabled(false);
  addMenuSeparator(n2, QStringLiteral("N17"));
  QAction* n9 = addMenuItem(n2, QStringLiteral("N9"), QStringLiteral("关键字排名查询"));
  QAction* n10 = addMenuItem(n2, QStringLiteral("N10"), QStringLiteral("相关关键词查询"));
  QAction* n11 = addMenuItem(n2, QStringLiteral("N11"), QStringLiteral("网站信息综合查询"));
  QAction* n12 = addMenuItem(n2, QStringLiteral("N12"), QStringLiteral("友情链接批量检查"));
  QAction* n13 = addMenuItem(n2, QStringLiteral("N13"), QStringLiteral("百度最近收录查询"));
  QAction* n14 = addMenuItem(n2, QStringLiteral("N14"), QStringLiteral("模拟搜索引擎抓取"));
  QAction* n15 = addMenuItem(n2, QStringLiteral("N15"), QStringLiteral("关键词密度检测"));

  QMenu* n3 = MainMenu1->addMenu(QStringLiteral("关于"));
  n3->setObjectName(QStringLiteral("N3"));
  n3->menuAction()->setObjectName(QStringLiteral("N3"));
  QAction* seo1 = addMenuItem(n3, QStringLiteral("SEO1"), QStringLiteral("关于Tandor"));
  addMenuSeparator(n3, QStringLiteral("N18"));
  QAction* seo2 = addMenuItem(n3, QStringLiteral("SEO2"), QStringLiteral("Orvell"));
  addMenuSeparator(n3, QStringLiteral("N19"));
  QAction* seo3 = addMenuItem(n3, QStringLiteral("SEO3"), QStringLiteral("SEO论坛"));

  // Backup and restore are called directly here, not through runCommand as the page commands are.
  connect(n4, &QAction::triggered, this, [] { DatabaseBackup(); });
  connect(n6, &QAction::triggered, this, [] { DatabaseRestore(); });
  connect(n30, &QAction::triggered, this, [this] {
    // The chooser lives on the stack and is modal for the duration of exec.
    TFrm_DatabaseServer chooser(this);
    chooser.exec();
  });
  connect(n8, &QAction::triggered, this, &QWidget::close);
  connect(n20, &QAction::triggered, this, [this] { openSiteManager(); });
  connect(n9, &QAction::triggered, this, [this] { runCommand([this] { OpenRankPage(); }); });
  connect(n10, &QAction::triggered, this,
          [this] { runCommand([this] { OpenRelatedKeywordsPage(); }); });
  connect(n11, &QAction::triggered, this, [this] { runCommand([this] { OpenOverviewPage(); }); });
  connect(n12, &QAction::triggered, this, [this] { runCommand([this] { OpenFriendLinkPage(); }); });
  connect(n13, &QAction::triggered, this,
          [this] { runCommand([this] { OpenRecentIndexingPage(); }); });
  connect(n14, &QAction::triggered, this, [this] { runCommand([this] { OpenSpiderViewPage(); }); });
  connect(n15, &QAction::triggered, this, [this] { runCommand([this] { OpenDensityPage(); }); });
  connect(seo1, &QAction::triggered, this, [this] { openAboutBox(); });
  connect(seo2, &QAction::triggered, this,
          [] { Desktop::openUrl(Endpoints::url(Endpoint::MakerSite, QStringLiteral("/"))); });
  connect(seo3, &QAction::triggered, this,
          [] { Desktop::openUrl(Endpoints::url(Endpoint::MakerForum, QStringLiteral("/"))); });
}

void TMainForm::buildFrameBar() {
  sFrameBar1 = new FrameBar(client_);
  sFrameBar1->setObjectName(QStringLiteral("sFrameBar1"));
  // The bar starts at y=64, below the 59-pixel tool bar, and is 193 wide. ShowToolPage derives the
  // tool page area from this geometry.
  sFrameBar1->setGeometry(2, 64, 193, 521);
  sFrameBar1->setTitleHeight(40);
  sFrameBar1->addItem(QStringLiteral("查询功能"),
                      tileIcon(QColor(0x15, 0x65, 0xc0), QStringLiteral("查"), 24),
                      [] { return new TFramejibengongneng(); });
  sFrameBar1->addItem(QStringLiteral("数据管理"),
                      tileIcon(QColor(0x2e, 0x7d, 0x32), QStringLiteral("数"), 24),
                      [] { return new TFrameShuJuCaiDan(); });
}

void TMainForm::openSiteManager() {
  // Both dialogs come from appWindows() and go through showModally, which skips a null one.
  runCommand([] { showModally(appWindows().siteManager); });
}

void TMainForm::openAboutBox() {
  runCommand([] { showModally(appWindows().aboutBox); });
}

void TMainForm::ShowToolPage() {
  ToolPage* page = CurrentToolPage;
  if (!page) return;
  // The page is hidden before it is reparented and moved, so it does not appear at its old place.
  page->hide();
  page->setParent(client_);
  const QRect bar = sFrameBar1->geometry();
  // With the bar at (2,64,193x521), the page lands at left 2+193+8=203 and top 64. Its width is
  // 193-2+410=601 and its height is 521.
  page->setGeometry(bar.left() + bar.width() + 8, bar.top(), bar.width() - bar.left() + 410,
                    bar.height());
  // The previous page is deleted before the new one is shown, so only one page remains. The
  // QPointer turns null on deletion, and processEvents then runs events that may be pending.
  if (PreviousToolPage) {
    delete PreviousToolPage.data();
    PreviousToolPage = nullptr;
    QCoreApplication::processEvents();
  }
  // While events ran the page may have gone, or a newer switch may have replaced it (and
  // shown its own page): this switch has nothing left to show.
  if (CurrentToolPage.data() != page) return;
  // ActionOverViewExecute disables the action again right after this returns, so it stays disabled
  // only while the home page is current.
  if (!ActionOverView->isEnabled()) ActionOverView->setEnabled(true);
  // During the first show, the page appears at once without a fade.
  if (!FirstShowInProgress) {
    fadeIn(page);
  } else {
    page->show();
    page->update();
  }
}

void TMainForm::fadeIn(QWidget* page) {
  // The opacity effect is set to 0 before show, so the page never flashes at full opacity. The
  // animation raises it to 1 over 100 ms and deletes itself when it stops. fade_ is a QPointer, so
  // it becomes null at that point.
  auto* effect = new QGraphicsOpacityEffect(page);
  effect->setOpacity(0.0);
  page->setGraphicsEffect(effect);
  page->show();
  fade_ = new QPropertyAnimation(effect, "opacity", page);
  fade_->setDuration(100);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  QPointer<QWidget> guard(page);
  // The effect goes once the page is fully shown, so that the browser panes on it paint directly.
  connect(fade_, &QPropertyAnimation::finished, page, [guard] {
    if (guard) guard->setGraphicsEffect(nullptr);
  });
  fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

// This returns false both when no fade has started and when the last fade has finished and been
// deleted.
bool TMainForm::fadingIn() const { return fade_ && fade_->state() == QAbstractAnimation::Running; }

void TMainForm::ActionOverViewExecute() {
  // Any current page becomes the previous one, and ShowToolPage deletes it. An earlier home page
  // is replaced the same way, not reused.
  if (CurrentToolPage) PreviousToolPage = CurrentToolPage;
  CurrentToolPage = new TFrameMain(this);
  ShowToolPage();
  ActionOverView->setEnabled(false);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example a restore from minimized.
  // Only shows caused by show() run FormShow.
  if (!event->spontaneous()) FormShow();
}

void TMainForm::FormShow() {
  runCommand([] {
    TDM& dm = DM();
    // Already connected to the database beside the executable: reconnecting would only close
    // every open result set (the rank history's among them) and leave its grids empty.
    // A server chosen under 数据库管理 stays as start-up connected it.
    if (dm.ADOC.Connected() && dm.ADOC.OnServer()) return;
    const QString path = AppPaths::databasePath();
    // The connection is skipped only when it is already on this path and the file still exists. If
    // the file was removed while connected, the connection is closed and reopened at the same
    // path.
    if (dm.ADOC.Connected() && dm.ADOC.DatabasePath() == path && QFileInfo::exists(path)) return;
    dm.ADOC.Close();
    dm.ADOC.SetDatabasePath(path);
    dm.ADOC.Open();
  });
  // The rest runs once. FirstShowInProgress is true only while the home page is made, so
  // ShowToolPage shows that page without a fade. The first frame bar panel is then opened, and the
  // overview table is ensured last.
  if (FirstShowDone) return;
  FirstShowInProgress = true;
  FirstShowDone = true;
  runCommand([this] { ActionOverViewExecute(); });
  sFrameBar1->openItem(0);
  FirstShowInProgress = false;
  runCommand([] { EnsureOverviewTable(); });
}

void TMainForm::FormClose() {
  // The connection and the four datasets are closed inside one command.
  runCommand([] {
    TDM& dm = DM();
    dm.ADOC.Close();
    dm.ADO_KeyWord.Close();
    dm.ADO_Key_Results.Close();
    dm.ADO_Key_GGResults.Close();
    dm.ADOWeb.Close();
  });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  // quit ends the event loop even if other top-level windows are still open.
  QCoreApplication::quit();
}

}  // namespace tandor
