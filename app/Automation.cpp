/*
 * Each entry point first checks the environment switch and does nothing when it is off. Events
 * become flushed stdout lines, message boxes become such lines, and stdin commands are run against
 * the main form.
 */
#include "app/Automation.h"

#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>
#include <cstdio>

#include "app/MainForm.h"
#include "platform/MessageService.h"

namespace tandor {
bool automationEnabled() { return qgetenv("TANDOR_AUTOMATION") == "1"; }

void automationEvent(const char* event, const QString& detail) {
  if (!automationEnabled()) return;
  std::printf("%s %s\n", event, detail.toUtf8().constData());
  std::fflush(stdout);
}

namespace {
class PrintedMessages final : public MessageService {
 public:
  void information(const QString& text, const QString&) override {
    automationEvent("message", text);
  }
  Answer question(const QString& text, const QString&, QuestionButtons buttons) override {
    automationEvent("question", text);
    // Yes/No questions get No and every other button set gets Cancel, so an automated run never
    // agrees to anything.
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
  }
  void error(const QString& text) override { automationEvent("error", text); }
};
}  // namespace

void installAutomationSeams() {
  if (automationEnabled()) MessageService::install(std::make_unique<PrintedMessages>());
}

void startAutomation(TMainForm& mainForm) {
  if (!automationEnabled()) return;
  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &mainForm);
  // A guarded pointer: if the form is gone when input arrives, every command line is skipped.
  QPointer<TMainForm> form(&mainForm);
  QObject::connect(notifier, &QSocketNotifier::activated, &mainForm, [form, notifier] {
    char buffer[256];
    // Each read takes at most 255 bytes and keeps room for the terminating zero. A command split
    // across two reads is handled as two lines.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
    // End of input or a read error disables the notifier so it stops firing.
    if (n <= 0) {
      notifier->setEnabled(false);
      return;
    }
    buffer[n] = '\0';
    for (const QByteArray& line : QByteArray(buffer).split('\n')) {
      const QList<QByteArray> words = line.trimmed().split(' ');
      if (!form || words.isEmpty()) continue;
      if (words[0] == "close") {
        form->close();
      } else if (words[0] == "menu" && words.size() > 1) {
        // Triggers a menu item by its name, as a click would.
        if (QAction* item = form->menuItem(QString::fromLatin1(words[1]))) item->trigger();
      } else if (words[0] == "shot" && words.size() > 1) {
        form->grab().save(QString::fromUtf8(words[1]));
        automationEvent("shot", QString::fromUtf8(words[1]));
      }
    }
  });
}

}  // namespace tandor
