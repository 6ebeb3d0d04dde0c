/*
 * A modal dialog that compares the site's stored overview of an earlier day with the values handed
 * over to it. ShowComparison stores the hand-over and runs the dialog. Comparing looks up that
 * day's rows, judges them against the hand-over, fills one read-only field per measure, and turns
 * the labels of changed measures red. Only a comparison that finds rows records the day and
 * enables the HTML report, which is built from the field texts. Closing disables the hand-over's
 * compare command.
 */
#include "overview/ui/ComparisonDialog.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <stdexcept>

#include "data/DataModule.h"
#include "overview/OverviewReports.h"
#include "overview/OverviewStore.h"
#include "platform/Clock.h"
#include "platform/ConversionError.h"
#include "platform/MessageService.h"
#include "platform/ui/Controls.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");

QLineEdit* verdictField(QWidget* parent, const char* name, const QRect& bounds) {
  auto* field = placeControl<QLineEdit>(parent, name, bounds);
  field->setReadOnly(true);
  return field;
}

}  // namespace

TFrm_ZongHeShuJuDuiBi::TFrm_ZongHeShuJuDuiBi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_ZongHeShuJuDuiBi"));
  setWindowTitle(QStringLiteral("综合查询数据对比"));
  setFixedSize(571, 460);

  sRadioButton1 = placeControl<QRadioButton>(this, "sRadioButton1", QRect(16, 16, 130, 24),
                                             QStringLiteral("与昨天数据对比"));
  // Yesterday is the default choice, so the date field starts disabled.
  sRadioButton1->setChecked(true);
  sRadioButton2 = placeControl<QRadioButton>(this, "sRadioButton2", QRect(16, 48, 130, 24),
                                             QStringLiteral("自定义日期对比"));
  sDateEdit1 = placeControl<DateField>(this, "sDateEdit1", QRect(150, 48, 130, 24));
  sDateEdit1->setEnabled(false);
  sBitBtn2 = placeControl<QPushButton>(this, "sBitBtn2", QRect(330, 30, 100, 32),
                                       QStringLiteral("开始对比"));
  sBitBtn3 = placeControl<QPushButton>(this, "sBitBtn3", QRect(446, 30, 100, 32),
                                       QStringLiteral("生成HTML"));
  // The report needs a compared day, so the HTML button stays off until a comparison finds rows.
  sBitBtn3->setEnabled(false);

  sGroupBox1 = placeControl<QGroupBox>(this, "sGroupBox1", QRect(8, 88, 555, 364),
                                       QStringLiteral("对比结果"));
  // The snapshot across the whole width, then the measures in pairs, as the report lays them.
  sLabel1 = placeControl<QLabel>(sGroupBox1, "sLabel1", QRect(12, 28, 72, 24),
                                 QStringLiteral("百度快照："));
  sEdit1 = verdictField(sGroupBox1, "sEdit1", QRect(84, 28, 459, 24));
  const struct {
    QLabel** label;
    const char* labelName;
    const char* caption;
    QLineEdit** field;
    const char* fieldName;
  } pairs[] = {
      {&sLabel2, "sLabel2", "网站PR值：", &sEdit2, "sEdit2"},
      {&sLabel3, "sLabel3", "世界排名：", &sEdit3, "sEdit3"},
      {&sLabel4, "sLabel4", "百度收录：", &sEdit4, "sEdit4"},
      {&sLabel7, "sLabel7", "百度反链：", &sEdit5, "sEdit5"},
      {&sLabel5, "sLabel5", "谷歌收录：", &sEdit6, "sEdit6"},
      {&sLabel8, "sLabel8", "谷歌反链：", &sEdit7, "sEdit7"},
      {&sLabel6, "sLabel6", "雅虎收录：", &sEdit8, "sEdit8"},
      {&sLabel9, "sLabel9", "雅虎反链：", &sEdit9, "sEdit9"},
  };
  for (int i = 0; i < 8; ++i) {
    // Pairs fill two columns row by row. For example, pair 5 sits at left 282 and top 76 + 2*48 =
    // 172, with its field 72 pixels right of its label.
    const int left = i % 2 == 0 ? 12 : 282;
    const int top = 76 + (i / 2) * 48;
    *pairs[i].label = placeControl<QLabel>(sGroupBox1, pairs[i].labelName, QRect(left, top, 72, 24),
                                           QString::fromUtf8(pairs[i].caption));
    *pairs[i].field = verdictField(sGroupBox1, pairs[i].fieldName, QRect(left + 72, top, 189, 24));
  }

  auto command = [this](void (TFrm_ZongHeShuJuDuiBi::*handler)()) {
    // command turns a handler member into a slot that calls the handler through runCommand, the
    // same wrapper the radio buttons use.
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  connect(sRadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
    // toggled fires both for the button being checked and for the one being cleared; only the
    // checked one runs its handler.
    if (checked) runCommand([this] { sRadioButton1Click(); });
  });
  connect(sRadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) runCommand([this] { sRadioButton2Click(); });
  });
  connect(sBitBtn2, &QPushButton::clicked, this, command(&TFrm_ZongHeShuJuDuiBi::sBitBtn2Click));
  connect(sBitBtn3, &QPushButton::clicked, this, command(&TFrm_ZongHeShuJuDuiBi::sBitBtn3Click));
}

QLineEdit* TFrm_ZongHeShuJuDuiBi::VerdictField(Measure measure) const {
  switch (measure) {
    case Measure::PageRank:
      return sEdit2;
    case Measure::Snapshot:
      return sEdit1;
    case Measure::WorldRank:
      return sEdit3;
    case Measure::BaiduPages:
      return sEdit4;
    case Measure::GooglePages:
      return sEdit6;
    case Measure::YahooPages:
      return sEdit8;
    case Measure::BaiduLinks:
      return sEdit5;
    case Measure::GoogleLinks:
      return sEdit7;
    case Measure::YahooLinks:
      return sEdit9;
  }
  return nullptr;
}

