#pragma once
// The GBK crossing checked on one arbitrary input, shared by the fuzzing program and the unit
// test that replays seeds and random inputs through it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tandor::testing {

// Empty when every property holds, else a description of the first one that failed:
//  - the input read as GBK bytes: the text fromGbk reads survives toGbk and fromGbk unchanged;
//  - the input read as UTF-16 code units (lone surrogates included): toGbk of the whole text is
//    toGbk of each character in turn, and each character becomes one, two or four bytes that
//    fromGbk reads back as that character, or one "?" when GB18030 cannot encode it.
std::string GbkRoundTripFault(const uint8_t* data, size_t size);

}  // namespace tandor::testing
