// Sixel and kitty images of a picture of colour numbers. Written here
// rather than taken from a library: the picture has 16 (or 4) colours
// that must come out exactly, undithered, and only a changed rectangle
// goes out at a time, so the whole job is run-length coding a few bands.
#include <cstdio>

#include "pc/codecs.h"
#include "pc/front/term/term_escape.h"
#include "pc/front/term/term_graphics.h"

namespace pc::term {

namespace {

// A run of `count` sixel characters: "!N" and the character where shorter.
void appendRun(std::string& s, char ch, int count) {
    if (count > 3) {
        s += '!';
        appendNum(s, count);
        s += ch;
    } else {
        s.append(size_t(count), ch);
    }
}

constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const uint8_t* p, size_t n) {
    std::string s;
    s.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        s += B64[v >> 18];
        s += B64[v >> 12 & 63];
        s += B64[v >> 6 & 63];
        s += B64[v & 63];
    }
    if (i < n) {
        uint32_t v = uint32_t(p[i]) << 16 | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0);
        s += B64[v >> 18];
        s += B64[v >> 12 & 63];
        s += i + 1 < n ? B64[v >> 6 & 63] : '=';
        s += '=';
    }
    return s;
}

}  // namespace

void encodeSixel(const uint8_t* px, int stride, int w, int h, const uint32_t* colours, int n, std::string& out) {
    // P2 = 1: pixels no colour is drawn in stay as they were, so a last
    // band shorter than six rows leaves the picture below it alone.
    out += "\x1bP0;1;0q\"1;1;";
    appendNum(out, w);
    out += ';';
    appendNum(out, h);
    bool used[256] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) used[px[size_t(y) * stride + x]] = true;
    for (int i = 0; i < n && i < 256; ++i) {
        if (!used[i]) continue;
        uint32_t c = colours[i];
        out += '#';
        appendNum(out, i);
        out += ";2;";
        appendNum(out, int(((c >> 16 & 0xFF) * 100 + 127) / 255));
        out += ';';
        appendNum(out, int(((c >> 8 & 0xFF) * 100 + 127) / 255));
        out += ';';
        appendNum(out, int(((c & 0xFF) * 100 + 127) / 255));
    }
    std::vector<uint8_t> bits(size_t(w) * 256);
    std::vector<int> first(256), last(256);
    for (int band = 0; band < h; band += 6) {
        int rows = h - band < 6 ? h - band : 6;
        for (int i = 0; i < 256; ++i) {
            first[i] = w;
            last[i] = -1;
        }
        // Column by column, so each colour's columns are met in order and
        // every column between its first and last is cleared once.
        for (int x = 0; x < w; ++x)
            for (int r = 0; r < rows; ++r) {
                uint8_t c = px[size_t(band + r) * stride + x];
                uint8_t* b = &bits[size_t(c) * w];
                if (last[c] < x) {
                    if (last[c] < 0) first[c] = x;
                    for (int k = last[c] < 0 ? x : last[c] + 1; k <= x; ++k) b[k] = 0;
                    last[c] = x;
                }
                b[x] = uint8_t(b[x] | 1 << r);
            }
        // The band's commonest colour goes first, over the whole width,
        // and the others are drawn over it: its own pattern, the longest
        // to describe, is never sent.
        int most = -1, mostCount = -1;
        for (int c = 0; c < 256; ++c) {
            if (last[c] < 0) continue;
            int count = 0;
            for (int x = first[c]; x <= last[c]; ++x) count += __builtin_popcount(bits[size_t(c) * w + x]);
            if (count > mostCount) {
                most = c;
                mostCount = count;
            }
        }
        out += '#';
        appendNum(out, most);
        appendRun(out, char(63 + (1 << rows) - 1), w);
        for (int c = 0; c < 256; ++c) {
            if (last[c] < 0 || c == most) continue;
            out += "$#";
            appendNum(out, c);
            if (first[c] > 0) appendRun(out, '?', first[c]);
            const uint8_t* b = &bits[size_t(c) * w];
            int x = first[c];
            while (x <= last[c]) {
                int k = x + 1;
                while (k <= last[c] && b[k] == b[x]) ++k;
                appendRun(out, char(63 + b[x]), k - x);
                x = k;
            }
        }
        if (band + 6 < h) out += '-';
    }
    out += "\x1b\\";
}

void encodeKitty(const uint8_t* px, int stride, int w, int h, const uint32_t* colours, uint32_t id,
                 std::string& out) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    uint8_t* o = rgb.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colours[px[size_t(y) * stride + x]];
            *o++ = uint8_t(c >> 16);
            *o++ = uint8_t(c >> 8);
            *o++ = uint8_t(c);
        }
    std::vector<uint8_t> z;
    if (!codecs::zlibCompress(rgb.data(), rgb.size(), 6, z)) return;
    std::string data = base64(z.data(), z.size());
    constexpr size_t PIECE = 4096;
    for (size_t at = 0; at < data.size(); at += PIECE) {
        bool more = at + PIECE < data.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,q=2,C=1,f=24,o=z,i=";
            appendNum(out, int(id));
            out += ",s=";
            appendNum(out, w);
            out += ",v=";
            appendNum(out, h);
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, PIECE);
        out += "\x1b\\";
    }
}

}  // namespace pc::term
