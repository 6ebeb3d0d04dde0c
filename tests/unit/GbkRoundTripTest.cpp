// The GBK round-trip properties (the fuzzing program's target) on inputs chosen for the corners
// of GB18030 and on random inputs from a fixed seed, so that every build checks them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include "tests/fuzz/GbkRoundTrip.h"

using namespace tandor::testing;

namespace {

QByteArray Utf16(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

std::string Fault(const QByteArray& input) {
  return GbkRoundTripFault(reinterpret_cast<const uint8_t*>(input.constData()),
                           static_cast<size_t>(input.size()));
}

}  // namespace

TEST(GbkRoundTrip, ChosenInputs) {
  const struct {
    const char* name;
    QByteArray input;
  } cases[] = {
      {"empty", QByteArray()},
      {"byte order mark in GB18030", QByteArray("\x84\x31\x95\x33x")},
      {"byte order mark as UTF-16", Utf16(QString(QChar(0xFEFF)) + u'x')},
      {"private use characters GB18030 has no code for",
       Utf16(QString(QChar(0xE78D)) + QChar(0xE816) + QChar(0xE864) + u'?')},
      {"lone surrogates", Utf16(QString(QChar(0xD800)) + u'a' + QChar(0xDC00))},
      {"characters outside the basic plane", Utf16(QString::fromUcs4(U"\U00020000\U0001F600"))},
      {"the second code of a character", QByteArray("\x95\x32\x90\x31\xFE\x51")},
      {"bytes that begin no sequence", QByteArray("\x80\xFF\x81\x30\x81")},
      {"truncated four-byte sequence", QByteArray("\xD6\xD0\x81\x30")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fault(c.input), "");
  }
}

TEST(GbkRoundTrip, RandomInputs) {
  QRandomGenerator random(20080501);
  for (int run = 0; run < 3000; ++run) {
    QByteArray input(random.bounded(1, 64), '\0');
    // Bytes from the ranges GB18030 sequences are made of, so that many inputs are valid text.
    const int ranges[][2] = {{0x00, 0x7F}, {0x81, 0xFE}, {0x30, 0x39}, {0x00, 0xFF}};
    for (char& byte : input) {
      const auto& range = ranges[random.bounded(4)];
      byte = char(random.bounded(range[0], range[1] + 1));
    }
    ASSERT_EQ(Fault(input), "") << input.toHex(' ').toStdString();
  }
}
