#pragma once
// The registered sites as every site picker offers them.
#include <QStringList>

namespace tandor {

// The addresses of Web_Info in database order, each distinct address once.
QStringList RegisteredSites();

}  // namespace tandor
