/*
 * Rewrites the program's SQL text for the engine that runs it. Every function that changes or
 * inspects code first splits the text with SplitPieces, so string literals, quoted identifiers and
 * comments are never rewritten or mistaken for keywords. Translate moves values into bound
 * parameters and maps the column types of a create statement. The remaining functions build the
 * selects used for editing, sorting and paging: EditableTable, WithRowId, SortedBy and PageOf.
 */
#include "data/SqlText.h"

#include <QRegularExpression>
#include <vector>

#include "data/DatabaseError.h"
#include "data/FieldValue.h"

namespace tandor::sql {
namespace {

// A piece of the statement: code, or a literal/comment that is passed on untouched.
struct Piece {
  // true for code that may be rewritten; false for a literal, quoted identifier or comment, which
  // is kept character for character.
  bool code;
  QString text;
};

// Splits the text at string literals ('...'), quoted identifiers ("..." and [...]) and
// comments, so that rewriting only ever touches code.
std::vector<Piece> SplitPieces(const QString& sql) {
  std::vector<Piece> pieces;
  QString code;
  const auto flushCode = [&] {
    if (!code.isEmpty()) pieces.push_back({true, code});
    code.clear();
  };
  const qsizetype size = sql.size();
  qsizetype i = 0;
  while (i < size) {
    const QChar c = sql[i];
    const QChar next = i + 1 < size ? sql[i + 1] : QChar();
    qsizetype end = -1;
    if (c == u'\'' || c == u'"') {
      end = i + 1;
      while (end < size) {
        if (sql[end] == c) {
          // A doubled quote stands for one quote inside the literal, so 'it''s' stays a single
          // piece.
          if (end + 1 < size && sql[end + 1] == c) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // A literal with no closing quote runs to the end of the text.
      end = end < size ? end + 1 : size;
    } else if (c == u'[') {
      end = sql.indexOf(u']', i + 1);
      end = end < 0 ? size : end + 1;
    } else if (c == u'-' && next == u'-') {
      end = sql.indexOf(u'\n', i);
      // The comment stops before the newline, so the newline stays in the code.
      end = end < 0 ? size : end;
    } else if (c == u'/' && next == u'*') {
      end = sql.indexOf(QStringLiteral("*/"), i + 2);
      end = end < 0 ? size : end + 2;
    }
    if (end < 0) {
      code += c;
      ++i;
      continue;
    }
    flushCode();
    pieces.push_back({false, sql.mid(i, end - i)});
    i = end;
  }
  flushCode();
  return pieces;
}

QString MapJetTypesForServer(QString code) {
  static const QRegularExpression counter(QStringLiteral(R"(\bCOUNTER\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression text(
      QStringLiteral(
          R"(\b(?:(?:VARCHAR|CHAR|TEXT)\s*\(\s*\d+\s*\)|MEMO|LONGTEXT)(?!\s*COLLATE\b))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression dateTime(QStringLiteral(R"(\bDATETIME\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression yesNo(QStringLiteral(R"(\b(?:BOOLEAN|YESNO|BIT)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
  // For example "ID COUNTER, Name VARCHAR(50)" becomes "ID BIGSERIAL PRIMARY KEY, Name citext".
  code.replace(counter, QStringLiteral("BIGSERIAL PRIMARY KEY"));
  // No width: longer values are stored whole, as in a file.
  code.replace(text, QStringLiteral("citext"));
  code.replace(dateTime, QStringLiteral("timestamp(0)"));
  code.replace(yesNo, QStringLiteral("yesno"));
  return code;
}

QString MapJetTypes(QString code) {
  static const QRegularExpression counter(QStringLiteral(R"(\bCOUNTER\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression sizedText(
      QStringLiteral(R"(\b((?:VARCHAR|CHAR|TEXT)\s*\(\s*\d+\s*\))(?!\s*COLLATE\b))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression memo(QStringLiteral(R"(\b(?:MEMO|LONGTEXT)\b(?!\s*COLLATE\b))"),
                                       QRegularExpression::CaseInsensitiveOption);
  code.replace(counter, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
  // The declared width stays in the schema for whoever reads it; SQLite stores longer values
  // whole all the same.
  code.replace(sizedText, QStringLiteral("\\1 COLLATE NOCASE"));
  code.replace(memo, QStringLiteral("text COLLATE NOCASE"));
  return code;
}

bool IsCreateTable(const std::vector<Piece>& pieces) {
  static const QRegularExpression create(QStringLiteral(R"(^\s*create\s+table\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  for (const Piece& piece : pieces) {
    // Only the first code piece decides. Comments before it are passed over, but a literal or
    // quoted identifier ahead of it means the text is not a create statement.
    if (piece.code) return create.match(piece.text).hasMatch();
    if (!piece.text.trimmed().isEmpty() && !piece.text.startsWith(u'-') &&
        !piece.text.startsWith(u'/')) {
      return false;
    }
  }
  return false;
}

// The code of a statement with every literal replaced by an empty one: the shape without values.
QString Shape(const QString& sql) {
  QString shape;
  for (const Piece& piece : SplitPieces(sql)) {
    if (piece.code) {
      shape += piece.text;
    } else if (piece.text.startsWith(u'\'')) {
      // Each string literal becomes '', so a value such as 'order by' cannot look like a clause to
      // EditableTable or Ordered; a comment becomes a single blank.
      shape += QStringLiteral("''");
    } else if (piece.text.startsWith(u'"') || piece.text.startsWith(u'[')) {
      shape += piece.text;
    } else {
      shape += u' ';
    }
  }
  return shape;
}

}  // namespace

Statement Translate(const QString& sql, const QVariantList& values, Dialect dialect) {
  std::vector<Piece> pieces = SplitPieces(sql);
  Statement statement;
  qsizetype nextValue = 0;
  for (Piece& piece : pieces) {
    if (!piece.code) continue;
    QString code;
    const QString& text = piece.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == u'?') {
        if (nextValue >= values.size()) {
          throw DatabaseError(QStringLiteral("SQL 语句的参数个数不符：%1").arg(sql));
        }
        // Dates from # literals and the given values go into one list in the order they appear in
        // the text, so each one lines up with its "?".
        statement.values << BindableValue(values[nextValue++]);
        code += c;
      } else if (c == u'#') {
        // Only a closing # in the same code piece counts; a lone # is kept as it is.
        const qsizetype close = text.indexOf(u'#', i + 1);
        if (close < 0) {
          code += c;
          continue;
        }
        const QString literal = text.mid(i + 1, close - i - 1);
        const auto date = ParseDateTimeText(literal);
        if (!date) throw DatabaseError(QStringLiteral("无效的日期：#%1#").arg(literal));
        // For example "where d > #2008-5-1#" becomes "where d > ?" with the bound value
        // "2008-05-01 00:00:00".
        statement.values << StoredDateTimeText(*date);
        code += u'?';
        i = close;
      } else {
        code += c;
      }
    }
    piece.text = code;
  }
  // Too few values are caught inside the loop and too many here, so the count of "?" must match
  // values.size() exactly.
  if (nextValue != values.size()) {
    throw DatabaseError(QStringLiteral("SQL 语句的参数个数不符：%1").arg(sql));
  }
  const bool create = IsCreateTable(pieces);
  for (const Piece& piece : pieces) {
    if (!piece.code || !create) {
      statement.text += piece.text;
    } else {
      statement.text +=
          dialect == Dialect::Postgres ? MapJetTypesForServer(piece.text) : MapJetTypes(piece.text);
    }
  }
  return statement;
}

QString EditableTable(const QString& sql) {
  static const QRegularExpression select(
      QStringLiteral(R"(^\s*select\s+(.+?)\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*)"
                     R"((?:(?:where|order\s+by)\b(.*))?;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression notPlain(
      QStringLiteral(R"(\b(?:group\s+by|having|union|intersect|except|join)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression distinct(QStringLiteral(R"(^\s*(?:distinct|all)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QString shape = Shape(sql);
  const QRegularExpressionMatch match = select.match(shape);
  if (!match.hasMatch()) return {};
  const QString columns = match.captured(1);
  // Any "(" in the column list (a function call or expression) or a leading distinct/all makes the
  // result empty, because such columns do not map onto table rows.
  if (columns.contains(u'(') || distinct.match(columns).hasMatch()) return {};
  if (notPlain.match(match.captured(3)).hasMatch()) return {};
  // For example "select * from Web_Info where Web_Name=?" gives "Web_Info". A join without a where
  // clause already fails the main pattern.
  return match.captured(2);
}

std::optional<QString> WithRowId(const QString& sql, Dialect dialect) {
  static const QRegularExpression select(QStringLiteral(R"(^\s*select\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = select.match(sql);
  if (!match.hasMatch()) return std::nullopt;
  QString text = sql;
  // The column goes right after "select" and its whitespace: "select * from T" becomes "select
  // rowid AS tandor_rowid__, * from T" in SQLite.
  text.insert(match.capturedEnd(),
              QStringLiteral("%1 AS %2, ").arg(RowIdName(dialect), RowIdColumn()));
  return text;
}

bool Ordered(const QString& sql) {
  static const QRegularExpression orderBy(QStringLiteral(R"(\border\s+by\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return orderBy.match(Shape(sql)).hasMatch();
}

QString SortedBy(const QString& select, const QString& expression, bool descending,
                 const QString& tie) {
  QString text = select.trimmed();
  // A trailing semicolon is dropped so the ORDER BY lands inside the statement. For example
  // ("select * from T;", "Name", true, "ID") gives "select * from T ORDER BY Name DESC, ID DESC".
  if (text.endsWith(u';')) text.chop(1);
  const QString direction = descending ? QStringLiteral(" DESC") : QString();
  text += QStringLiteral(" ORDER BY ") + expression + direction;
  if (!tie.isEmpty()) text += QStringLiteral(", ") + tie + direction;
  return text;
}

QString PageOf(const QString& withRowId) {
  QString inner = withRowId.trimmed();
  if (inner.endsWith(u';')) inner.chop(1);
  // Both engines fold the inner select into the outer one: a range search on the row identity.
  return QStringLiteral(
             "SELECT * FROM (%1) AS tandor_page__ WHERE %2 > ? AND %2 <= ? ORDER BY %2 LIMIT ?")
      .arg(inner, RowIdColumn());
}

QString RowIdName(Dialect dialect) {
  return dialect == Dialect::Postgres ? QStringLiteral("id") : QStringLiteral("rowid");
}

QString Quoted(const QString& identifier, Dialect dialect) {
  QString text = dialect == Dialect::Postgres ? identifier.toLower() : identifier;
  // A quote inside the name is doubled: My"Tab becomes "my""tab" on a server and "My""Tab" in
  // SQLite.
  text.replace(u'"', QStringLiteral("\"\""));
  return u'"' + text + u'"';
}

QString ContainsPattern(const QString& part) {
  QString pattern = QStringLiteral("%");
  for (const QChar c : part) {
    // For example "50%" becomes "%50\%%", which matches only text containing the literal "50%".
    if (c == u'%' || c == u'_' || c == u'\\') pattern += u'\\';
    pattern += c;
  }
  return pattern + u'%';
}

}  // namespace tandor::sql
