// libFuzzer entry: the GBK crossing on every input the fuzzer makes; a failed property aborts
// with its description, and libFuzzer keeps the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/GbkRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = tandor::testing::GbkRoundTripFault(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "GBK round trip: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
