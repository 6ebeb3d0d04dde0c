/*
 * Checks one fuzz input in two ways and returns the first failure as text, or an empty string.
 * First the input is read as raw bytes: fromGbk decodes them, and the result must survive a
 * toGbk/fromGbk round trip. Then the same bytes are read as little-endian UTF-16 units: each
 * character must be encoded on its own, and the whole text encoded at once must match those
 * pieces. Hex and Units format the messages.
 */
#include "tests/fuzz/GbkRoundTrip.h"

#include <QString>
#include <QStringView>
#include <vector>

#include "platform/Gbk.h"

namespace tandor::testing {
namespace {

// Each byte becomes two uppercase hex digits, with single spaces between bytes. For example, bytes
// 0xB0 0xA1 give "B0 A1", and empty input gives an empty string.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (!out.empty()) out += ' ';
    out += digits[value >> 4];
    out += digits[value & 0xF];
  }
  return out;
}

std::string Units(QStringView text) {
  std::string out;
  for (const QChar c : text) {
    if (!out.empty()) out += ' ';
    // Each unit is padded to at least four digits, so 0x41 gives "U+0041". The two halves of a
    // surrogate pair are listed as separate units.
    out += "U+" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0').toStdString();
  }
  return out;
}

std::string BytesAsGbkFault(const GbkText& bytes) {
  const QString text = fromGbk(bytes);
  const QString again = fromGbk(toGbk(text));
  if (again != text) {
    return "bytes " + Hex(bytes) + " read as " + Units(text) + " come back as " + Units(again);
  }
  return {};
}

std::string UnitsAsTextFault(QStringView text) {
  GbkText pieces;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QString character = text.mid(i, length).toString();
    const GbkText bytes = toGbk(character);
    // A lone "?" counts as the unencodable case, so the width and read-back checks are skipped for
    // it.
    const bool replaced = bytes == "?";
    const bool width = bytes.size() == 1 || bytes.size() == 2 || bytes.size() == 4;
    if (!replaced && (!width || fromGbk(bytes) != character)) {
      return "character " + Units(character) + " becomes " + Hex(bytes) + ", read back as " +
             Units(fromGbk(bytes));
    }
    pieces += bytes;
    i += length;
  }
  // Encoding the whole text must equal the per-character encodings joined in order, so toGbk may
  // not change bytes across character boundaries.
  const GbkText whole = toGbk(text.toString());
  if (whole != pieces) {
    return "text " + Units(text) + " becomes " + Hex(whole) + ", its characters one by one " +
           Hex(pieces);
  }
  return {};
}

}  // namespace

std::string GbkRoundTripFault(const uint8_t* data, size_t size) {
  const GbkText bytes(reinterpret_cast<const char*>(data), size);
  std::string fault = BytesAsGbkFault(bytes);
  if (!fault.empty()) return fault;
  // An odd trailing byte is dropped: size 5 gives two units, from bytes 0–1 and 2–3. The low byte
  // comes first, so 0x41 0x00 gives U+0041.
  std::vector<char16_t> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return UnitsAsTextFault(QStringView(units.data(), static_cast<qsizetype>(units.size())));
}

}  // namespace tandor::testing
