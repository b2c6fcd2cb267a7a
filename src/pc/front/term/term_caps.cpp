// What the terminal can show, asked once at start with a short timeout.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/front/term/term_front.h"
#include "pc/front/term/term_graphics.h"

namespace pc::term {

const char CAPABILITY_QUERIES[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics: a 1 x 1 picture, checked, not kept
    "\x1b[?1;1;0S"                                  // sixel colour registers
    "\x1b[?2;1;0S"                                  // largest sixel picture
    "\x1b[16t"                                      // cell size in pixels
    "\x1b[14t"                                      // text area in pixels
    "\x1b[?1016$p"                                  // SGR pixel mouse reports known?
    "\x1b[c";                                       // primary device attributes

namespace {

// The numbers of a parameter string "1;0;256", at most 8.
int numbers(const std::string& s, int* out) {
    int n = 0;
    const char* q = s.c_str();
    while (*q && n < 8) {
        char* end;
        long v = strtol(q, &end, 10);
        if (end == q) break;
        out[n++] = int(v);
        q = end;
        if (*q == ';') ++q;
        else break;
    }
    return n;
}

// One CSI reply: private marker, parameters, intermediates, final.
void csiReply(const std::string& body, char final, Caps& c, bool& done) {
    bool priv = !body.empty() && body[0] == '?';
    std::string params = priv ? body.substr(1) : body;
    std::string inter;
    while (!params.empty() && params.back() >= 0x20 && params.back() <= 0x2F) {
        inter.insert(inter.begin(), params.back());
        params.pop_back();
    }
    int p[8] = {};
    int n = numbers(params, p);
    if (final == 'c' && priv) {
        c.answered = true;
        done = true;
        for (int i = 1; i < n; ++i)
            if (p[i] == 4) c.sixel = true;
    } else if (final == 'S' && priv && n >= 3 && p[1] == 0) {
        if (p[0] == 1) c.colourRegisters = p[2];
        if (p[0] == 2 && n >= 4) {
            c.maxW = p[2];
            c.maxH = p[3];
        }
    } else if (final == 't' && !priv && n >= 3) {
        if (p[0] == 6 && p[1] > 0 && p[2] > 0) {
            c.cellH = p[1];
            c.cellW = p[2];
        } else if (p[0] == 4 && p[1] > 0 && p[2] > 0) {
            c.screenH = p[1];
            c.screenW = p[2];
        }
    } else if (final == 'y' && priv && inter == "$" && n >= 2 && p[0] == 1016) {
        c.pixelMouse = p[1] == 1 || p[1] == 2;
    }
}

}  // namespace

bool parseReplies(std::string& in, Caps& c, std::string& rest) {
    bool done = false;
    size_t at = 0;
    while (at < in.size()) {
        if (in[at] != 0x1B) {
            rest += in[at++];
            continue;
        }
        if (at + 1 >= in.size()) break;
        char k = in[at + 1];
        if (k == '[') {
            size_t i = at + 2;
            while (i < in.size() && (unsigned char)in[i] >= 0x20 && (unsigned char)in[i] < 0x40) ++i;
            while (i < in.size() && (unsigned char)in[i] >= 0x20 && (unsigned char)in[i] <= 0x2F) ++i;
            if (i >= in.size()) break;
            unsigned char f = (unsigned char)in[i];
            if (f >= 0x40 && f <= 0x7E && (in[at + 2] == '?' || f == 't')) {
                csiReply(in.substr(at + 2, i - at - 2), char(f), c, done);
            } else {
                rest.append(in, at, i + 1 - at);  // a key
            }
            at = i + 1;
        } else if (k == '_' || k == 'P' || k == ']') {
            // A string up to ST (Esc \) or BEL: the kitty reply is "Gi=31;OK".
            size_t end = at + 2;
            while (end < in.size() && in[end] != '\a' && !(in[end] == 0x1B && end + 1 < in.size() && in[end + 1] == '\\'))
                ++end;
            if (end >= in.size() || (in[end] == 0x1B && end + 1 >= in.size())) break;
            std::string body = in.substr(at + 2, end - at - 2);
            if (k == '_' && body.rfind("Gi=31", 0) == 0) c.kitty = body.find(";OK") != std::string::npos;
            at = end + (in[end] == '\a' ? 1 : 2);
        } else {
            rest.append(in, at, 2);
            at += 2;
        }
        if (done) break;
    }
    in.erase(0, at);
    return done;
}

bool parseGraphicsSetting(const char* v, Graphics& g) {
    if (!v) return false;
    if (strcmp(v, "sixel") == 0) g = Graphics::Sixel;
    else if (strcmp(v, "kitty") == 0) g = Graphics::Kitty;
    else if (strcmp(v, "none") == 0) g = Graphics::None;
    else return false;
    return true;
}

Caps detect(int in, int out, int cols, int rows, int pixelW, int pixelH, int timeoutMs, const char* setting,
            std::string& typed) {
    Caps c;
    Graphics forced = Graphics::None;
    bool isForced = parseGraphicsSetting(setting, forced);
    if (isForced && forced == Graphics::None) return c;  // no queries: nothing to wait for
    const char* q = CAPABILITY_QUERIES;
    size_t left = sizeof CAPABILITY_QUERIES - 1;
    while (left > 0) {
        ssize_t k = write(out, q, left);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        q += k;
        left -= size_t(k);
    }
    std::string buf;
    int64_t end = nowMs() + timeoutMs;
    for (;;) {
        int64_t wait = end - nowMs();
        if (wait <= 0) break;
        pollfd p{in, POLLIN, 0};
        int r = poll(&p, 1, int(wait));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) break;
        char b[256];
        ssize_t n = read(in, b, sizeof b);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        buf.append(b, size_t(n));
        if (parseReplies(buf, c, typed)) break;
    }
    typed += buf;  // whatever came after the last reply, or never completed
    if (pixelW > 0 && pixelH > 0 && cols > 0 && rows > 0) {
        c.cellW = pixelW / cols;
        c.cellH = pixelH / rows;
    } else if ((c.cellW <= 0 || c.cellH <= 0) && c.screenW > 0 && c.screenH > 0 && cols > 0 && rows > 0) {
        c.cellW = c.screenW / cols;
        c.cellH = c.screenH / rows;
    }
    if (isForced) c.graphics = forced;
    else if (c.sixel) c.graphics = Graphics::Sixel;  // the kind tried here most; preferred where both are
    else if (c.kitty) c.graphics = Graphics::Kitty;
    if (c.graphics != Graphics::None && (c.cellW <= 0 || c.cellH <= 0)) {
        if (isForced) {
            // Told to show pictures by a terminal that gives no sizes: the
            // commonest cell, so the picture at least shows.
            c.cellW = 10;
            c.cellH = 20;
        } else {
            c.graphics = Graphics::None;  // nowhere to place a picture
        }
    }
    return c;
}

}  // namespace pc::term
