#pragma once
// Page text is handled as GBK byte strings; the GUI and the database hold Unicode. These two
// conversions are the only crossing points. GB18030 is used because it is a superset of GBK, so
// nothing typed or read from a page is lost on the way.
#include <QString>
#include <QStringView>
#include <string>

namespace tandor {

using GbkText = std::string;

// A character that GB18030 cannot encode becomes one "?"; nothing else is lost or added.
GbkText toGbk(const QString& text);
// Appends the GBK bytes of text, for callers that assemble a long byte string piece by piece.
void appendGbk(GbkText& out, QStringView text);
// A byte that begins no GB18030 sequence becomes one "?"; every character read is kept, a byte
// order mark at the start included.
QString fromGbk(const GbkText& bytes);
// Appends text for an HTML page that declares the charset GB2312: characters of GB2312 as their
// bytes, every other character (GBK's and GB18030's additions, characters outside the basic
// plane) as a numeric character reference such as "&#8364;", which every browser shows whatever
// it makes of the declared charset.
void appendGb2312Html(GbkText& out, QStringView text);

// Shorthand for literals written in UTF-8 source.
inline GbkText gbk(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }

}  // namespace tandor
