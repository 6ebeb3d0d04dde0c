/*
 * Keeps a query's result rows in memory and lets callers browse, edit, append and delete them,
 * with each write sent to the table by row identity. Open translates the statement, adds the row
 * identity column when the select names one table, and reads a first page; later pages come on
 * demand from Next, Last, SetRecNo, Append and the grid fetches. Edit and Append fill a row
 * buffer, field setters write into it and mark the field modified, and Post turns the marks into
 * an UPDATE or INSERT before the buffer becomes a row. Each AdoField reads through its owner's
 * active row: the row being calculated during OnCalcFields, else the buffer while editing or
 * inserting, else the current row. Listeners hear of resets, fetched pages, changed, inserted and
 * removed rows and the current row, unless controls are disabled.
 */
#include "data/AdoQuery.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <utility>

#include "data/AdoConnection.h"
#include "data/DatabaseFile.h"
#include "data/SqlText.h"

namespace tandor {
namespace {

// A page for a grid: a little more than a screenful. Walks over every row read larger pages.
constexpr int kFirstPageRows = 256;
// Used by Next, SetRecNo, Last and FetchAll through FetchUpTo; kFirstPageRows is used by Open,
// FetchMore and the refill after Delete.
constexpr int kScanPageRows = 4096;

// The fallback kind for a column the table description does not cover, such as an expression or a
// join column. Int and LongLong both become Integer, and any unlisted type becomes Text.
FieldKind KindOfMetaType(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return FieldKind::Integer;
    case QMetaType::Double:
      return FieldKind::Float;
    case QMetaType::Bool:
      return FieldKind::Boolean;
    case QMetaType::QByteArray:
      return FieldKind::Blob;
    default:
      return FieldKind::Text;
  }
}

// The value of a column default as SQLite reports it ("0", "'text'", "NULL"); expressions such
// as CURRENT_TIMESTAMP are left to the database and read as null here.
QVariant DefaultValueOf(const QVariant& literal) {
  // Integer is tried before double, so "7" stays an integer and "1.5" becomes a double. "'it''s'"
  // becomes it's with the doubled quote undone. "NULL" and any expression are neither numbers nor
  // quoted, so they fall through to null.
  if (literal.isNull()) return {};
  const QString text = literal.toString().trimmed();
  bool ok = false;
  if (const qlonglong number = text.toLongLong(&ok); ok) return number;
  if (const double number = text.toDouble(&ok); ok) return number;
  if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) {
    return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  }
  return {};
}

// Prefixes a conversion error with the field's name, so the user sees which field refused the
// value.
QString FieldError(const AdoField& field, const DatabaseError& error) {
  return QStringLiteral("字段 %1：%2").arg(field.FieldName(), error.text());
}

}  // namespace

// ---- AdoField ----------------------------------------------------------------------------------

const QVariant& AdoField::Stored() const { return owner_->ReadField(index_); }

// With no active row, ReadField returns an empty QVariant, so such a field reads as null.
bool AdoField::IsNull() const {
  const QVariant& stored = Stored();
  return !stored.isValid() || stored.isNull();
}

// Converted from the stored form on each read; nothing is cached.
QVariant AdoField::Value() const { return TypedValue(def_.kind, Stored()); }

// Converts to the stored form first, so a bad value throws before the buffer changes. WriteField
// then enforces the edit or insert state.
void AdoField::SetValue(const QVariant& value) {
  QVariant stored;
  try {
    stored = StoredValue(def_.kind, value);
  } catch (const DatabaseError& error) {
    throw DatabaseError(FieldError(*this, error));
  }
  owner_->WriteField(index_, stored);
}

QString AdoField::AsString() const { return DisplayText(def_.kind, Stored()); }

// The text goes through the same conversion as any value, so "12" given to an Integer field is
// checked and stored as a number.
void AdoField::SetAsString(const QString& text) { SetValue(text); }

bool AdoField::AsBoolean() const {
  try {
    return BooleanOf(Stored());
  } catch (const DatabaseError& error) {
    throw DatabaseError(FieldError(*this, error));
  }
}

void AdoField::SetAsBoolean(bool value) { SetValue(value); }

QDateTime AdoField::AsDateTime() const {
  try {
    return DateTimeOf(Stored());
  } catch (const DatabaseError& error) {
    throw DatabaseError(FieldError(*this, error));
  }
}

void AdoField::SetAsDateTime(const QDateTime& value) {
  // An invalid date is stored as null rather than as an empty text.
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}

// Null reads as 0. The stored value is read as trimmed text: " 12 " gives 12, "3.9" gives 3 by
// truncation, and "abc" throws with the field's name.
qlonglong AdoField::AsInteger() const {
  const QVariant stored = Stored();
  if (!stored.isValid() || stored.isNull()) return 0;
  bool ok = false;
  const qlonglong number = stored.toString().trimmed().toLongLong(&ok);
  if (ok) return number;
  const double real = stored.toString().trimmed().toDouble(&ok);
  if (ok) return static_cast<qlonglong>(real);
  throw DatabaseError(
      QStringLiteral("字段 %1：“%2”不是有效的整数").arg(def_.name, stored.toString()));
}

void AdoField::SetAsInteger(qlonglong value) { SetValue(value); }

