#include "platform/Gbk.h"

#include <iconv.h>

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace tandor {
namespace {

// The length of the UTF-8 sequence that begins with lead, at least 1.
size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Converts with iconv. What cannot be converted becomes one question mark: per character when
// the source is UTF-8 (a character that the target lacks), per byte otherwise (an invalid or
// truncated sequence), as a browser shows a replacement character rather than lose the rest.
std::string convert(const char* to, const char* from, const char* data, size_t size) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  const bool fromUtf8 = std::string_view(from) == "UTF-8";
  std::string out;
  out.resize(size * 2 + 16);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  size_t done = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + done;
    size_t outLeft = out.size() - done;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    done = out.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      if (out.size() - done < 4) out.resize(out.size() * 2);
      out[done++] = '?';
      const size_t skip =
          fromUtf8 ? std::min(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft) : 1;
      in += skip;
      inLeft -= skip;
    }
  }
  iconv_close(cd);
  out.resize(done);
  return out;
}

std::string convertToGbk(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  return convert("GB18030", "UTF-8", utf8.constData(), static_cast<size_t>(utf8.size()));
}

// GB18030 bytes of the characters of the basic plane, filled in as characters are first met:
// pages and reports repeat a small set of Chinese characters many thousand times, and one table
// look-up per character is far cheaper than a pass through iconv. An entry holds up to four
// bytes in its low 32 bits, their number in the next byte and, above that, whether the character
// belongs to GB2312; zero means not looked up yet. Threads that race on an entry store the same
// value.
class BmpGbkTable {
 public:
  static constexpr std::uint64_t kInGb2312 = std::uint64_t(1) << 40;

  std::uint64_t entry(char16_t c) {
    std::uint64_t entry = entries_[c].load(std::memory_order_relaxed);
    if (entry != 0) return entry;
    const QChar single(c);
    const std::string bytes = convertToGbk(QStringView(&single, 1));
    entry = std::uint64_t(bytes.size()) << 32;
    for (size_t i = 0; i < bytes.size(); ++i)
      entry |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    if (bytes.size() == 2 && inGb2312(single)) entry |= kInGb2312;
    entries_[c].store(entry, std::memory_order_relaxed);
    return entry;
  }

  static void appendBytes(std::uint64_t entry, std::string& out) {
    const int size = static_cast<int>((entry >> 32) & 0xFF);
    char bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((entry >> (8 * i)) & 0xFF);
    out.append(bytes, static_cast<size_t>(size));
  }

 private:
  // GB2312 is the part of GB18030 that the two-byte codes A1A1 to F7FE cover; GB18030 has
  // added characters in that range, so the test goes through iconv's GB2312 table.
  static bool inGb2312(QChar c) {
    const QByteArray utf8 = QStringView(&c, 1).toUtf8();
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    char buffer[8];
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const bool converted = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return converted;
  }

  std::array<std::atomic<std::uint64_t>, 0x10000> entries_{};
};

BmpGbkTable& bmpTable() {
  static BmpGbkTable* table = new BmpGbkTable;  // lives as long as the process
  return *table;
}

// Walks text: runs of ASCII go across in one step (they are most of any page or report), other
// characters of the basic plane go to onBmp with their table entry, and pairs outside it or lone
// surrogates to onOther.
template <typename OnBmp, typename OnOther>
void walk(GbkText& out, QStringView text, OnBmp onBmp, OnOther onOther) {
  BmpGbkTable& table = bmpTable();
  const char16_t* const begin = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = begin[i];
    if (c < 0x80) {
      qsizetype end = i + 1;
      while (end < size && begin[end] < 0x80) ++end;
      const size_t at = out.size();
      out.resize(at + static_cast<size_t>(end - i));
      char* target = out.data() + at;
      for (qsizetype k = i; k < end; ++k) *target++ = static_cast<char>(begin[k]);
      i = end - 1;
    } else if (!QChar::isSurrogate(c)) {
      onBmp(c, table.entry(c));
    } else {
      const qsizetype length =
          QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(begin[i + 1]) ? 2 : 1;
      onOther(QStringView(begin + i, length));
      i += length - 1;
    }
  }
}

}  // namespace

GbkText toGbk(const QString& text) {
  GbkText out;
  out.reserve(static_cast<size_t>(text.size()) + static_cast<size_t>(text.size()) / 4);
  appendGbk(out, text);
  return out;
}

void appendGbk(GbkText& out, QStringView text) {
  walk(
      out, text, [&out](char16_t, std::uint64_t entry) { BmpGbkTable::appendBytes(entry, out); },
      [&out](QStringView other) {
        // A lone surrogate is no character that any charset could hold.
        if (other.size() == 2) {
          out += convertToGbk(other);
        } else {
          out += '?';
        }
      });
}

void appendGb2312Html(GbkText& out, QStringView text) {
  auto reference = [&out](char32_t c) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(c));
    out += ';';
  };
  walk(
      out, text,
      [&](char16_t c, std::uint64_t entry) {
        if (entry & BmpGbkTable::kInGb2312) {
          BmpGbkTable::appendBytes(entry, out);
        } else {
          reference(c);
        }
      },
      [&](QStringView other) {
        // A lone surrogate is no character at all; a reference to it would not be one either.
        if (other.size() == 2) {
          reference(QChar::surrogateToUcs4(other[0], other[1]));
        } else {
          out += '?';
        }
      });
}

QString fromGbk(const GbkText& bytes) {
  const std::string utf8 = convert("UTF-8", "GB18030", bytes.data(), bytes.size());
  // A byte order mark at the start is a character of the text like any other, not a header.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace tandor
