#pragma once
// Report-style list views as the tool pages lay them out: titled columns of given widths, some
// centred or in a colour of their own, grid lines, whole-row selection, read-only.
#include <QColor>
#include <QString>
#include <QTreeWidget>
#include <vector>

namespace tandor {

struct ListColumn {
  QString title;
  int width;
  bool centred = false;
  QColor colour = {};  // the text colour of the column's cells; invalid: the list's own
};

void configureReportList(QTreeWidget& list, const std::vector<ListColumn>& columns);

}  // namespace tandor
