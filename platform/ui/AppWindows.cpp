/*
 * One process-wide set of window slots, made on first use.
 */
#include "platform/ui/AppWindows.h"

namespace tandor {

AppWindows& appWindows() {
  static AppWindows windows;
  return windows;
}

}  // namespace tandor