// ---- AdoQuery ----------------------------------------------------------------------------------

template <typename Event>
void AdoQuery::Notify(Event event) {
  // While controls are disabled, events are dropped rather than queued; EnableControls sends one
  // reset and the current row once the count returns to zero.
  if (controlsDisabled_ > 0) return;
  // By index: a listener may remove itself while it is told.
  for (size_t i = 0; i < listeners_.size(); ++i) event(listeners_[i]);
}

// Attaching makes the connection close this set when it closes, and lets a rollback reload it.
AdoQuery::AdoQuery(AdoConnection* connection) { SetConnection(connection); }

// Detaching first means the connection no longer reaches this set. Listeners are told from a copy
// because each may remove itself while it is told.
AdoQuery::~AdoQuery() {
  SetConnection(nullptr);
  for (DataSetListener* listener : std::vector<DataSetListener*>(listeners_)) {
    listener->DataSetDestroyed();
  }
}

// Closing comes first, so rows and prepared inserts of the old connection never outlive the
// switch.
void AdoQuery::SetConnection(AdoConnection* connection) {
  if (connection == connection_) return;
  Close();
  if (connection_) connection_->Detach(this);
  connection_ = connection;
  if (connection_) connection_->Attach(this);
}

// Fixed fields survive Open and Reset; BuildFields then only refills defaults and the row identity
// alias. Names are indexed in lower case, and the cache of spellings starts empty.
void AdoQuery::DefineFields(std::vector<FieldDef> fields) {
  Close();
  fixedFields_ = std::move(fields);
  fields_.clear();
  fieldIndex_.clear();
  spelledIndex_.clear();
  for (const FieldDef& def : fixedFields_) {
    fieldIndex_.insert(def.name.toLower(), static_cast<int>(fields_.size()));
    fields_.push_back(std::unique_ptr<AdoField>(new AdoField(this, int(fields_.size()), def)));
  }
  defaults_.assign(fields_.size(), QVariant());
  Notify([](DataSetListener* listener) { listener->DataSetReset(); });
}

// Keeps the statement, its parameters, the sort, the listeners and any fixed fields, so Open can
// run again. Fields taken from the last result are dropped.
void AdoQuery::Reset() {
  state_ = State::Inactive;
  rows_.clear();
  buffer_ = Row{};
  modified_.clear();
  current_ = -1;
  beforeAppend_ = -1;
  eof_ = bof_ = true;
  insertQueries_.clear();
  table_.clear();
  rowIdAlias_ = -1;
  paging_ = Paging{};
  sourceColumns_.clear();
  if (fixedFields_.empty()) {
    fields_.clear();
    fieldIndex_.clear();
    spelledIndex_.clear();
  }
}

// Even an inactive set drops its prepared inserts, since they are bound to the connection that may
// be closing.
void AdoQuery::Close() {
  if (!Active()) {
    insertQueries_.clear();
    return;
  }
  Reset();
  Notify([](DataSetListener* listener) { listener->DataSetReset(); });
}

// A new statement starts unsorted; a sort chosen for the old one is not carried over.
void AdoQuery::SetSQL(const QString& sql, const QVariantList& params) {
  Close();
  sql_ = sql;
  params_ = params;
  sort_ = SortOrder{};
}

// A pending edit is posted or cancelled first, because reopening discards the buffer.
void AdoQuery::SortBy(const SortOrder& order) {
  if (Active()) CheckBrowseMode();
  sort_ = order;
  if (!Active()) return;
  Close();
  Open();
}

// A file's results are read as they are stepped through. A server's are fetched whole (a page
// at a time): its driver cannot run another statement on the connection while a result is being
// read row by row.
bool AdoQuery::ForwardOnly() const { return Dialect() != sql::Dialect::Postgres; }

// With no connection the SQLite dialect is assumed, so statements can still be translated.
sql::Dialect AdoQuery::Dialect() const {
  return connection_ ? connection_->Dialect() : sql::Dialect::Sqlite;
}

// Every statement passes through here, so a missing or closed connection fails with one of these
// two messages.
QSqlDatabase AdoQuery::Database() const {
  if (!connection_) throw DatabaseError(QStringLiteral("数据集没有指定数据库连接"));
  if (!connection_->Connected()) throw DatabaseError(QStringLiteral("数据库没有连接"));
  return connection_->Database();
}

void AdoQuery::Fail(const QSqlQuery& query) const {
  throw DatabaseError(DatabaseErrorText(query.lastError()));
}

// Same as SetSQL followed by Open; SetSQL also clears the sort.
void AdoQuery::Reopen(const QString& sql, const QVariantList& params) {
  Close();
  SetSQL(sql, params);
  Open();
}

