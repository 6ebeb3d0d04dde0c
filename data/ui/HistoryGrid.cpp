#include "data/ui/HistoryGrid.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <memory>

#include "data/AdoConnection.h"
#include "data/CsvText.h"
#include "data/DataModule.h"
#include "data/DataSetModel.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

const QString kDeleteCaption = QStringLiteral("删除提示");

// The columns of a grid over a shared result set: the dataset's fields under the grid's own
// titles. Which fields show, and in which order, the grid's header decides.
class GridColumns final : public QIdentityProxyModel {
 public:
  GridColumns(DataSetModel& source, QObject* parent) : QIdentityProxyModel(parent) {
    setSourceModel(&source);
  }
  void setTitle(int column, const QString& title) { titles_[column] = title; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles_.contains(section)) {
      return titles_.value(section);
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

 private:
  QHash<int, QString> titles_;
};

// The order a column's title gives when none is named for it.
SortOrder DefaultSort(const AdoField& field, bool descending) {
  if (field.Calculated()) {
    // The record number follows the order of saving, which the row identity keeps.
    if (field.FieldName().compare(QStringLiteral("RecID"), Qt::CaseInsensitive) == 0)
      return {QStringLiteral("ID"), {}, descending};
    return {{}, field.FieldName(), descending};
  }
  // Dates are stored in ISO form, which orders as the dates do.
  return {field.FieldName(), {}, descending};
}

// A click on a title sorts the grid's result set by that column; the next click on the same
// title reverses it. The arrow in the title shows the order as long as the set keeps it.
void EnableSorting(QTableView* grid, DataSetModel& source, const QList<GridColumn>& columns) {
  struct Sorted {
    int column = -1;
    bool descending = false;
  };
  auto state = std::make_shared<Sorted>();
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  QObject::connect(
      header, &QHeaderView::sectionClicked, grid, [grid, &source, columns, state](int column) {
        AdoQuery* rows = source.DataSet();
        if (!rows || !rows->Active() || column < 0 || column >= rows->FieldCount()) return;
        const bool descending = state->column == column && !state->descending;
        ColumnSort sort = nullptr;
        for (const GridColumn& placed : columns) {
          if (source.fieldColumn(placed.field) == column) sort = placed.sort;
        }
        const AdoField& field = rows->Field(column);
        const SortOrder order =
            sort ? sort(field.FieldName(), descending) : DefaultSort(field, descending);
        runCommand([&] {
          rows->SortBy(order);
          state->column = column;
          state->descending = descending;
          QHeaderView* header = grid->horizontalHeader();
          header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
          header->setSortIndicatorShown(true);
        });
      });
  // A new query of the set drops its order, and with it the arrow.
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [grid, &source, state] {
    const AdoQuery* rows = source.DataSet();
    if (rows && !rows->Sort().none()) return;
    state->column = -1;
    grid->horizontalHeader()->setSortIndicatorShown(false);
  });
}

}  // namespace

QTableView* MakeHistoryGrid(QWidget* parent, const char* name, DataSetModel& source,
                            const QList<GridColumn>& columns, int rowHeight) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setStretchLastSection(true);

  auto* model = new GridColumns(source, grid);
  for (const GridColumn& column : columns) {
    if (!column.title.isEmpty()) model->setTitle(source.fieldColumn(column.field), column.title);
  }
  grid->setModel(model);

  // The field list of a shared result set is fixed, so the positions are known once.
  struct Placed {
    int field;
    bool shown;
    int width;
  };
  QList<Placed> layout;
  for (const GridColumn& column : columns) {
    const int field = source.fieldColumn(column.field);
    if (field >= 0) layout.append({field, !column.title.isEmpty(), column.width});
  }
  auto arrange = [grid, layout] {
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) header->setSectionHidden(column, true);
    for (int position = 0; position < layout.size(); ++position) {
      header->moveSection(header->visualIndex(layout[position].field), position);
      header->setSectionHidden(layout[position].field, !layout[position].shown);
      grid->setColumnWidth(layout[position].field, layout[position].width);
    }
  };
  arrange();
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, arrange);
  EnableSorting(grid, source, columns);

  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &source,
                   [&source](const QModelIndex& current) {
                     if (current.isValid()) source.setCurrentRow(current.row());
                   });
  QObject::connect(&source, &DataSetModel::currentRowChanged, grid, [grid](int row) {
    if (row >= 0 && grid->currentIndex().row() != row) grid->selectRow(row);
  });
  return grid;
}

namespace {

QList<int> ShownColumns(const QTableView* grid) {
  const QHeaderView* header = grid->horizontalHeader();
  QList<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) columns.append(logical);
  }
  return columns;
}

// The result set behind a grid made by MakeHistoryGrid; null for any other grid.
AdoQuery* ResultSetOf(const QTableView* grid) {
  const auto* proxy = qobject_cast<const QAbstractProxyModel*>(grid->model());
  const auto* source = proxy ? qobject_cast<const DataSetModel*>(proxy->sourceModel()) : nullptr;
  return source ? source->DataSet() : nullptr;
}

// The columns of a file, left to right: a model column, or -1 for a field the set lacks.
struct FileLayout {
  QList<int> columns;
  QStringList titles;
};

