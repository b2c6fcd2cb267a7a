// 8.3 names: validity, the aliases of host names DOS cannot show, the
// wildcard rules of find first, and packed dates.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "pc/cp437.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos::detail {

bool validNameChar(uint8_t c) {
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool isValid83(std::string_view n) {
    size_t dot = n.find('.');
    std::string_view base = n.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    for (char c : base) if (!validNameChar(uint8_t(c))) return false;
    for (char c : ext) if (!validNameChar(uint8_t(c))) return false;
    return true;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

bool hostToCp437(std::string_view h, std::string& out) {
    out.clear();
    bool lossless = true;
    size_t i = 0;
    while (i < h.size()) {
        uint8_t c = uint8_t(h[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // One UTF-8 sequence; anything undecodable or without a code page
        // 437 form becomes a single "_".
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t cp = 0;
        bool ok = len > 1 && i + len <= h.size();
        if (ok) {
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) {
                uint8_t cc = uint8_t(h[i + k]);
                if ((cc & 0xC0) != 0x80) { ok = false; len = k; break; }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        int b = ok ? unicodeToCp437(cp) : -1;
        if (b < 0x80) {
            out += '_';
            lossless = false;
        } else {
            out += char(b);
        }
        i += len;
    }
    return lossless;
}

std::string normalize83(std::string_view comp) {
    std::string u = upperAscii(comp);
    size_t dot = u.find('.');
    std::string base = u.substr(0, dot);
    if (base.size() > 8) base.resize(8);
    if (dot == std::string::npos) return base;
    std::string ext = u.substr(dot + 1);
    size_t dot2 = ext.find('.');
    if (dot2 != std::string::npos) ext.resize(dot2);
    if (ext.size() > 3) ext.resize(3);
    return ext.empty() ? base : base + "." + ext;
}

static void fcbPart(std::string_view part, char* out, size_t width) {
    size_t k = 0;
    for (char c : part) {
        if (k >= width) break;
        if (c == '*') {
            while (k < width) out[k++] = '?';
            break;
        }
        out[k++] = c;
    }
    while (k < width) out[k++] = ' ';
}

void toFcb(std::string_view name, char out[11]) {
    // "." and ".." are names of their own, not an extension.
    if (name == "." || name == "..") {
        std::memset(out, ' ', 11);
        std::memcpy(out, name.data(), name.size());
        return;
    }
    size_t dot = name.find('.');
    fcbPart(name.substr(0, dot), out, 8);
    fcbPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), out + 8, 3);
}

bool fcbMatch(const char pattern[11], const char name[11]) {
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool hasWildcards(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

void packTime(int64_t seconds, uint16_t& date, uint16_t& time) {
    time_t t = time_t(seconds);
    struct tm tm {};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        date = (0 << 9) | (1 << 5) | 1;   // 1-Jan-1980, the earliest DOS can hold
        time = 0;
        return;
    }
    if (tm.tm_year > 207) {
        date = uint16_t((127 << 9) | (12 << 5) | 31);
        time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

int64_t unpackTime(uint16_t date, uint16_t time) {
    struct tm tm {};
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_sec = (time & 31) * 2;
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm));
}

// Alias basis of a host name: the first six of its name and the first three
// of its last extension, upper case, invalid characters as "_", spaces and
// extra dots dropped.
static void aliasBasis(const std::string& cp, std::string& base, std::string& ext) {
    size_t start = cp.find_first_not_of('.');
    std::string s = start == std::string::npos ? std::string() : cp.substr(start);
    size_t dot = s.rfind('.');
    std::string b = dot == std::string::npos ? s : s.substr(0, dot);
    std::string e = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    auto clean = [](const std::string& in, size_t keep) {
        std::string r;
        for (char c : upperAscii(in)) {
            if (c == ' ' || c == '.') continue;
            r += validNameChar(uint8_t(c)) ? c : '_';
            if (r.size() == keep) break;
        }
        return r;
    };
    base = clean(b, 6);
    ext = clean(e, 3);
    if (base.empty()) base = "_";
}

namespace {

// Open-addressing set of short names (an 8.3 name or an alias basis, at
// most 12 bytes) with a counter each: a directory of 100,000 names is
// named without a heap node per name.
class NameTable {
public:
    explicit NameTable(size_t n) {
        size_t cap = 16;
        while (cap < n * 2 + 2) cap <<= 1;
        keys_.assign(cap, Key{});
        values_.assign(cap, 0);
        mask_ = cap - 1;
    }
    // The slot of a name, added if new; `added` tells which.
    unsigned& at(std::string_view name, bool& added) {
        Key k{};
        std::memcpy(k.bytes, name.data(), std::min<size_t>(name.size(), 12));
        k.len = uint8_t(std::min<size_t>(name.size(), 12));
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < k.len; ++i) h = (h ^ uint8_t(k.bytes[i])) * 1099511628211ull;
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            Key& slot = keys_[i];
            if (slot.len == 0) {
                slot = k;
                added = true;
                if (++count_ * 2 > keys_.size()) grow();
                return find(name);
            }
            if (slot.len == k.len && std::memcmp(slot.bytes, k.bytes, k.len) == 0) {
                added = false;
                return values_[i];
            }
        }
    }
    bool insert(std::string_view name) {
        bool added;
        at(name, added);
        return added;
    }

private:
    struct Key {
        char bytes[12];
        uint8_t len;
    };
    unsigned& find(std::string_view name) {
        bool added;
        return at(name, added);
    }
    void grow() {
        std::vector<Key> keys = std::move(keys_);
        std::vector<unsigned> values = std::move(values_);
        keys_.assign(keys.size() * 2, Key{});
        values_.assign(keys.size() * 2, 0);
        mask_ = keys_.size() - 1;
        count_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].len) {
                bool added;
                at(std::string_view(keys[i].bytes, keys[i].len), added) = values[i];
            }
    }
    std::vector<Key> keys_;
    std::vector<unsigned> values_;
    size_t mask_ = 0, count_ = 0;
};

}  // namespace