// Only a select that names one table can be written back. For such a select, the row identity
// column is read as column 0, and every field maps to a later column.
void AdoQuery::Open() {
  if (Active()) return;
  const QSqlDatabase db = Database();
  const sql::Statement statement = sql::Translate(sql_, params_, Dialect());
  QString table = sql::EditableTable(statement.text);
  auto query = std::make_unique<QSqlQuery>(db);
  query->setForwardOnly(ForwardOnly());
  // A select with an order of its own keeps it; otherwise a sort in SQL orders the rows, ties
  // in the order of saving.
  const bool ordered = sql::Ordered(statement.text);
  // An order written in the statement wins over the set's sort; a sort expression is then ignored.
  const bool sortInSql = !ordered && !sort_.expression.isEmpty();
  bool withRowId = false;
  bool paged = false;
  if (!table.isEmpty()) {
    if (const std::optional<QString> text = sql::WithRowId(statement.text, Dialect())) {
      // Paging needs rows ordered by identity, so it is used only when neither the statement nor
      // the sort asks for another order; a sorted set is read whole.
      paged = !ordered && sort_.none();
      const QString sorted =
          sortInSql ? sql::SortedBy(*text, sort_.expression, sort_.descending, sql::RowIdColumn())
                    : *text;
      // If the form with the row identity cannot be prepared, the code falls back to the plain
      // statement below instead of failing.
      withRowId = query->prepare(paged ? sql::PageOf(*text) : sorted);
    }
  }
  // Fallback: no row identity, so the set is read whole and is read-only (table_ stays empty).
  if (!withRowId) {
    table.clear();
    paged = false;
    const QString text =
        sortInSql ? sql::SortedBy(statement.text, sort_.expression, sort_.descending, QString())
                  : statement.text;
    if (!query->prepare(text)) Fail(*query);
  }
  paging_ = Paging{};
  try {
    if (paged) {
      // The highest identity is taken once, at open. Rows saved later with higher identities are
      // never read by later pages. An empty table gives null, read as 0.
      QSqlQuery highest(db);
      if (!highest.exec(QStringLiteral("SELECT max(%1) FROM %2")
                            .arg(sql::RowIdName(Dialect()), sql::Quoted(table, Dialect()))) ||
          !highest.next()) {
        Fail(highest);
      }
      paging_.upTo = highest.value(0).toLongLong();
      paging_.values = statement.values;
      // Starting below every identity makes the first page begin at the table's first row.
      paging_.after = std::numeric_limits<qint64>::min();
      paging_.query = std::move(query);
      paging_.more = true;
    }
    // The page statement takes the statement's own values, then the last identity read, the
    // highest identity at open and the row limit, in that order; FetchPage binds the same order.
    QSqlQuery& first = paged ? *paging_.query : *query;
    int i = 0;
    for (const QVariant& value : statement.values) first.bindValue(i++, value);
    if (paged) {
      first.bindValue(i++, paging_.after);
      first.bindValue(i++, paging_.upTo);
      first.bindValue(i, kFirstPageRows);
    }
    if (!first.exec()) Fail(first);
    const QSqlRecord record = first.record();
    // Column 0 is skipped when it holds the row identity; the table description supplies kinds,
    // defaults and the alias.
    BuildFields(record, withRowId ? 1 : 0, table,
                table.isEmpty() ? QHash<QString, ColumnInfo>() : TableColumns(table));
    // -1 marks a calculated field, a fixed field missing from the result, or a name that matches
    // only the identity column; such a field is read as null.
    sourceColumns_.assign(fields_.size(), -1);
    for (size_t f = 0; f < fields_.size(); ++f) {
      if (fields_[f]->Calculated()) continue;
      const int column = record.indexOf(fields_[f]->FieldName());
      if (column >= (withRowId ? 1 : 0)) sourceColumns_[f] = column;
    }
    const int read = ReadRows(first, withRowId);
    if (paged) {
      // A full page means more may follow. With exactly 256 rows in the table, one later fetch
      // reads nothing and ends the paging.
      paging_.more = read == kFirstPageRows;
      if (read > 0) paging_.after = rows_.back().rowId;
    }
  } catch (...) {
    // A failed open leaves the set inactive with no partial rows and no page query.
    Reset();
    throw;
  }

  table_ = table;
  state_ = State::Browse;
  current_ = rows_.empty() ? -1 : 0;
  eof_ = bof_ = rows_.empty();
  CalculateFrom(0);
  // A sort by a field name, with no SQL order and no expression, is done in memory on display
  // texts, so every page is read first.
  if (!ordered && sort_.expression.isEmpty() && !sort_.field.isEmpty()) SortByFieldText();
  Notify([](DataSetListener* listener) { listener->DataSetReset(); });
  NotifyCurrent();
}

// Appends rows to rows_; the caller decides where they count from.
int AdoQuery::ReadRows(QSqlQuery& query, bool withRowId) {
  const int fieldCount = FieldCount();
  int read = 0;
  while (query.next()) {
    Row row;
    row.rowId = withRowId ? query.value(0).toLongLong() : -1;
    row.values.resize(fieldCount);
    for (int f = 0; f < fieldCount; ++f) {
      if (sourceColumns_[f] < 0) continue;
      QVariant value = query.value(sourceColumns_[f]);
      // A server's timestamps are kept in the stored form of a file: the same text either way.
      if (value.typeId() == QMetaType::QDateTime && !value.isNull()) {
        value = StoredDateTimeText(value.toDateTime());
      }
      row.values[f] = std::move(value);
    }
    rows_.push_back(std::move(row));
    ++read;
  }
  // A read error surfacing after some rows were appended still throws; FetchPage then trims back
  // to what it had before.
  if (query.lastError().type() != QSqlError::NoError) Fail(query);
  query.finish();  // the read ends here: no lock stays with the set
  return read;
}

