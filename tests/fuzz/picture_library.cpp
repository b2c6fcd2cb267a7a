// A picture library (.QRX) as ISSUEIMG.QRX on drive C, read through the
// shell's library reader and LZW decoder: a group that loads holds every
// image it promises inside its block, and freeing it gives the block back.
#include <vector>

#include "fuzz_env.h"
#include "shell/screen/graphics.h"
#include "shell/screen/large_block.h"
#include "shell/screen/picture_library.h"

namespace sc = qrx::screen;

namespace {

constexpr const char LIBRARY[] = "ISSUEIMG.QRX";
constexpr uint16_t MAX_TRIED = 8;   // groups looked at per input

volatile uint8_t gSink;
void touch(const uint8_t* p, uint32_t n) {
    if (n) gSink = uint8_t(p[0] ^ p[n - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile(LIBRARY, data, size);

    sc::MemorySource mem{data, size};
    sc::LibraryEntry entries[MAX_TRIED];
    uint16_t count = 0;
    bool directory = sc::readLibraryDirectory(sc::memorySource(mem), uint32_t(size), count, entries, MAX_TRIED);
    static sc::PictureGroup group;
    for (uint16_t i = 1; i <= MAX_TRIED && i <= count; ++i) {
        if (directory) {
            uint16_t first = sc::findGroup(LIBRARY, entries[i - 1].name.view());
            fuzzenv::check(first >= 1 && first <= i, "a group is not found by its own name");
        }
        uint16_t n = sc::loadGroup(LIBRARY, i, group);
        fuzzenv::check(n == group.imageCount, "images loaded and kept disagree");
        fuzzenv::check((n == 0) == (group.data == nullptr), "a block without images or images without one");
        for (uint16_t k = 1; k <= n; ++k) {
            const uint8_t* image = sc::groupImage(group, k);
            fuzzenv::check(image != nullptr, "an image of a loaded group is missing");
            uint32_t bytes = sc::planarImageBytes(sc::imageWidth(image), sc::imageHeight(image));
            fuzzenv::check(uint64_t(image - group.data) + bytes <= group.unpackedSize, "image past its block");
            touch(image, bytes);
            if (const uint8_t* masked = sc::groupMaskedImage(group, k))
                touch(masked, sc::maskedImageBytes(sc::imageWidth(masked), sc::imageHeight(masked)));
        }
        fuzzenv::check(sc::groupImage(group, uint16_t(n + 1)) == nullptr, "an image past the group");
        sc::freeGroup(group);
    }
    fuzzenv::check(sc::largeBlocks.blocksInUse == 0, "a block kept after the group was freed");
    return 0;
}
