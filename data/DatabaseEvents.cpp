/*
 * Gives the one process-wide DatabaseEvents object, made on first call.
 */
#include "data/DatabaseEvents.h"

namespace tandor {

DatabaseEvents& DatabaseEvents::instance() {
  static DatabaseEvents events;
  return events;
}

}  // namespace tandor
