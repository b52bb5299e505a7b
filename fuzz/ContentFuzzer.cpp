/*
 * libFuzzer entry point for the content file; the count is dropped.
 */
#include "ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzContent(data, size);
    return 0;
}