// Reuses the page query prepared at open, binding the same values with the new starting identity.
int AdoQuery::FetchPage(int limit) {
  if (!paging_.more || !Active()) return 0;
  QSqlQuery& query = *paging_.query;
  int i = 0;
  for (const QVariant& value : paging_.values) query.bindValue(i++, value);
  query.bindValue(i++, paging_.after);
  query.bindValue(i++, paging_.upTo);
  query.bindValue(i, limit);
  const int first = FetchedCount();
  int read = 0;
  try {
    if (!query.exec()) Fail(query);
    read = ReadRows(query, true);
  } catch (...) {
    // What was read stays; the rest is not offered again, so a grid does not ask for ever.
    rows_.resize(static_cast<size_t>(first));
    paging_.more = false;
    throw;
  }
  // Same rule as at open: fewer rows than asked for ends the paging.
  paging_.more = read == limit;
  if (read == 0) return 0;
  paging_.after = rows_.back().rowId;
  // Only the new rows are calculated; their record numbers start at first + 1.
  CalculateFrom(first);
  Notify([first, read](DataSetListener* listener) { listener->RowsFetched(first, read); });
  if (current_ < 0 && state_ == State::Browse) {
    // Deletes had emptied the rows read so far: the first row read now is the current one.
    current_ = first;
    eof_ = bof_ = false;
    NotifyCurrent();
  }
  return read;
}

void AdoQuery::FetchMore() { FetchPage(kFirstPageRows); }

// Reads in pages of 4096 until count rows are read or none remain. With 256 read and count 5000,
// it reads to 4352, then to 8448.
void AdoQuery::FetchUpTo(int count) {
  while (paging_.more && FetchedCount() < count) FetchPage(kScanPageRows);
}

// Reads every remaining page, as Last, Append, DeleteAll and RecordCount need.
void AdoQuery::FetchAll() { FetchUpTo(std::numeric_limits<int>::max()); }

// Writes reach the table by row identity alone, so an edit or delete touches exactly the row that
// was read.
QString AdoQuery::DeleteByRowId() const {
  return QStringLiteral("DELETE FROM %1 WHERE %2=?")
      .arg(sql::Quoted(table_, Dialect()), sql::RowIdName(Dialect()));
}

// Counting reads every row of the set, however many there are.
int AdoQuery::RecordCount() {
  FetchAll();
  return FetchedCount();
}

// The condition is never true, so the set opens empty but with the table's fields and editable,
// ready for Append.
void AdoQuery::OpenForAppend(const QString& table) {
  Reopen(QStringLiteral("select * from %1 where 0=1").arg(table));
}

void AdoQuery::Requery() {
  Close();
  Open();
}

// Runs the statement once, outside the set's rows. It returns the driver's count of changed rows,
// and finish releases the statement at once.
int AdoQuery::ExecSQL() {
  const QSqlDatabase db = Database();
  const sql::Statement statement = sql::Translate(sql_, params_, Dialect());
  QSqlQuery query(db);
  query.setForwardOnly(ForwardOnly());
  if (statement.values.isEmpty()) {
    // Run as it stands: a server prepares no create statement.
    if (!query.exec(statement.text)) Fail(query);
  } else {
    if (!query.prepare(statement.text)) Fail(query);
    for (int i = 0; i < statement.values.size(); ++i) query.bindValue(i, statement.values[i]);
    if (!query.exec()) Fail(query);
  }
  const int changed = query.numRowsAffected();
  query.finish();
  return changed;
}

// When the description query fails, the map is empty: fields take kinds from the result's types,
// defaults are null, and there is no identity alias.
QHash<QString, AdoQuery::ColumnInfo> AdoQuery::TableColumns(const QString& table) const {
  QHash<QString, ColumnInfo> columns;
  QSqlQuery query(Database());
  query.setForwardOnly(ForwardOnly());
  // Both give, per column: its name (1), declared type (2), default (4) and whether it is (part
  // of) the primary key (5); on a server the ID column is the row identity.
  const QString statement =
      Dialect() == sql::Dialect::Postgres
          ? QStringLiteral(
                "SELECT a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), "
                "a.attnotnull, pg_get_expr(d.adbin, d.adrelid), "
                "CASE WHEN a.attname = 'id' THEN 1 ELSE 0 END FROM pg_attribute a "
                "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                "WHERE a.attrelid = to_regclass(%1) AND a.attnum > 0 AND NOT a.attisdropped "
                "ORDER BY a.attnum")
                .arg(u'\'' + sql::Quoted(table, Dialect()) + u'\'')
          : QStringLiteral("PRAGMA table_info(%1)").arg(sql::Quoted(table));
  // An empty map here is not an error; the set still opens.
  if (!query.exec(statement)) return columns;
  QString keyColumn;
  int keyColumns = 0;
  while (query.next()) {
    const QString name = query.value(1).toString().toLower();
    const QString type = query.value(2).toString();
    ColumnInfo info;
    info.kind = FieldKindOfDeclaredType(type);
    info.defaultValue = DefaultValueOf(query.value(4));
    // Counts key columns. A key of two columns makes keyColumns 2, so no column becomes the
    // identity alias.
    if (query.value(5).toInt() > 0) {
      ++keyColumns;
      if (type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0 ||
          Dialect() == sql::Dialect::Postgres)
        keyColumn = name;
    }
    columns.insert(name, info);
  }
  // A single INTEGER PRIMARY KEY column is the row identity itself.
  if (keyColumns == 1 && !keyColumn.isEmpty()) columns[keyColumn].rowIdAlias = true;
  return columns;
}