void assignDosNames(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.host < b.host; });
    size_t n = entries.size();
    std::vector<std::string> dos(n), cp(n);
    std::vector<char> lossless(n);
    NameTable taken(n);
    // Real upper-case 8.3 names keep their name whatever else is there.
    for (size_t i = 0; i < n; ++i) {
        lossless[i] = hostToCp437(entries[i].host, cp[i]);
        if (lossless[i] && isValid83(cp[i])) {
            dos[i] = cp[i];
            taken.insert(cp[i]);   // host names are distinct: never there yet
        }
    }
    // Then 8.3 names in another case, first come in host order.
    for (size_t i = 0; i < n; ++i) {
        if (!dos[i].empty() || !lossless[i]) continue;
        std::string up = upperAscii(cp[i]);
        if (isValid83(up) && taken.insert(up)) dos[i] = up;
    }
    // The rest get NAME~N.EXT, N counting up per basis.
    NameTable next(n);
    for (size_t i = 0; i < n; ++i) {
        if (!dos[i].empty()) continue;
        std::string base, ext;
        aliasBasis(cp[i], base, ext);
        bool fresh;
        unsigned& counter = next.at(base + "." + ext, fresh);
        if (counter == 0) counter = 1;
        for (; counter <= 9999999; ++counter) {
            std::string digits = std::to_string(counter);
            size_t keep = std::min(base.size(), 7 - digits.size());
            std::string alias = base.substr(0, keep) + "~" + digits;
            if (!ext.empty()) alias += "." + ext;
            if (taken.insert(alias)) {
                dos[i] = alias;
                ++counter;
                break;
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (dos[i].empty()) continue;   // ten million clashes: unreachable
        Entry& e = entries[i];
        std::memset(e.dos, 0, sizeof e.dos);
        std::memcpy(e.dos, dos[i].data(), std::min<size_t>(dos[i].size(), 12));
        if (kept != i) entries[kept] = std::move(e);
        ++kept;
    }
    entries.resize(kept);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return std::strcmp(a.dos, b.dos) < 0; });
}

}  // namespace pc::dos::detail
