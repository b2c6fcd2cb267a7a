#include "pc/front/notice.h"

#include <algorithm>
#include <cstring>

#include "pc/dos.h"
#include "pc/font/fonts.h"

namespace pc::notice {

void post(Machine& m, const std::string& text) {
    size_t n = std::min(text.size(), sizeof m.notice - 1);
    std::memcpy(m.notice, text.data(), n);
    m.notice[n] = 0;
    ++m.noticeSerial;
}

void diskInDriveA(Machine& m) {
    int count = dos::diskCount(0);
    if (count <= 1) post(m, "Drive A has one disk only");
    else post(m, "Disk " + std::to_string(dos::diskIndex(0) + 1) + " of " + std::to_string(count) + " in drive A");
}

bool take(const Machine& m, uint32_t& seenSerial, std::string& text) {
    if (m.noticeSerial == seenSerial) return false;
    seenSerial = m.noticeSerial;
    text.assign(m.notice, strnlen(m.notice, sizeof m.notice));
    return !text.empty();
}

void draw(uint32_t* pixels, int width, int height, const std::string& text) {
    constexpr int GW = 8, GH = 16, PAD = 4;
    if (width < 2 * PAD + GW || height < GH + 2 * PAD) return;
    size_t fits = size_t((width - 2 * PAD) / GW);
    std::string s = text.size() <= fits ? text : "..." + text.substr(text.size() - (fits - 3));
    int barW = int(s.size()) * GW + 2 * PAD, barH = GH + 2 * PAD;
    int x0 = (width - barW) / 2, y0 = height - barH - PAD;
    if (y0 < 0) y0 = 0;
    for (int y = 0; y < barH; ++y)
        for (int x = 0; x < barW; ++x) pixels[size_t(y0 + y) * width + size_t(x0 + x)] = 0xFF202020;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t* glyph = FONT_DATA_8X16[uint8_t(s[i])];
        for (int y = 0; y < GH; ++y)
            for (int x = 0; x < GW; ++x)
                if (glyph[y] & (0x80 >> x))
                    pixels[size_t(y0 + PAD + y) * width + size_t(x0 + PAD + int(i) * GW + x)] = 0xFFFFFFFF;
    }
}

}  // namespace pc::notice