// With fixed fields, only the defaults and the identity alias are refilled from the columns;
// otherwise fields are built from the result.
void AdoQuery::BuildFields(const QSqlRecord& record, int firstColumn, const QString& table,
                           const QHash<QString, ColumnInfo>& columns) {
  if (fixedFields_.empty()) {
    fields_.clear();
    fieldIndex_.clear();
    spelledIndex_.clear();
    for (int c = firstColumn; c < record.count(); ++c) {
      FieldDef def;
      def.name = record.fieldName(c);
      // A server reports names in lower case; the program's spelling is restored so callers and
      // grids see the usual names.
      if (Dialect() == sql::Dialect::Postgres) def.name = ProgramSpelling(table, def.name);
      const auto column = columns.constFind(def.name.toLower());
      def.kind =
          column != columns.cend() ? column->kind : KindOfMetaType(record.field(c).metaType());
      fieldIndex_.insert(def.name.toLower(), static_cast<int>(fields_.size()));
      fields_.push_back(std::unique_ptr<AdoField>(new AdoField(this, int(fields_.size()), def)));
    }
  }
  // Defaults are kept per field and later fill the fields an insert did not write.
  defaults_.assign(fields_.size(), QVariant());
  rowIdAlias_ = -1;
  for (size_t f = 0; f < fields_.size(); ++f) {
    if (fields_[f]->Calculated()) continue;
    const auto column = columns.constFind(fields_[f]->FieldName().toLower());
    if (column == columns.cend()) continue;
    defaults_[f] = column->defaultValue;
    if (column->rowIdAlias) rowIdAlias_ = static_cast<int>(f);
  }
}

void AdoQuery::CheckActive() const {
  if (!Active()) throw DatabaseError(QStringLiteral("数据集没有打开"));
}

void AdoQuery::CheckEditable() const {
  if (table_.isEmpty()) {
    throw DatabaseError(QStringLiteral("这个查询结果只能读取，不能修改：%1").arg(sql_));
  }
}

// A pending insert or edit is posted when any field was written, else discarded. A failing Post
// throws and leaves the set in its edit state.
void AdoQuery::CheckBrowseMode() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  if (std::find(modified_.begin(), modified_.end(), true) != modified_.end()) {
    Post();
  } else {
    Cancel();
  }
}

// Listeners hear of the current row only when it actually changes.
void AdoQuery::MoveTo(int row) {
  if (row == current_) return;
  current_ = row;
  NotifyCurrent();
}

