/*
 * Appends the program's Chromium switches to the environment's own, picks software Quick rendering
 * for offscreen runs, and turns on the system proxy.
 */
#include "platform/WebEngineSetup.h"

#include <QByteArray>
#include <QNetworkProxyFactory>
#include <QtGlobal>

namespace tandor {

void prepareWebEngine() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const char* const ours[] = {"--mute-audio", "--disable-background-networking",
                              "--disable-component-update", "--no-first-run", "--disable-sync"};
  for (const char* flag : ours) {
    // A switch already in the variable is skipped; the leading space of the first added one is
    // trimmed off.
    if (!flags.contains(flag)) flags += QByteArray(" ") + flag;
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
    qputenv("QT_QUICK_BACKEND", "software");
}

void applyNetworkSettings() { QNetworkProxyFactory::setUseSystemConfiguration(true); }

}  // namespace tandor
