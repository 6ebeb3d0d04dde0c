/*
 * Widget message boxes and file dialogs, parented to the active window, are installed behind the
 * program's message and file-dialog seams, and Qt's Chinese catalogues are loaded. Box texts have
 * CR and CR LF breaks turned into LF, and pipe-separated filters become Qt's filter string before
 * a dialog runs.
 */
#include "platform/ui/WidgetSeams.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QTranslator>

#include "platform/FileDialogs.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

// May be null when no window of the application is active; the boxes then have no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

}  // namespace

QString MessageBoxText(const QString& text) {
  QString shown = text;
  // CR LF is replaced first, so it becomes one LF rather than two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  return shown;
}

namespace {

class WidgetMessageService final : public MessageService {
 public:
  void information(const QString& text, const QString& caption) override {
    QMessageBox::information(dialogParent(), caption, MessageBoxText(text));
  }
  Answer question(const QString& text, const QString& caption, QuestionButtons buttons) override {
    // Yes/No asks with those buttons; every other button set is asked as Ok/Cancel, and any result
    // other than Yes (or Ok) maps to No (or Cancel).
    if (buttons == QuestionButtons::YesNo) {
      return QMessageBox::question(dialogParent(), caption, MessageBoxText(text),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                 ? Answer::Yes
                 : Answer::No;
    }
    return QMessageBox::question(dialogParent(), caption, MessageBoxText(text),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok
               ? Answer::Ok
               : Answer::Cancel;
  }
  void error(const QString& text) override {
    QMessageBox::critical(dialogParent(), QApplication::applicationDisplayName(),
                          MessageBoxText(text));
  }
};

// "description|pattern|description|pattern" becomes Qt's "description (pattern);;...".
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts go in pairs; a last part without a pattern is dropped, so "Text|*.txt|Extra" gives "Text
  // (*.txt)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return filters.join(QStringLiteral(";;"));
}

class WidgetFileDialogs final : public FileDialogs {
 public:
  QString save(const FileDialogRequest& request) override { return run(request, true); }
  QString open(const FileDialogRequest& request) override { return run(request, false); }

 private:
  static QString run(const FileDialogRequest& request, bool saving) {
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.selectFile(request.proposedName);
    // Replacing an existing backup needs no question, as the program always did. Qt's own dialog
    // speaks the program's language and lists files whatever the case of their extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A cancelled dialog, or one that returns no file, gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }
};

}  // namespace

bool installChineseQtTexts(QObject* owner) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  bool base = false;
  // Each catalogue gets its own translator; one that fails to load is deleted and the other is
  // still tried.
  for (const char* catalogue : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(owner);
    if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      base = base || QLatin1String(catalogue) == QLatin1String("qtbase");
    } else {
      delete translator;
    }
  }
  // Only the qtbase catalogue decides the result; a missing qtwebengine one still gives true.
  return base;
}

void installWidgetSeams() {
  MessageService::install(std::make_unique<WidgetMessageService>());
  FileDialogs::install(std::make_unique<WidgetFileDialogs>());
}

}  // namespace tandor