QLabel* TFrm_ZongHeShuJuDuiBi::MeasureLabel(Measure measure) const {
  switch (measure) {
    case Measure::PageRank:
      return sLabel2;
    case Measure::Snapshot:
      return sLabel1;
    case Measure::WorldRank:
      return sLabel3;
    case Measure::BaiduPages:
      return sLabel4;
    case Measure::GooglePages:
      return sLabel5;
    case Measure::YahooPages:
      return sLabel6;
    case Measure::BaiduLinks:
      return sLabel7;
    case Measure::GoogleLinks:
      return sLabel8;
    case Measure::YahooLinks:
      return sLabel9;
  }
  return nullptr;
}

void TFrm_ZongHeShuJuDuiBi::ShowComparison(const ComparisonHandOver& handOver) {
  HandOver = handOver;
  // The size is reset before each showing, and exec blocks until the dialog closes.
  resize(571, 460);
  exec();
}

void TFrm_ZongHeShuJuDuiBi::sRadioButton1Click() {
  // Leaving custom mode empties the date, so a later switch back starts from a blank field.
  sDateEdit1->clear();
  sDateEdit1->setEnabled(false);
}

void TFrm_ZongHeShuJuDuiBi::sRadioButton2Click() { sDateEdit1->setEnabled(true); }

void TFrm_ZongHeShuJuDuiBi::clearVerdicts() {
  for (const Measure measure : kJudgingOrder) {
    VerdictField(measure)->clear();
    // A default palette puts back the standard text colour of a label that a change turned red.
    MeasureLabel(measure)->setPalette(QPalette());
  }
}

void TFrm_ZongHeShuJuDuiBi::sBitBtn2Click() {
  MessageService& messages = MessageService::instance();
  const bool yesterday = sRadioButton1->isChecked();
  QDate day = Clock::today().addDays(-1);
  if (!yesterday) {
    if (sDateEdit1->text().isEmpty()) {
      messages.information(QStringLiteral("对不起，自定义日期不能为空！"), kCaption);
      return;
    }
    day = sDateEdit1->date();
    if (!day.isValid()) {
      // A non-empty text that is not a valid date is thrown as NotADate rather than shown in a
      // message.
      throw NotADate(sDateEdit1->text());
    }
  }

  // Every run starts afresh: no verdict of an earlier run is shown or reported as this one's.
  clearVerdicts();
  // The day is cleared and the report button disabled before the lookup, so a failed lookup leaves
  // nothing to report.
  comparedDay_.reset();
  sBitBtn3->setEnabled(false);

  // The site and the day are bound values; the first row of the day is the one compared.
  AdoQuery stored(&DM().ADOC);
  OpenOverviewDay(stored, HandOver.Web, day);
  if (stored.IsEmpty()) {
    messages.information(yesterday ? QStringLiteral("数据库中没有贵站的历史记录！")
                                   : QStringLiteral("数据库中没有您指定日期的历史记录！"),
                         kCaption);
    return;
  }
  comparedDay_ = day;
  sBitBtn3->setEnabled(true);
  stored.First();
  const std::array<Verdict, kMeasureCount> verdicts = JudgeOverview(MeasuresOf(stored), HandOver);
  for (const Measure measure : kJudgingOrder) {
    // The verdict array is indexed by the measure's value; kJudgingOrder only sets the order in
    // which the fields are filled.
    const Verdict& verdict = verdicts[static_cast<size_t>(measure)];
    VerdictField(measure)->setText(verdict.text);
    if (verdict.changed) {
      QLabel* changed = MeasureLabel(measure);
      QPalette red = changed->palette();
      red.setColor(QPalette::WindowText, QColor(255, 0, 0));
      changed->setPalette(red);
    }
  }
}

void TFrm_ZongHeShuJuDuiBi::sBitBtn3Click() {
  // No report is written without a comparison behind it.
  if (!comparedDay_) return;
  std::array<QString, kMeasureCount> verdicts;
  // The report takes the texts the fields show, so it matches the screen.
  for (const Measure measure : kJudgingOrder)
    verdicts[static_cast<size_t>(measure)] = VerdictField(measure)->text();
  const QString path = WriteOverviewComparisonReport(HandOver.Web, *comparedDay_, verdicts);
  // Only the file's base name is shown; the message names the Html folder instead of the full
  // path.
  MessageService::instance().information(
      QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！\r\r名称为：") +
          QFileInfo(path).completeBaseName(),
      kCaption);
}

void TFrm_ZongHeShuJuDuiBi::disableCompareCommand() {
  // The hand-over may carry no command; when it carries one, that command is disabled each time
  // the dialog closes.
  if (HandOver.compareCommand) HandOver.compareCommand->setEnabled(false);
}

void TFrm_ZongHeShuJuDuiBi::FormCloseQuery() { disableCompareCommand(); }

void TFrm_ZongHeShuJuDuiBi::FormClose() { disableCompareCommand(); }

void TFrm_ZongHeShuJuDuiBi::closeEvent(QCloseEvent* event) {
  // closeEvent and done both disable the command, and disabling it a second time changes nothing.
  FormCloseQuery();
  QDialog::closeEvent(event);
}

void TFrm_ZongHeShuJuDuiBi::done(int result) {
  // Every way of closing ends here: the close box, Escape, or the program.
  FormClose();
  QDialog::done(result);
}

}  // namespace tandor
