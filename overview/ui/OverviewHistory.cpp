#include "overview/ui/OverviewHistory.h"

#include <QShowEvent>

#include "data/DataModule.h"
#include "data/ui/HistoryGrid.h"
#include "data/ui/SitePicker.h"
#include "overview/OverviewReports.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");
const QString kAllRows = QStringLiteral("select * from zonghechaxun");

void load(const QString& sql, const QVariantList& values) {
  AdoQuery& overview = DM().ADOZongHe;
  overview.Close();
  overview.SetSQL(sql, values);
  overview.Open();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QRect& bounds) {
  auto* widget = new QPushButton(caption, parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(bounds);
  return widget;
}

}  // namespace

TFrm_ZongHeXIanShi::TFrm_ZongHeXIanShi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_ZongHeXIanShi"));
  setWindowTitle(QStringLiteral("综合查询历史记录"));
  setFixedSize(729, 519);

  sGroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
  sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
  sGroupBox1->setGeometry(8, 6, 713, 58);
  Label1 = new QLabel(QStringLiteral("按网址查询："), sGroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(12, 24, 80, 24);
  CWeb = new QComboBox(sGroupBox1);
  CWeb->setObjectName(QStringLiteral("CWeb"));
  CWeb->setGeometry(92, 24, 220, 24);
  preparePicker(*CWeb);
  sBitBtn1 = button(sGroupBox1, "sBitBtn1", QStringLiteral("查询"), QRect(322, 22, 80, 28));
  sBitBtn2 =
      button(sGroupBox1, "sBitBtn2", QStringLiteral("显示所有记录"), QRect(410, 22, 100, 28));
  sBitBtn3 = button(sGroupBox1, "sBitBtn3", QStringLiteral("生成HTML"), QRect(518, 22, 90, 28));
  sBitBtn4 = button(sGroupBox1, "sBitBtn4", QStringLiteral("退出"), QRect(616, 22, 85, 28));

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
  dxDBGrid1->setGeometry(8, 72, 713, 439);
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
  connect(N3, &QAction::triggered, this, command(&TFrm_ZongHeXIanShi::N3Click));
  connect(N5, &QAction::triggered, this, command(&TFrm_ZongHeXIanShi::N5Click));
}

void TFrm_ZongHeXIanShi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) runCommand([this] { FormShow(); });
}

void TFrm_ZongHeXIanShi::FormShow() {
  addlist(*CWeb);
  load(kAllRows, {});
}

void TFrm_ZongHeXIanShi::sBitBtn1Click() {
  // The typed site is a bound value: an apostrophe is a character like any other.
  load(kAllRows + QStringLiteral(" where web=?"), {CWeb->currentText()});
  if (DM().ADOZongHe.IsEmpty()) {
    MessageService::instance().information(QStringLiteral("对不起，数据库中未找到该网站的记录！"),
                                           kCaption);
  }
}

void TFrm_ZongHeXIanShi::sBitBtn2Click() { load(kAllRows, {}); }

void TFrm_ZongHeXIanShi::sBitBtn3Click() {
  AdoQuery& overview = DM().ADOZongHe;
  if (overview.IsEmpty()) return;
  WriteOverviewHistoryReport(overview);
  MessageService::instance().information(QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！"),
                                         kCaption);
}

void TFrm_ZongHeXIanShi::sBitBtn4Click() { close(); }

void TFrm_ZongHeXIanShi::N3Click() { DeleteCurrentRow(DM().ADOZongHe); }

void TFrm_ZongHeXIanShi::N5Click() { DeleteShownRows(DM().ADOZongHe); }

}  // namespace tandor
