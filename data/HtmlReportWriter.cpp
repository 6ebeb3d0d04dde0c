/*
 * Builds an HTML report page in memory and writes it to disk in one step. Callers add the pieces
 * in page order: head, top bar, sections with their tables, row colouring scripts, then the tail.
 * Every piece goes through AppendLine or AppendCell into the byte string page_, which holds the
 * encoded text with CR LF after each line. Lines and Bytes read page_ back, and SaveReport hands
 * the same bytes to SaveReportFile, which replaces any earlier file only after the new one is
 * written whole.
 */
#include "data/HtmlReportWriter.h"

#include <QDir>
#include <string_view>
#include <vector>

#include "data/AdoQuery.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/FileReplace.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

// A quick scan so that Escaped and AppendCell can skip building a copy when nothing needs
// replacing, which is the common case for cell values.
bool NeedsEscaping(QStringView text) {
  for (const QChar c : text) {
    if (c == u'&' || c == u'<' || c == u'>' || c == u'"') return true;
  }
  return false;
}

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCellStart = "<td>";
constexpr std::string_view kCellEnd = "</td>\r\n";

}  // namespace

// Single quotes are left alone, so the result is only fit for attribute values written between
// double quotes, as every attribute on this page is.
QString HtmlReportWriter::Escaped(const QString& text) {
  if (!NeedsEscaping(text)) return text;
  QString out;
  // The extra 16 is a guess that leaves room for a few entities; a longer result simply grows the
  // string.
  out.reserve(text.size() + 16);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void HtmlReportWriter::AppendLine(QStringView line) {
  // page_ holds encoded bytes rather than a QString, so each line is converted as it is added and
  // never again when the page is saved.
  appendGb2312Html(page_, line);
  page_ += kLineEnd;
}

void HtmlReportWriter::AppendCell(QStringView text) {
  page_ += kCellStart;
  // The check avoids copying the view into a QString unless it really contains a character to
  // escape.
  if (NeedsEscaping(text)) {
    appendGb2312Html(page_, Escaped(text.toString()));
  } else {
    appendGb2312Html(page_, text);
  }
  page_ += kCellEnd;
}

// The date is fixed here and reused by the title and the file name, so both agree even if the page
// is saved on a later day.
HtmlReportWriter::HtmlReportWriter() : reportDate_(Clock::shortDate(Clock::today())) {}

QString HtmlReportWriter::ReportPath(const QString& baseName) const {
  return ReportFilePath(baseName, ReportDate(), QStringLiteral(".htm"));
}

void HtmlReportWriter::AddHead(const QString& title) {
  AppendLine(
      u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"> ");
  AppendLine(u"<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  AppendLine(u"<head>");
  AppendLine(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GB2312\" />");
  // The date is appended straight after the escaped title with no separator, so any gap between
  // them has to come from the title itself.
  AppendLine(QStringLiteral("<title>") + Escaped(title) + ReportDate() +
             QStringLiteral("</title>"));
  AppendLine(u"<script language=\"javascript\" src=\"../Img/showdata.js\"></script>");
  AppendLine(u"<link href=\"../CSS/showdata.css\" rel=\"stylesheet\" type=\"text/css\" />");
  AppendLine(u"</head>");
  AppendLine(u"<body>");
}

void HtmlReportWriter::AddTopBar(const QString& heading) {
  AppendLine(QStringLiteral("<div class=\"top\" style=\"font-family:微软雅黑\">Tandor - ") +
             Escaped(heading) + QStringLiteral("</div>"));
}

void HtmlReportWriter::OpenSection() { AppendLine(u"<div class=\"mainDiv\">"); }

void HtmlReportWriter::AddTip(const QString& iconFile, int iconSize, const QString& caption) {
  const QString size = QString::number(iconSize);
  AppendLine(QStringLiteral("<div class=\"tip\"><img src=\"../img/") + Escaped(iconFile) +
             QStringLiteral("\" alt=\"Google\" width=\"") + size + QStringLiteral("\" height=\"") +
             size + QStringLiteral("\" align=\"absmiddle\" />  <b>") + Escaped(caption) +
             QStringLiteral("</b></div>"));
}

void HtmlReportWriter::OpenTable(const QString& tableId) {
  AppendLine(QStringLiteral("<table border=\"0\" cellpadding=\"3\" cellspacing=\"1\" "
                            "class=\"resTable\" id=\"") +
             Escaped(tableId) + QStringLiteral("\">"));
}

void HtmlReportWriter::AddCaptionRow(const QStringList& titles) {
  AppendLine(u"<tr class=\"capTr\">");
  for (const QString& title : titles) AppendCell(title);
  AppendLine(u"</tr>");
}

// fields is filled once before the loop; firstField below 0 counts as 0, and a firstField at or
// past FieldCount gives rows with no cells.
void HtmlReportWriter::AddDataRows(AdoQuery& resultSet, int firstField) {
  ControlsDisabled quiet(resultSet);
  std::vector<AdoField*> fields;
  for (int i = std::max(firstField, 0); i < resultSet.FieldCount(); ++i) {
    fields.push_back(&resultSet.Field(i));
  }
  // About two dozen bytes for a cell and its line end; the page grows once, not per row.
  page_.reserve(page_.size() +
                qsizetype(resultSet.RecordCount()) * (qsizetype(fields.size()) + 2) * 24);
  resultSet.First();
  while (!resultSet.Eof()) {
    AppendLine(u"<tr>");
    for (const AdoField* field : fields) {
      // Text as stored, date-times as short date and long time (the date alone at midnight),
      // the record number as digits.
      const QVariant& stored = field->Stored();
      // A null cell gets one blank between the tags so the cell is not left empty.
      if (!stored.isValid() || stored.isNull()) {
        AppendLine(u"<td> </td>");
      } else if (field->Kind() == FieldKind::Text && stored.metaType().id() == QMetaType::QString) {
        AppendCell(*static_cast<const QString*>(stored.constData()));
      } else {
        AppendCell(DisplayText(field->Kind(), stored));
      }
    }
    AppendLine(u"</tr>");
    resultSet.Next();
  }
  // The result set is left on its first record, where this method's callers expect to find it.
  resultSet.First();
}

void HtmlReportWriter::CloseTable() { AppendLine(u"</table>"); }

void HtmlReportWriter::CloseSection() { AppendLine(u"</div>"); }

void HtmlReportWriter::AddSpacer() { AppendLine(u"<br><br>"); }

void HtmlReportWriter::AddRowColouring(const QStringList& tableIds) {
  for (const QString& id : tableIds) {
    AppendLine(QStringLiteral("<script>setTrColorEvent(\"") + Escaped(id) +
               QStringLiteral("\")</script>  "));
  }
}

void HtmlReportWriter::AddTail() {
  AppendLine(u"</body>");
  AppendLine(u"</html>");
}

void HtmlReportWriter::AddLine(const QString& line) { AppendLine(line); }

QStringList HtmlReportWriter::Lines() const {
  // Splitting at CR LF leaves one empty entry after the final line end, and removeLast drops it;
  // an empty page yields an empty list.
  QStringList lines = fromGbk(page_).split(QStringLiteral("\r\n"));
  lines.removeLast();  // what follows the last line end
  return lines;
}

QByteArray HtmlReportWriter::Bytes() const {
  return QByteArray(page_.data(), static_cast<qsizetype>(page_.size()));
}

QString HtmlReportWriter::SaveReport(const QString& baseName) const {
  const QString path = ReportPath(baseName);
  // fromRawData avoids copying the page, which works because page_ stays unchanged for as long as
  // this const call runs.
  SaveReportFile(path, QByteArray::fromRawData(page_.data(), static_cast<qsizetype>(page_.size())));
  return path;
}

QString ReportFilePath(const QString& baseName, const QString& reportDate,
                       const QString& extension) {
  return AppPaths::inData(QStringLiteral("Html/") + baseName + reportDate + extension);
}

void SaveReportFile(const QString& path, const QByteArray& bytes) {
  // The earlier file stays whole unless the new one is written whole; the folder itself is
  // never created here.
  if (const std::optional<FileReplaceFailure> failure =
          ReplaceFile(path, std::string_view(bytes.constData(), size_t(bytes.size())))) {
    // failure->creating tells apart a file that could not be created from one that could not be
    // written, and the message names the path with the platform's separators.
    const QString what = failure->creating ? QStringLiteral("无法创建文件 \"%1\"：%2")
                                           : QStringLiteral("无法写入文件 \"%1\"：%2");
    throw ReportFileError(what.arg(QDir::toNativeSeparators(path), failure->reason));
  }
}

}  // namespace tandor
