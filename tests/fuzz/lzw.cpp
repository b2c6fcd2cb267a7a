// The picture libraries' LZW decoder over any stream, at every code
// width: it never writes past its output, nor counts more than it wrote.
#include <vector>

#include "fuzz_env.h"
#include "shell/screen/lzw.h"

namespace sc = qrx::screen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> work(sc::LZW_WORK_BYTES);
    uint8_t widthChoice = fuzzenv::takeByte(data, size);
    uint8_t sizeChoice = fuzzenv::takeByte(data, size);

    // Any bytes as a stream, into an output of a size the input chooses.
    std::vector<uint8_t> out(size_t(sizeChoice) * 97 + 1);
    sc::MemorySource mem{data, size};
    sc::LzwResult result;
    uint16_t maxWidth = uint16_t(9 + widthChoice % 5);
    uint16_t r = sc::unpackLzw(sc::memorySource(mem), out.data(), uint32_t(out.size()), 0, result, work.data(),
                               maxWidth);
    fuzzenv::check(r == sc::LZW_DONE || r == sc::LZW_DAMAGED, "a memory stream gave a disk error");
    if (r == sc::LZW_DONE) fuzzenv::check(result.count <= out.size(), "more bytes counted than the output holds");
    return 0;
}

