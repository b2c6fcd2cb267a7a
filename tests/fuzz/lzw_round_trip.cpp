// The packer's stream of any bytes through the picture libraries' LZW
// decoder comes back whole, with its check, and not a byte more (the
// stream of a large input crosses the decoder's refills of its window).
#include <algorithm>
#include <vector>

#include "fuzz_env.h"
#include "lzw_pack.h"
#include "shell/screen/lzw.h"

namespace sc = qrx::screen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> work(sc::LZW_WORK_BYTES);
    std::vector<uint8_t> packed = qrxpic::packLzw(data, size);
    std::vector<uint8_t> back(size + 1, 0xEE);
    sc::MemorySource packedMem{packed.data(), packed.size()};
    sc::LzwResult roundTrip;
    uint16_t r = sc::unpackLzw(sc::memorySource(packedMem), back.data(), uint32_t(size), 0, roundTrip,
                               work.data(), sc::LZW_MAX_WIDTH);
    fuzzenv::check(r == sc::LZW_DONE, "the packer's stream does not unpack");
    fuzzenv::check(roundTrip.count == size, "the packer's stream unpacks to another length");
    fuzzenv::check(std::equal(data, data + size, back.begin()), "the packer's stream unpacks to other bytes");
    fuzzenv::check(back[size] == 0xEE, "the decoder wrote past its output");
    fuzzenv::check(roundTrip.check == sc::crc16Xmodem(data, size), "check of the unpacked bytes");
    return 0;
}