FileLayout FileLayoutOf(const QTableView* grid, const QList<FileColumn>& extra) {
  AdoQuery* rows = ResultSetOf(grid);
  auto fieldIndex = [rows](const QString& name) {
    AdoField* field = rows ? rows->FindField(name) : nullptr;
    return field ? field->Index() : -1;
  };
  FileLayout layout;
  QList<FileColumn> unplaced = extra;
  for (const int column : ShownColumns(grid)) {
    for (auto it = unplaced.begin(); it != unplaced.end();) {
      if (fieldIndex(it->before) == column) {
        layout.columns.append(fieldIndex(it->field));
        layout.titles.append(it->title);
        it = unplaced.erase(it);
      } else {
        ++it;
      }
    }
    layout.columns.append(column);
    layout.titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
  }
  for (const FileColumn& column : unplaced) {
    layout.columns.append(fieldIndex(column.field));
    layout.titles.append(column.title);
  }
  return layout;
}

}  // namespace

QStringList ShownTitles(const QTableView* grid, const QList<FileColumn>& extra) {
  return FileLayoutOf(grid, extra).titles;
}

void WriteShownRows(const QTableView* grid, const QStringList& leading, CsvWriter& csv,
                    const QList<FileColumn>& extra) {
  const QAbstractItemModel* model = grid->model();
  const QList<int> columns = FileLayoutOf(grid, extra).columns;
  // A grid over a result set reads its texts straight from the rows, without a model index and a
  // variant per cell.
  AdoQuery* rows = ResultSetOf(grid);
  // Every row of the result set, also those the grid has not scrolled to yet.
  if (rows) rows->FetchAll();
  while (!rows && model->canFetchMore(QModelIndex()))
    const_cast<QAbstractItemModel*>(model)->fetchMore(QModelIndex());
  std::vector<FieldKind> kinds;
  for (const int column : columns)
    kinds.push_back(rows && column >= 0 && column < rows->FieldCount() ? rows->Field(column).Kind()
                                                                       : FieldKind::Text);
  const int rowCount = rows ? rows->ShownRowCount() : model->rowCount();
  csv.Reserve(csv.Bytes().size() + qsizetype(rowCount) * (columns.size() + leading.size()) * 12);
  for (int row = 0; row < rowCount; ++row) {
    for (const QString& field : leading) csv.Field(field);
    for (qsizetype i = 0; i < columns.size(); ++i) {
      const int column = columns[i];
      if (column < 0) {
        csv.Field(QString());
      } else if (!rows) {
        csv.Field(model->index(row, column).data().toString());
      } else if (column >= rows->FieldCount()) {
        // Computed columns (after the result set's fields) come from the model.
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        csv.Field(proxy->sourceModel()->index(row, column).data().toString());
      } else {
        csv.Field(FileText(kinds[static_cast<std::size_t>(i)], rows->ShownStored(row, column)));
      }
    }
    csv.EndRecord();
  }
}

QMenu* MakeDeleteMenu(QWidget* parent, const QString& title, const QString& allCaption,
                      const char* oneName, QAction** one, const char* allName, QAction** all) {
  auto* menu = new QMenu(parent);
  menu->addAction(title)->setEnabled(false);
  menu->addSeparator();
  *one = menu->addAction(QStringLiteral("删除此条记录"));
  (*one)->setObjectName(QString::fromLatin1(oneName));
  menu->addSeparator();
  *all = menu->addAction(allCaption);
  (*all)->setObjectName(QString::fromLatin1(allName));
  return menu;
}

void AttachDeleteMenu(QTableView* grid, QMenu* menu) {
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                   [grid, menu](const QPoint& at) {
                     const QModelIndex index = grid->indexAt(at);
                     if (index.isValid()) grid->selectRow(index.row());
                     menu->popup(grid->viewport()->mapToGlobal(at));
                   });
}

void DeleteCurrentRow(AdoQuery& results) {
  MessageService& messages = MessageService::instance();
  if (results.IsEmpty()) {
    messages.information(QStringLiteral("提示：暂时无记录可删除！"), kDeleteCaption);
    return;
  }
  if (messages.question(QStringLiteral("友情提示：您确认要删除此条数据吗？"), kDeleteCaption,
                        QuestionButtons::OkCancel) == Answer::Ok) {
    results.Delete();
  }
}

void DeleteShownRows(AdoQuery& results) {
  MessageService& messages = MessageService::instance();
  if (results.IsEmpty()) {
    messages.information(QStringLiteral("提示：暂时无记录可清空！"), kDeleteCaption);
    return;
  }
  if (messages.question(QStringLiteral("您确认要清空所有数据吗？\r\r"
                                       "友情提示：该数据清空后将不可恢复，请慎重操作！"),
                        kDeleteCaption, QuestionButtons::OkCancel) != Answer::Ok) {
    return;
  }
  // The rows the set holds once the question is answered (events that ran while it was open may
  // have reloaded it), also those the grid has not scrolled to yet; one transaction, so all of
  // them go or none.
  try {
    Transaction transaction(*results.Connection());
    results.DeleteAll();
    transaction.Commit();
  } catch (...) {
    // Every delete was undone: the grid shows again what is stored.
    results.Requery();
    throw;
  }
}

}  // namespace tandor
