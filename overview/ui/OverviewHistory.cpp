/*
 * Builds the history window and binds its grid to the shared overview query DM().ADOZongHe through
 * DataSource3, so each command acts by reopening, filtering or reading that query. The search
 * reopens it with a bound site, while Show all and every non-spontaneous showing reopen it
 * unfiltered. The HTML report, the CSV export and the trend window all start from the rows
 * currently held, and each returns early when there are none. Every button, menu action and the
 * showing itself go through runCommand.
 */
#include "overview/ui/OverviewHistory.h"

#include <QShowEvent>

#include "data/CsvText.h"
#include "data/DataModule.h"
#include "data/ui/HistoryGrid.h"
#include "data/ui/SitePicker.h"
#include "overview/OverviewReports.h"
#include "overview/ui/OverviewTrendWindow.h"
#include "platform/MessageService.h"
#include "platform/ui/Controls.h"

namespace tandor {
namespace {

// Caption of every message box this window shows.
const QString kCaption = QStringLiteral("提示");
// Base query of the overview table. It has no clause of its own, so the site search can append
// one, giving "select * from zonghechaxun where web=?".
const QString kAllRows = QStringLiteral("select * from zonghechaxun");

}  // namespace

TFrm_ZongHeXIanShi::TFrm_ZongHeXIanShi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_ZongHeXIanShi"));
  setWindowTitle(QStringLiteral("综合查询历史记录"));
  setFixedSize(729, 519);

  sGroupBox1 =
      placeControl<QGroupBox>(this, "sGroupBox1", QRect(8, 6, 713, 58), QStringLiteral("查询条件"));
  Label1 = placeControl<QLabel>(sGroupBox1, "Label1", QRect(12, 24, 80, 24),
                                QStringLiteral("按网址查询："));
  CWeb = placeControl<QComboBox>(sGroupBox1, "CWeb", QRect(92, 24, 220, 24));
  preparePicker(*CWeb);
  // One row per button: where its pointer is stored, its object name, its UTF-8 caption and its
  // place inside the group box. The loop below creates them in this order.
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
    QRect bounds;
  } buttons[] = {{&sBitBtn1, "sBitBtn1", "查询", QRect(322, 22, 80, 28)},
                 {&sBitBtn2, "sBitBtn2", "显示所有记录", QRect(410, 22, 100, 28)},
                 {&sBitBtn3, "sBitBtn3", "生成HTML", QRect(518, 22, 90, 28)},
                 {&sBitBtn4, "sBitBtn4", "退出", QRect(616, 22, 85, 28)}};
  for (const auto& b : buttons) {
    *b.button =
        placeControl<QPushButton>(sGroupBox1, b.name, b.bounds, QString::fromUtf8(b.caption));
  }

  // Each entry names a field of the query behind DataSource3, then the column title and width; ID
  // gets neither. The grid therefore shows whatever ADOZongHe holds after any Reopen.
  dxDBGrid1 = MakeHistoryGrid(this, "dxDBGrid1", DM().DataSource3,
                              {{"RecID", "序号", 36},
                               {"ID", {}},
                               {"Web", "网址", 120},
                               {"PR", "PR", 32},
                               {"Baidukuaizhao", "网页快照", 110},
                               {"shijiepaiming", "世界排名", 90},
                               {"Baidushoulu", "百度收录", 70},
                               {"Gugeshoulu", "谷歌收录", 70},
                               {"Yahushoulu", "雅虎收录", 70},
                               {"BaiduFanlian", "百度反链", 70},
                               {"GugeFanlian", "谷歌反链", 70},
                               {"YahuFanlian", "雅虎反链", 70},
                               {"CDate", "查询日期", 80}},
                              18);
  dxDBGrid1->setGeometry(8, 96, 713, 415);
  // Beside the window's own buttons, on a line of their own above the grid's right end.
  sSpeedButton1 =
      placeFlatButton(this, "sSpeedButton1", QStringLiteral("导出CSV"), QRect(646, 68, 75, 24));
  sSpeedButton2 =
      placeFlatButton(this, "sSpeedButton2", QStringLiteral("趋势图"), QRect(566, 68, 75, 24));
  // The two actions are created inside MakeDeleteMenu and returned through &N3 and &N5. They exist
  // only after this call, so the connects below must come after it.
  PopupMenu1 = MakeDeleteMenu(this, QStringLiteral("数据操作"), QStringLiteral("清空所有记录"),
                              "N3", &N3, "N5", &N5);
  AttachDeleteMenu(dxDBGrid1, PopupMenu1);

  auto command = [this](void (TFrm_ZongHeXIanShi::*handler)()) {
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  connect(sBitBtn1, &QPushButton::clicked, this, command(&TFrm_ZongHeXIanShi::sBitBtn1Click));
  connect(sBitBtn2, &QPushButton::clicked, this, command(&TFrm_ZongHeXIanShi::sBitBtn2Click));
  connect(sBitBtn3, &QPushButton::clicked, this, command(&TFrm_ZongHeXIanShi::sBitBtn3Click));
  connect(sBitBtn4, &QPushButton::clicked, this, command(&TFrm_ZongHeXIanShi::sBitBtn4Click));
  connect(sSpeedButton1, &QToolButton::clicked, this,
          command(&TFrm_ZongHeXIanShi::sSpeedButton1Click));
  connect(sSpeedButton2, &QToolButton::clicked, this,
          command(&TFrm_ZongHeXIanShi::sSpeedButton2Click));
  connect(N3, &QAction::triggered, this, command(&TFrm_ZongHeXIanShi::N3Click));
  connect(N5, &QAction::triggered, this, command(&TFrm_ZongHeXIanShi::N5Click));
}

