#include "pc/dump.h"

#include <cstdio>
#include <vector>

#include "pc/cp437.h"
#include "pc/video.h"

namespace pc::dump {

namespace {

constexpr unsigned DUMP_ROWS = 25;

struct Page {
    const uint8_t* cells = nullptr;
    unsigned columns = 80;
};

bool textPage(const Machine& m, Page& p) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info) || !info.text) return false;
    p.columns = info.columns;
    const uint8_t* mem = info.mono ? m.monoText : m.colorText;
    size_t size = info.mono ? sizeof m.monoText : sizeof m.colorText;
    size_t start = size_t(m.bda[BDA_ACTIVE_PAGE]) * size_t(m.bda[BDA_PAGE_SIZE] | m.bda[BDA_PAGE_SIZE + 1] << 8);
    if (start + size_t(p.columns) * DUMP_ROWS * 2 > size) start = 0;
    p.cells = mem + start;
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string screenText(const Machine& m) {
    Page p;
    if (!textPage(m, p)) return {};
    std::string out;
    char buf[4];
    for (unsigned r = 0; r < DUMP_ROWS; ++r) {
        for (unsigned c = 0; c < p.columns; ++c)
            out.append(buf, cp437ToUtf8(p.cells[(r * p.columns + c) * 2], buf));
        out += '\n';
    }
    return out;
}

std::string screenAttributes(const Machine& m) {
    Page p;
    if (!textPage(m, p)) return {};
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned r = 0; r < DUMP_ROWS; ++r) {
        for (unsigned c = 0; c < p.columns; ++c) {
            uint8_t a = p.cells[(r * p.columns + c) * 2 + 1];
            out += HEX[a >> 4];
            out += HEX[a & 15];
        }
        out += '\n';
    }
    return out;
}

bool writeScreen(const Machine& m, const std::string& dir, const std::string& name) {
    std::string base = dir + "/" + name;
    int w = 0, h = 0;
    if (video::graphicsSize(m.video.mode, w, h)) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        if (!video::renderGraphics(m, px.data())) return false;
        return writePng(base + ".png", px.data(), w, h);
    }
    return writeFile(base + ".txt", screenText(m)) && writeFile(base + ".attr", screenAttributes(m));
}

void appendSpeakerLog(const std::string& dir, unsigned hz, unsigned ms) {
    FILE* f = std::fopen((dir + "/speaker.log").c_str(), "ab");
    if (!f) return;
    std::fprintf(f, "%u %u\n", hz, ms);
    std::fclose(f);
}

}  // namespace pc::dump
