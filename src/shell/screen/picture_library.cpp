#include "shell/screen/picture_library.h"

#include "shell/screen/graphics.h"
#include "shell/screen/large_block.h"

namespace qrx::screen {

namespace {

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t longint(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool readExactly(const ByteSource& s, uint8_t* buf, uint32_t n) {
    uint32_t got = 0;
    while (got < n) {
        uint32_t part = 0;
        if (!s.read(s.context, buf + got, n - got, part) || part == 0) return false;
        got += part;
    }
    return true;
}

// The most bytes `packed` bytes of 9-bit-or-wider codes can stand for:
// the k-th code after a clear stands for at most k bytes, and no code for
// more than the table has entries.
uint64_t mostUnpacked(uint64_t packed) {
    uint64_t codes = packed * 8 / 9;
    if (codes <= 8192) return codes * (codes + 1) / 2;
    return codes * 8192;
}

struct DosFile {
    pc::dos::Handle handle = -1;
    uint32_t size = 0;
    bool open(const char* path) {
        if (pc::dos::open(path, pc::dos::OPEN_READ, handle) != 0) {
            handle = -1;
            return false;
        }
        uint64_t end = 0, start = 0;
        if (pc::dos::seek(handle, 0, pc::dos::SEEK_FROM_END, end) != 0 ||
            pc::dos::seek(handle, 0, pc::dos::SEEK_FROM_START, start) != 0)
            return false;
        size = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(end);
        return true;
    }
    ~DosFile() {
        if (handle >= 0) pc::dos::close(handle);
    }
};

uint16_t failed(PictureGroup& group, GroupFailure why) {
    group.imageCount = 0;
    group.failure = why;
    return 0;
}

// Reads N and checks that the directory fits the file.
bool readCount(const ByteSource& source, uint32_t fileSize, uint16_t& count) {
    uint8_t n[2];
    if (!source.seek(source.context, 0) || !readExactly(source, n, 2)) return false;
    count = word(n);
    return 2 + uint64_t(count) * DIRECTORY_ENTRY_BYTES <= fileSize;
}

void decodeEntry(const uint8_t* raw, LibraryEntry& e) {
    uint8_t len = raw[0] > GROUP_NAME_MAX ? GROUP_NAME_MAX : raw[0];
    e.name.assign(std::string_view(reinterpret_cast<const char*>(raw + 1), len));
    e.offset = longint(raw + 24);
}

}  // namespace

const char* groupFailureText(GroupFailure f) {
    switch (f) {
        case GROUP_LOADED: return "loaded";
        case GROUP_NOT_IN_LIBRARY: return "no such group";
        case GROUP_NO_IMAGES: return "no images";
        case GROUP_BAD_DIRECTORY: return "the directory is longer than the file";
        case GROUP_BAD_OFFSET: return "the group lies past the end of the file";
        case GROUP_BAD_HEADER: return "the group header does not fit the file or its data";
        case GROUP_NO_MEMORY: return "not enough memory";
        case GROUP_BAD_STREAM: return "the packed data is damaged";
    }
    return "?";
}

bool readLibraryDirectory(const ByteSource& source, uint32_t fileSize, uint16_t& count,
                          LibraryEntry* entries, uint16_t maxEntries) {
    count = 0;
    if (!readCount(source, fileSize, count)) return false;
    uint8_t raw[DIRECTORY_ENTRY_BYTES];
    for (uint16_t i = 0; i < count && i < maxEntries; ++i) {
        if (!readExactly(source, raw, DIRECTORY_ENTRY_BYTES)) return false;
        decodeEntry(raw, entries[i]);
    }
    return true;
}

uint16_t loadGroupFrom(const ByteSource& source, uint32_t fileSize, int32_t offset,
                       PictureGroup& group) {
    freeGroup(group);
    if (offset < 0 || uint64_t(offset) + GROUP_HEADER_FIXED > fileSize)
        return failed(group, GROUP_BAD_OFFSET);
    uint8_t head[14];
    if (!source.seek(source.context, uint32_t(offset)) || !readExactly(source, head, 14))
        return failed(group, GROUP_BAD_OFFSET);
    uint16_t w = word(head);
    int32_t size = longint(head + 2);
    for (int i = 0; i < 8; ++i) group.palette[i] = head[6 + i];
    if (w == 0) return failed(group, GROUP_NO_IMAGES);
    uint64_t dataStart = uint64_t(offset) + GROUP_HEADER_FIXED + 4u * w;
    if (w > MAX_GROUP_IMAGES || dataStart > fileSize || size < 4 ||
        uint64_t(size) > mostUnpacked(fileSize - dataStart))
        return failed(group, GROUP_BAD_HEADER);
    uint8_t raw[4];
    for (uint16_t i = 0; i < w; ++i) {
        if (!readExactly(source, raw, 4)) return failed(group, GROUP_BAD_HEADER);
        int32_t at = longint(raw);
        if (at < 0 || uint64_t(at) + IMAGE_HEADER_BYTES > uint64_t(size))
            return failed(group, GROUP_BAD_HEADER);
        group.imageOffset[i] = uint32_t(at);
    }

    uint8_t* data = nullptr;
    uint8_t* work = nullptr;
    allocLarge(data, uint32_t(size));
    allocLarge(work, LZW_WORK_ALLOC);
    if (!data || !work) {
        freeLarge(data, uint32_t(size));
        freeLarge(work, LZW_WORK_ALLOC);
        return failed(group, GROUP_NO_MEMORY);
    }
    // The work area starts at the first 16-byte boundary of its block.
    uint8_t* area = work + ((16 - reinterpret_cast<uintptr_t>(work) % 16) % 16);
    group.unpackResult =
        unpackLzw(source, data, uint32_t(size), int32_t(dataStart), group.lzw, area, LZW_MAX_WIDTH);
    freeLarge(work, LZW_WORK_ALLOC);
    // Damaged packed data empties the group rather than show garbage
    // (docs/quirks.md).
    if (group.unpackResult == LZW_DAMAGED) {
        freeLarge(data, uint32_t(size));
        return failed(group, GROUP_BAD_STREAM);
    }
    // Every image must have room for its planes in the block.
    for (uint16_t i = 0; i < w; ++i) {
        const uint8_t* image = data + group.imageOffset[i];
        if (group.imageOffset[i] + uint64_t(planarImageBytes(imageWidth(image), imageHeight(image))) >
            uint64_t(size)) {
            freeLarge(data, uint32_t(size));
            return failed(group, GROUP_BAD_HEADER);
        }
    }
    group.data = data;
    group.unpackedSize = uint32_t(size);
    group.imageCount = w;
    group.failure = GROUP_LOADED;
    return w;
}

uint16_t findGroup(const char* libraryPath, std::string_view name) {
    DosFile f;
    if (!f.open(libraryPath)) return 0;
    ByteSource source = dosSource(f.handle);
    uint16_t count = 0;
    if (!readCount(source, f.size, count)) return 0;
    uint8_t raw[DIRECTORY_ENTRY_BYTES];
    LibraryEntry e;
    for (uint32_t i = 1; i <= count; ++i) {
        if (!readExactly(source, raw, DIRECTORY_ENTRY_BYTES)) return 0;
        decodeEntry(raw, e);
        if (e.name.view() == name) return uint16_t(i);
    }
    return 0;
}

uint16_t loadGroup(const char* libraryPath, uint16_t index, PictureGroup& group) {
    freeGroup(group);
    DosFile f;
    if (index == 0 || !f.open(libraryPath)) return failed(group, GROUP_NOT_IN_LIBRARY);
    ByteSource source = dosSource(f.handle);
    uint16_t count = 0;
    if (!readCount(source, f.size, count))
        return failed(group, count ? GROUP_BAD_DIRECTORY : GROUP_NOT_IN_LIBRARY);
    if (index > count) return failed(group, GROUP_NOT_IN_LIBRARY);
    uint8_t raw[DIRECTORY_ENTRY_BYTES];
    if (!source.seek(source.context, 2 + uint32_t(index - 1) * DIRECTORY_ENTRY_BYTES) ||
        !readExactly(source, raw, DIRECTORY_ENTRY_BYTES))
        return failed(group, GROUP_BAD_DIRECTORY);
    LibraryEntry e;
    decodeEntry(raw, e);
    return loadGroupFrom(source, f.size, e.offset, group);
}

void freeGroup(PictureGroup& group) {
    freeLarge(group.data, group.unpackedSize);
    group.data = nullptr;
    group.imageCount = 0;
    group.unpackedSize = 0;
    group.unpackResult = 0;
    group.lzw = LzwResult{};
    group.failure = GROUP_NOT_IN_LIBRARY;
}

uint8_t* groupImage(const PictureGroup& group, uint16_t k) {
    if (k == 0 || k > group.imageCount || !group.data) return nullptr;
    return offsetPointer(group.data, group.imageOffset[k - 1]);
}

uint8_t* groupMaskedImage(const PictureGroup& group, uint16_t k) {
    uint8_t* image = groupImage(group, k);
    if (!image) return nullptr;
    uint64_t end = group.imageOffset[k - 1] + uint64_t(maskedImageBytes(imageWidth(image), imageHeight(image)));
    return end <= group.unpackedSize ? image : nullptr;
}

}  // namespace qrx::screen