void TFrm_ZongHeXIanShi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
  // show the program asks for, such as exec(), reloads the list.
  if (!event->spontaneous()) runCommand([this] { FormShow(); });
}

void TFrm_ZongHeXIanShi::FormShow() {
  addlist(*CWeb);
  DM().ADOZongHe.Reopen(kAllRows);
}

void TFrm_ZongHeXIanShi::sBitBtn1Click() {
  // The typed site is a bound value: an apostrophe is a character like any other.
  DM().ADOZongHe.Reopen(kAllRows + QStringLiteral(" where web=?"), {CWeb->currentText()});
  // On no match the grid stays bound to the now empty result; Show all records brings the rows
  // back.
  if (DM().ADOZongHe.IsEmpty()) {
    MessageService::instance().information(QStringLiteral("对不起，数据库中未找到该网站的记录！"),
                                           kCaption);
  }
}

void TFrm_ZongHeXIanShi::sBitBtn2Click() { DM().ADOZongHe.Reopen(kAllRows); }

void TFrm_ZongHeXIanShi::sBitBtn3Click() {
  AdoQuery& overview = DM().ADOZongHe;
  // The report is written from the query's current rows, so it holds the filtered site or all
  // rows, whichever is shown.
  if (overview.IsEmpty()) return;
  WriteOverviewHistoryReport(overview);
  MessageService::instance().information(QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！"),
                                         kCaption);
}

void TFrm_ZongHeXIanShi::sSpeedButton1Click() {
  // This counts the grid's rows rather than the query's; with none, no file is written and no
  // message is shown.
  if (dxDBGrid1->model()->rowCount() == 0) return;
  CsvWriter csv;
  csv.Record(ShownTitles(dxDBGrid1));
  WriteShownRows(dxDBGrid1, {}, csv);
  const QString saved = SaveCsvReport(QStringLiteral("综合查询"), csv.Bytes());
  MessageService::instance().information(CsvSavedText(saved), kCaption);
}

void TFrm_ZongHeXIanShi::sSpeedButton2Click() {
  std::vector<OverviewRow> rows = OverviewRowsOf(DM().ADOZongHe);
  if (rows.empty()) return;
  QString preferred = CWeb->currentText();
  const QModelIndexList selected = dxDBGrid1->selectionModel()->selectedRows();
  // The grid's row number indexes the rows read from the same query. With no selection, or with a
  // number past their end, the picker's text stays the preferred site.
  if (!selected.isEmpty() && selected.first().row() < static_cast<int>(rows.size()))
    preferred = rows[static_cast<std::size_t>(selected.first().row())].site;
  auto* window = new OverviewTrendWindow(this, std::move(rows), preferred);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->open();
}

void TFrm_ZongHeXIanShi::sBitBtn4Click() { close(); }

void TFrm_ZongHeXIanShi::N3Click() { DeleteCurrentRow(DM().ADOZongHe); }

void TFrm_ZongHeXIanShi::N5Click() { DeleteShownRows(DM().ADOZongHe); }

}  // namespace tandor
