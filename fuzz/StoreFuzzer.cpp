/*
 * libFuzzer entry point for store records; a failed round trip traps.
 */
#include "PackFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    packfuzz::fuzzStoreRecord(data, size);
    return 0;
}
