/*
 * Builds the two user-facing errors by putting the offending text into fixed messages; they are
 * returned, not thrown.
 */
#include "platform/ConversionError.h"

namespace tandor {

std::invalid_argument NotAWholeNumber(const QString& text) {
  return std::invalid_argument(QStringLiteral("“%1”不是有效的整数").arg(text).toStdString());
}

std::invalid_argument NotADate(const QString& text) {
  return std::invalid_argument(QStringLiteral("“%1”不是有效的日期").arg(text).toStdString());
}

}  // namespace tandor
