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

struct GridColumn {
  QString field;
  QString title;  // empty: the field keeps its place but is hidden
  int width = 130;
};

// A grid that selects whole rows, left to right in the order of the columns given; every other
// field of the result set stays hidden. Its selected row is the result set's current row, in
// both directions.
QTableView* MakeHistoryGrid(QWidget* parent, const char* name, DataSetModel& source,
                            const QList<GridColumn>& columns, int rowHeight);

class CsvWriter;

// The titles of the grid's visible columns, left to right.
QStringList ShownTitles(const QTableView* grid);
// Each row the grid shows as a record, top to bottom: the leading fields, then the row's texts
// in the visible columns.
void WriteShownRows(const QTableView* grid, const QStringList& leading, CsvWriter& csv);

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
