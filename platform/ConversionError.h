#pragma once
// The errors of a number or date that cannot be read, worded for the program's users. They end
// the command that met them and their text goes to the general error box.
#include <QString>
#include <stdexcept>

namespace tandor {

std::invalid_argument NotAWholeNumber(const QString& text);
std::invalid_argument NotADate(const QString& text);

}  // namespace tandor
