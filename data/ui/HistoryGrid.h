#pragma once
// What the history windows have in common: a read-only grid over one of the data module's shared
// result sets, with the grid's own column titles, hidden fields and widths, and a context menu
// whose two commands delete the selected row or every row that the result set holds.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QTableView>

namespace tandor {

class AdoQuery;
class DataSetModel;
struct SortOrder;

// How a click on a column's title orders the rows, best or first at the top when not descending.
using ColumnSort = SortOrder (*)(const QString& field, bool descending);

struct GridColumn {
  QString field;
  QString title;  // empty: the field keeps its place but is hidden
  int width = 130;
  // Null: by the stored value (dates as dates, texts as text); "序号" in the order of saving;
  // other calculated fields by their text.
  ColumnSort sort = nullptr;
};

// A grid that selects whole rows, left to right in the order of the columns given; every other
// field of the result set stays hidden. Its selected row is the result set's current row, in
// both directions. A click on a column's title orders the result set by that column, a second
// click on it reverses the order; a new query of the set shows its rows in the order of saving
// again.
QTableView* MakeHistoryGrid(QWidget* parent, const char* name, DataSetModel& source,
                            const QList<GridColumn>& columns, int rowHeight);

class CsvWriter;

// A field that a file carries beside the grid's visible columns, placed before the visible
// column of the field named `before` (last when that one is not shown). A grid whose result set
// lacks the field gives it empty cells, so two grids can share one table.
struct FileColumn {
  QString field;
  QString title;
  QString before;
};

// The titles of the grid's visible columns, left to right, with the file's own columns.
QStringList ShownTitles(const QTableView* grid, const QList<FileColumn>& extra = {});
// Each row the grid shows as a record, top to bottom: the leading fields, then the row's texts
// in the visible columns and the file's own ones; date-times in ISO form, for spreadsheets.
void WriteShownRows(const QTableView* grid, const QStringList& leading, CsvWriter& csv,
                    const QList<FileColumn>& extra = {});

// The delete menu: a disabled title, "删除此条记录" and the delete-all item with its caption.
QMenu* MakeDeleteMenu(QWidget* parent, const QString& title, const QString& allCaption,
                      const char* oneName, QAction** one, const char* allName, QAction** all);
// A right click on the grid selects the row under the pointer and opens the menu there.
void AttachDeleteMenu(QTableView* grid, QMenu* menu);

// Asks, then deletes the result set's current row from the database.
void DeleteCurrentRow(AdoQuery& results);
// Asks, then deletes every row the result set holds (the rows outside its query stay), all of
// them or none.
void DeleteShownRows(AdoQuery& results);

}  // namespace tandor
