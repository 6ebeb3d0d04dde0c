#pragma once
// The widget implementations of the message-box and file-dialog seams, installed by the program.
#include <QString>

class QObject;

namespace tandor {
void installWidgetSeams();

// Qt's own texts (standard buttons, the file dialog, the browser pane's menu) in Chinese, as all
// of the program speaks, whatever the system's language. The translations live as long as owner.
// False when Qt's Chinese translations are not installed.
bool installChineseQtTexts(QObject* owner);

// A message's text as a message box shows it: the program's texts break lines with CR (as the
// boxes of other systems read them) or CR LF, which a Qt label shows only as LF.
QString MessageBoxText(const QString& text);
}  // namespace tandor