// An empty set has no current row, and bof and eof are both set.
void AdoQuery::First() {
  CheckActive();
  CheckBrowseMode();
  MoveTo(rows_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = rows_.empty();
}

void AdoQuery::Next() {
  CheckActive();
  CheckBrowseMode();
  // At the last row read, the next page is fetched first, so walking the set reads every page.
  if (current_ + 1 >= FetchedCount()) FetchPage(kScanPageRows);
  if (current_ + 1 < FetchedCount()) {
    MoveTo(current_ + 1);
    bof_ = eof_ = false;
  } else {
    // Past the end, the current row stays on the last row and only eof is set.
    eof_ = true;
  }
}

void AdoQuery::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (current_ > 0) {
    MoveTo(current_ - 1);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

// Every page is read first; an empty set moves to -1.
void AdoQuery::Last() {
  CheckActive();
  CheckBrowseMode();
  FetchAll();
  MoveTo(FetchedCount() - 1);
  eof_ = true;
  bof_ = rows_.empty();
}

AdoField& AdoQuery::FieldByName(const QString& name) {
  if (AdoField* field = FindField(name)) return *field;
  throw DatabaseError(QStringLiteral("找不到字段：%1").arg(name));
}

// Lookups ignore case. Each spelling is cached the first time, so later lookups skip the
// lower-casing.
AdoField* AdoQuery::FindField(const QString& name) {
  // Callers name fields with literals: the spelling seen once is found again without folding.
  int index = spelledIndex_.value(name, -1);
  if (index < 0) {
    index = fieldIndex_.value(name.toLower(), -1);
    if (index < 0) return nullptr;
    spelledIndex_.insert(name, index);
  }
  return fields_[index].get();
}

// Indexes run from 0 to FieldCount() - 1; any other index throws.
AdoField& AdoQuery::Field(int index) {
  if (index < 0 || index >= FieldCount()) {
    throw DatabaseError(QStringLiteral("字段序号超出范围：%1").arg(index));
  }
  return *fields_[index];
}

// Reading every page first makes FetchedCount the final position of the new row. beforeAppend_
// keeps the row that was current, for Cancel.
void AdoQuery::Append() {
  CheckActive();
  CheckEditable();
  CheckBrowseMode();
  FetchAll();  // the new row comes after every row of the set
  beforeAppend_ = current_;
  // Every field starts null; fields left unwritten are filled after the insert.
  buffer_ = Row{-1, QVector<QVariant>(FieldCount())};
  modified_.assign(fields_.size(), false);
  state_ = State::Insert;
  bof_ = eof_ = false;
  Calculate(buffer_, -1);
  const int row = FetchedCount();
  Notify([row](DataSetListener* listener) { listener->RowInserted(row); });
  NotifyCurrent();
}

// The buffer is a copy of the current row; rows_ keeps the old values until Post replaces them.
void AdoQuery::Edit() {
  CheckActive();
  CheckEditable();
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (current_ < 0) throw DatabaseError(QStringLiteral("数据集中没有记录，无法修改"));
  buffer_ = rows_[current_];
  modified_.assign(fields_.size(), false);
  state_ = State::Edit;
}

// In browse state there is nothing pending, so nothing happens.
void AdoQuery::Post() {
  CheckActive();
  if (state_ == State::Insert) {
    PostInsert();
  } else if (state_ == State::Edit) {
    PostEdit();
  }
}

// One prepared INSERT per bit mask of written fields; the list of fields is built only the first
// time a mask is seen.
AdoQuery::InsertStatement& AdoQuery::InsertFor(quint64 key) {
  InsertStatement& statement = insertQueries_[key];
  if (statement.query) return statement;
  for (int f = 0; f < FieldCount(); ++f) {
    if (modified_[f] && !fields_[f]->Calculated()) statement.fields.push_back(f);
  }
  QString text = QStringLiteral("INSERT INTO %1").arg(sql::Quoted(table_, Dialect()));
  if (statement.fields.empty()) {
    text += QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList names;
    QStringList marks;
    for (int f : statement.fields) {
      names << sql::Quoted(fields_[f]->FieldName(), Dialect());
      marks << QStringLiteral("?");
    }
    text += QStringLiteral(" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
  }
  // A server tells the new row's identity in the statement's answer.
  if (Dialect() == sql::Dialect::Postgres) text += QStringLiteral(" RETURNING id");
  // Prepared on the set's connection; Reset drops it with the other statements.
  auto query = std::make_unique<QSqlQuery>(Database());
  if (!query->prepare(text)) {
    const QString error = DatabaseErrorText(query->lastError());
    // The entry is removed so a half-built statement is not found by the next post.
    insertQueries_.erase(key);
    throw DatabaseError(error);
  }
  statement.query = std::move(query);
  return statement;
}

void AdoQuery::PostInsert() {
  // The prepared statement is kept per set of fields written: a save appends many alike rows.
  quint64 key = 0;
  // The mask holds at most 64 fields. A wider set leaves the key at 0 and clears the cache, so
  // each post prepares anew.
  bool cacheable = FieldCount() <= 64;
  for (int f = 0; f < FieldCount() && cacheable; ++f) {
    if (modified_[f] && !fields_[f]->Calculated()) key |= quint64(1) << f;
  }
  if (!cacheable) insertQueries_.clear();
  // Recorded before running, so a rollback of the transaction reloads this set.
  connection_->NoteWrite(this);
  InsertStatement& statement = InsertFor(key);
  QSqlQuery& query = *statement.query;
  for (size_t i = 0; i < statement.fields.size(); ++i) {
    query.bindValue(static_cast<int>(i), buffer_.values[statement.fields[i]]);
  }
  if (!query.exec()) Fail(query);
  // A server returns the new id as a row of the answer; SQLite reports it as the last insert id.
  if (Dialect() == sql::Dialect::Postgres) {
    if (!query.next()) Fail(query);
    buffer_.rowId = query.value(0).toLongLong();
    query.finish();
  } else {
    buffer_.rowId = query.lastInsertId().toLongLong();
  }
  // Unwritten fields take the column's default, or the new identity when the field is the INTEGER
  // PRIMARY KEY. Defaults given as expressions read as null until the set is reopened.
  for (int f = 0; f < FieldCount(); ++f) {
    if (modified_[f] || fields_[f]->Calculated()) continue;
    buffer_.values[f] = f == rowIdAlias_ ? QVariant(qlonglong(buffer_.rowId)) : defaults_[f];
  }
  rows_.push_back(std::move(buffer_));
  buffer_ = Row{};
  state_ = State::Browse;
  current_ = FetchedCount() - 1;
  // The new row is last, so its record number is FetchedCount().
  Calculate(rows_.back(), current_ + 1);
  const int row = current_;
  Notify([row](DataSetListener* listener) { listener->RowChanged(row); });
  NotifyCurrent();
}

// Only written, non-calculated fields go into the UPDATE. With none written, no statement runs,
// yet the buffer still replaces the row.
void AdoQuery::PostEdit() {
  QStringList assignments;
  std::vector<int> fields;
  for (int f = 0; f < FieldCount(); ++f) {
    if (!modified_[f] || fields_[f]->Calculated()) continue;
    fields.push_back(f);
    assignments << sql::Quoted(fields_[f]->FieldName(), Dialect()) + QStringLiteral("=?");
  }
  if (!fields.empty()) {
    connection_->NoteWrite(this);
    QSqlQuery query(Database());
    const QString text =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
            .arg(sql::Quoted(table_, Dialect()), assignments.join(u','), sql::RowIdName(Dialect()));
    if (!query.prepare(text)) Fail(query);
    int i = 0;
    for (int f : fields) query.bindValue(i++, buffer_.values[f]);
    query.bindValue(i, qlonglong(buffer_.rowId));
    if (!query.exec()) Fail(query);
    // No row changed means the row was deleted or its identity changed since it was read.
    if (query.numRowsAffected() != 1) {
      throw DatabaseError(QStringLiteral("要修改的记录已不在数据库中"));
    }
    // Writing the INTEGER PRIMARY KEY changes the row identity, so later writes follow the new
    // value.
    if (rowIdAlias_ >= 0 && modified_[rowIdAlias_]) {
      buffer_.rowId = buffer_.values[rowIdAlias_].toLongLong();
    }
  }
  rows_[current_] = std::move(buffer_);
  buffer_ = Row{};
  state_ = State::Browse;
  Calculate(rows_[current_], current_ + 1);
  const int row = current_;
  Notify([row](DataSetListener* listener) { listener->RowChanged(row); });
}

// On an insert, the pending last row disappears and the row current before Append returns; with 10
// rows and 3 before, row 3 is current again.
void AdoQuery::Cancel() {
  if (state_ == State::Insert) {
    state_ = State::Browse;
    buffer_ = Row{};
    const int row = FetchedCount();
    current_ = beforeAppend_ < FetchedCount() ? beforeAppend_ : FetchedCount() - 1;
    eof_ = bof_ = rows_.empty();
    Notify([row](DataSetListener* listener) { listener->RowRemoved(row); });
    NotifyCurrent();
  } else if (state_ == State::Edit) {
    state_ = State::Browse;
    buffer_ = Row{};
    const int row = current_;
    Notify([row](DataSetListener* listener) { listener->RowChanged(row); });
  }
}

// In insert state, deleting only drops the pending row; in edit state, the buffer is discarded
// before the stored row is deleted.
void AdoQuery::Delete() {
  CheckActive();
  CheckEditable();
  if (state_ == State::Insert) {
    Cancel();
    return;
  }
  Cancel();
  if (current_ < 0) throw DatabaseError(QStringLiteral("数据集中没有记录，无法删除"));
  connection_->NoteWrite(this);
  QSqlQuery query(Database());
  if (!query.prepare(DeleteByRowId())) {
    Fail(query);
  }
  query.bindValue(0, qlonglong(rows_[current_].rowId));
  if (!query.exec()) Fail(query);
  const int removed = current_;
  rows_.erase(rows_.begin() + removed);
  current_ = -1;
  // Rows after the removed one move up, so their record numbers are recalculated from there.
  CalculateFrom(removed);
  Notify([removed](DataSetListener* listener) { listener->RowRemoved(removed); });
  // The row after it becomes current, read first when it has not been read yet.
  if (removed >= FetchedCount()) FetchPage(kFirstPageRows);
  // If the last row read was removed and another page came, the next row is current; if none came,
  // the new last row is current with eof set.
  if (rows_.empty()) {
    eof_ = bof_ = true;
  } else if (removed >= FetchedCount()) {
    current_ = FetchedCount() - 1;
    eof_ = true;
  } else {
    current_ = removed;
    eof_ = false;
  }
  NotifyCurrent();
}

// Every row is read first, then removed by its own DELETE on one prepared statement, so only the
// set's rows go, never the whole table.
void AdoQuery::DeleteAll() {
  CheckActive();
  CheckEditable();
  Cancel();
  FetchAll();
  if (rows_.empty()) return;
  connection_->NoteWrite(this);
  QSqlQuery query(Database());
  if (!query.prepare(DeleteByRowId())) {
    Fail(query);
  }
  for (const Row& row : rows_) {
    query.bindValue(0, qlonglong(row.rowId));
    if (!query.exec()) Fail(query);
  }
  rows_.clear();
  current_ = -1;
  eof_ = bof_ = true;
  Notify([](DataSetListener* listener) { listener->DataSetReset(); });
  NotifyCurrent();
}

// 1-based. During OnCalcFields it is the number of the row being calculated; while inserting, or
// with no row, it is -1.
int AdoQuery::RecNo() const {
  if (calcRow_) return calcRecNo_;
  if (state_ == State::Insert || current_ < 0) return -1;
  return current_ + 1;
}

// Reads pages up to the wanted row; a number outside 1..FetchedCount after that is ignored.
void AdoQuery::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  FetchUpTo(recNo);
  if (recNo < 1 || recNo > FetchedCount()) return;
  MoveTo(recNo - 1);
  eof_ = bof_ = false;
}

// Calls nest; each must be matched by EnableControls.
void AdoQuery::DisableControls() { ++controlsDisabled_; }

// Extra calls at zero do nothing. The last matching call sends one reset and the current row,
// covering every event dropped meanwhile.
void AdoQuery::EnableControls() {
  if (controlsDisabled_ == 0 || --controlsDisabled_ > 0) return;
  Notify([](DataSetListener* listener) { listener->DataSetReset(); });
  NotifyCurrent();
}

// The calculated row wins over the buffer, so OnCalcFields reads the row it calculates even while
// another row is being edited.
const AdoQuery::Row* AdoQuery::ActiveRow() const {
  if (calcRow_) return calcRow_;
  if (state_ == State::Edit || state_ == State::Insert) return &buffer_;
  if (current_ >= 0 && current_ < FetchedCount()) return &rows_[current_];
  return nullptr;
}

const QVariant& AdoQuery::ReadField(int field) const {
  static const QVariant none;
  const Row* row = ActiveRow();
  return row && field >= 0 && field < row->values.size() ? row->values.at(field) : none;
}

// Calculated fields may be set in any state. They go into the active row, are not marked modified,
// are never saved and send no event.
void AdoQuery::WriteField(int field, const QVariant& stored) {
  if (fields_[field]->Calculated()) {
    if (Row* row = ActiveRow()) row->values[field] = stored;
    return;
  }
  if (state_ != State::Edit && state_ != State::Insert) {
    throw DatabaseError(QStringLiteral("数据集不在添加或修改状态，不能给字段 %1 赋值")
                            .arg(fields_[field]->FieldName()));
  }
  buffer_.values[field] = stored;
  modified_[field] = true;
  const int row = CurrentShownRow();
  Notify([row](DataSetListener* listener) { listener->RowChanged(row); });
}

// The guard clears calcRow_ even when the handler throws, so fields go back to reading the current
// row.
void AdoQuery::Calculate(Row& row, int recNo) {
  if (!OnCalcFields) return;
  struct Restore {
    AdoQuery* query;
    ~Restore() { query->calcRow_ = nullptr; }
  } restore{this};
  calcRow_ = &row;
  calcRecNo_ = recNo;
  OnCalcFields(*this);
}

// Every page is read with listeners silenced. Each row's display text is taken once, compared
// without case, and stable_sort keeps equal texts in the order of saving.
void AdoQuery::SortByFieldText() {
  const AdoField* field = FindField(sort_.field);
  if (!field) return;
  {
    ::tandor::ControlsDisabled quiet(*this);
    FetchAll();
  }
  // Each row's text once; equal texts keep the order of saving.
  const int f = field->Index();
  const FieldKind kind = field->Kind();
  std::vector<std::pair<QString, std::size_t>> keys;
  keys.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    keys.emplace_back(DisplayText(kind, rows_[i].values.value(f)), i);
  const bool descending = sort_.descending;
  std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
    const int order = a.first.compare(b.first, Qt::CaseInsensitive);
    return descending ? order > 0 : order < 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  for (const auto& key : keys) sorted.push_back(std::move(rows_[key.second]));
  rows_ = std::move(sorted);
  current_ = rows_.empty() ? -1 : 0;
  eof_ = bof_ = rows_.empty();
  CalculateFrom(0);
}

// Record numbers are positions + 1; a negative start counts from 0.
void AdoQuery::CalculateFrom(int first) {
  for (int i = std::max(first, 0); i < FetchedCount(); ++i) Calculate(rows_[i], i + 1);
}

// A pending insert shows as one extra row after every row read.
int AdoQuery::ShownRowCount() const { return FetchedCount() + (state_ == State::Insert ? 1 : 0); }

int AdoQuery::CurrentShownRow() const {
  return state_ == State::Insert ? FetchedCount() : current_;
}

// The buffer stands in for the row being edited or inserted, so grids show unsaved values.
const AdoQuery::Row* AdoQuery::ShownRow(int row) const {
  if (state_ == State::Insert && row == FetchedCount()) return &buffer_;
  if (state_ == State::Edit && row == current_) return &buffer_;
  if (row >= 0 && row < FetchedCount()) return &rows_[row];
  return nullptr;
}

// Out-of-range rows or fields give null rather than throwing, for grids that ask past the end.
QVariant AdoQuery::ShownValue(int row, int field) const {
  const Row* shown = ShownRow(row);
  if (!shown || field < 0 || field >= FieldCount()) return {};
  return TypedValue(fields_[field]->Kind(), shown->values.value(field));
}

QString AdoQuery::ShownText(int row, int field) const {
  const Row* shown = ShownRow(row);
  if (!shown || field < 0 || field >= FieldCount()) return {};
  return DisplayText(fields_[field]->Kind(), shown->values.value(field));
}

// Same bounds as ShownValue, but the stored form is returned as is, with a static empty value for
// misses.
const QVariant& AdoQuery::ShownStored(int row, int field) const {
  static const QVariant none;
  const Row* shown = ShownRow(row);
  if (!shown || field < 0 || field >= shown->values.size()) return none;
  return shown->values.at(field);
}

void AdoQuery::AddListener(DataSetListener* listener) { listeners_.push_back(listener); }

// Safe to call from inside an event: Notify walks the list by index and rechecks its size each
// step.
void AdoQuery::RemoveListener(DataSetListener* listener) { std::erase(listeners_, listener); }

// While inserting, the current shown row is the pending row at FetchedCount().
void AdoQuery::NotifyCurrent() {
  const int row = CurrentShownRow();
  Notify([row](DataSetListener* listener) { listener->CurrentRowChanged(row); });
}

}  // namespace tandor
