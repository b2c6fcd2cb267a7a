#include "shell/issue/article_format.h"

#include <cstring>

namespace qrx::issue {

StyleState styleState;

void resetStyleState() { styleState = StyleState{}; }

bool toggleStyle(StyleState& s, uint8_t byte) {
    switch (byte) {
    case CODE_BOLD: s.bold ^= 1; return true;
    case CODE_UNDERLINE: s.underline ^= 1; return true;
    case CODE_SHADOW: s.shadow ^= 1; return true;
    case CODE_OUTLINE: s.outline ^= 1; return true;
    case CODE_HIGHLIGHT: s.highlight ^= 1; return true;
    default: return false;
    }
}

bool anyStyleOn(const StyleState& s) { return s.bold || s.underline || s.shadow || s.outline; }

int16_t measureText(std::string_view line) {
    int16_t width = 0;
    for (char ch : line) {
        uint8_t c = uint8_t(ch);
        if (c >= 30) ++width;
        else toggleStyle(styleState, c);
    }
    return width;
}

namespace {

// The code byte of a caret pair, 0 when the pair is none of the eight.
uint8_t codeOfPair(char caret, char letter) {
    if (caret != '^') return 0;
    static constexpr char LETTERS[] = "CRFHBUSO";
    for (int k = 0; k < 8; ++k)
        if (letter == LETTERS[k]) return uint8_t(CODE_CENTRE + k);
    return 0;
}

}  // namespace

pc::String255 convertCodes(std::string_view line) {
    pc::String255 s(line);
    // After a replacement the scan moves past the new byte, so a pair is
    // never formed with it.
    for (unsigned i = 0; i + 1 < s.len; ++i) {
        uint8_t code = codeOfPair(s.data[i], s.data[i + 1]);
        if (!code) continue;
        s.data[i] = char(code);
        std::memmove(s.data + i + 1, s.data + i + 2, s.len - i - 2);
        --s.len;
        s.data[s.len] = 0;
    }
    return s;
}

pc::String255 stripCodesForPrint(std::string_view line) {
    pc::String255 s(line);
    unsigned i = 0;
    while (i + 1 < s.len) {
        uint8_t code = codeOfPair(s.data[i], s.data[i + 1]);
        if (!code) {
            ++i;
        } else if (code <= CODE_MIDDLE) {
            s.data[i] = char(code);
            std::memmove(s.data + i + 1, s.data + i + 2, s.len - i - 2);
            --s.len;
            ++i;
        } else {
            // A style pair goes; what moved into its place is looked at
            // again, so "^B^U" leaves nothing behind.
            std::memmove(s.data + i, s.data + i + 2, s.len - i - 2);
            s.len = uint8_t(s.len - 2);
        }
        s.data[s.len] = 0;
    }
    return s;
}

namespace {

int measureKeeping(std::string_view text, MeasureFn measure) {
    StyleState saved = styleState;
    int w = measure(text);
    styleState = saved;
    return w;
}

}  // namespace

pc::String255 wrap(pc::String255& work, int width, MeasureFn measure) {
    pc::String255 carry;
    while (measureKeeping(work.view(), measure) > width) {
        std::string_view w = work.view();
        size_t space = w.rfind(' ');
        size_t cut;
        if (space != std::string_view::npos && space > 0) {
            cut = space;
        } else {
            // One word wider than the line: break it where it stops fitting,
            // keeping at least one character so the loop always moves on.
            cut = 1;
            while (cut < w.size() && measureKeeping(w.substr(0, cut + 1), measure) <= width) ++cut;
        }
        if (cut >= w.size()) break;   // a single character wider than the line stays
        pc::String255 moved(w.substr(cut));
        moved.append(carry.view());
        carry = moved;
        work.truncate(unsigned(cut));
    }
    unsigned lead = 0;
    while (lead < carry.len && carry.data[lead] == ' ') ++lead;
    if (lead) carry = carry.view().substr(lead);
    return carry;
}

}  // namespace qrx::issue
