// 8.3 names: validity, the aliases of host names DOS cannot show, the
// wildcard rules of find first, and packed dates.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

#include "pc/cp437.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos::detail {

namespace {
// Which bytes a DOS name may hold, looked up for every character of every
// name a listing reads.
struct NameChars {
    bool ok[256] = {};
    constexpr NameChars() {
        for (int c = 0x80; c < 256; ++c) ok[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) ok[c] = true;
        for (int c = '0'; c <= '9'; ++c) ok[c] = true;
        for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p) ok[uint8_t(*p)] = true;
    }
};
constexpr NameChars NAME_CHARS;
}  // namespace

bool validNameChar(uint8_t c) { return NAME_CHARS.ok[c]; }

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

// False when the time lies outside what DOS can hold (its first or last moment then).
static bool packTimeOf(int64_t seconds, uint16_t& date, uint16_t& time);

void packTime(int64_t seconds, uint16_t& date, uint16_t& time) {
    // Files' times crowd together (a package's files, a copy's), though not
    // one after another in a folder's order: the minutes converted last are
    // kept, 64 of them by the minute's number. Local time moves to another
    // offset only on a whole minute (any time DOS can hold), so within one
    // minute only the seconds differ.
    struct Kept {
        int64_t minute = INT64_MIN;
        uint16_t date = 0, time = 0;
        bool clamped = false;
    };
    static Kept kept[64];
    int64_t minute = seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);
    Kept& k = kept[uint64_t(minute) % 64];
    if (minute != k.minute) {
        k.clamped = !packTimeOf(seconds, k.date, k.time);
        k.minute = minute;
    }
    date = k.date;
    time = k.clamped ? k.time : uint16_t((k.time & ~31u) | uint16_t((seconds - minute * 60) / 2));
}

static bool packTimeOf(int64_t seconds, uint16_t& date, uint16_t& time) {
    time_t t = time_t(seconds);
    struct tm tm {};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        date = (0 << 9) | (1 << 5) | 1;   // 1-Jan-1980, the earliest DOS can hold
        time = 0;
        return false;
    }
    if (tm.tm_year > 207) {
        date = uint16_t((127 << 9) | (12 << 5) | 31);
        time = uint16_t((23 << 11) | (59 << 5) | 29);
        return false;
    }
    date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return true;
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
struct AliasBasis {
    char base[7];   // one to six characters
    char ext[4];    // none to three
    size_t baseLen = 0, extLen = 0;
};

static void aliasBasis(std::string_view cp, AliasBasis& out) {
    size_t start = cp.find_first_not_of('.');
    std::string_view s = start == std::string_view::npos ? std::string_view() : cp.substr(start);
    size_t dot = s.rfind('.');
    std::string_view b = dot == std::string_view::npos ? s : s.substr(0, dot);
    std::string_view e = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    auto clean = [](std::string_view in, char* to, size_t keep) {
        size_t n = 0;
        for (char c : in) {
            if (n == keep) break;
            if (c == ' ' || c == '.') continue;
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            to[n++] = validNameChar(uint8_t(c)) ? c : '_';
        }
        return n;
    };
    out.baseLen = clean(b, out.base, 6);
    out.extLen = clean(e, out.ext, 3);
    if (out.baseLen == 0) out.base[out.baseLen++] = '_';
}

namespace {

// Open-addressing set of short names (an 8.3 name or an alias basis, at
// most 12 bytes, never holding a NUL) with a counter each, one 16-byte slot
// per name: a directory of 100,000 names is named without a heap node or
// a second cache miss per name.
class NameTable {
public:
    struct Slot {
        char name[12];
        unsigned value;
    };
    // room: storage the caller keeps, so a table a directory is no allocation.
    NameTable(size_t n, std::vector<Slot>& room) : slots_(room) { clear(n); }
    // Empty again, with room for n names.
    void clear(size_t n) {
        size_t cap = 16;
        while (cap < n * 2 + 2) cap <<= 1;
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
        count_ = 0;
    }
    // The counter of a name, the name added if new.
    unsigned& at(std::string_view name, bool& added) {
        Slot k{};
        std::memcpy(k.name, name.data(), std::min<size_t>(name.size(), 12));
        uint64_t w0 = 0, w1 = 0;
        std::memcpy(&w0, k.name, 8);
        std::memcpy(&w1, k.name + 8, 4);
        // Every byte must reach the low bits the table is indexed by: names
        // that differ in their last letters (REPORT~1, REPORT~2, ...) are
        // the common case, and a product alone carries a byte only upwards.
        uint64_t h = w0 ^ ((w1 + 0x632BE59BD9B4E019ull) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.name[0] == 0) {
                slot = k;
                added = true;
                if (++count_ * 2 <= slots_.size()) return slot.value;
                grow();
                bool again;
                return at(name, again);
            }
            if (std::memcmp(slot.name, k.name, 12) == 0) {
                added = false;
                return slot.value;
            }
        }
    }
    bool insert(std::string_view name) {
        bool added;
        at(name, added);
        return added;
    }

private:
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.name[0]) {
                bool added;
                at(std::string_view(s.name, strnlen(s.name, 12)), added) = s.value;
            }
    }
    std::vector<Slot>& slots_;
    size_t mask_ = 0, count_ = 0;
};

}  // namespace

static void setDos(Entry& e, std::string_view name) {
    std::memset(e.dos, 0, sizeof e.dos);
    std::memcpy(e.dos, name.data(), std::min<size_t>(name.size(), 12));
}

namespace {

// The order of DOS names as two big-endian words: the twelve NUL-padded
// bytes compare as the strings do, without a memcmp for every comparison.
struct SortKey {
    uint64_t hi;
    uint32_t lo;
    uint32_t index;
};

SortKey sortKey(const Entry& e, size_t index) {
    SortKey k{0, 0, uint32_t(index)};
    for (int i = 0; i < 8; ++i) k.hi = (k.hi << 8) | uint8_t(e.dos[i]);
    for (int i = 8; i < 12; ++i) k.lo = (k.lo << 8) | uint8_t(e.dos[i]);
    return k;
}

}  // namespace

// Room kept from one directory to the next: a walk names thousands.
struct NamingScratch {
    std::vector<size_t> rest;
    std::vector<std::string> converted;
    std::vector<std::string_view> cp;
    std::vector<char> lossless;
    std::vector<SortKey> keys;
    std::vector<Entry> sorted;
    std::vector<NameTable::Slot> taken, next;
};

namespace {

// The code page 437 form of every host name (a plain ASCII name is its
// own) and whether it came through without loss.
void codePageForms(const std::vector<Entry>& entries, NamingScratch& sc) {
    size_t n = entries.size();
    sc.cp.assign(n, std::string_view());
    sc.lossless.assign(n, 1);
    for (size_t i = 0; i < n; ++i) {
        const std::string& h = entries[i].host;
        if (std::all_of(h.begin(), h.end(), [](char c) { return uint8_t(c) < 0x80; })) {
            sc.cp[i] = h;
            continue;
        }
        if (sc.converted.size() < n) sc.converted.resize(n);
        sc.lossless[i] = hostToCp437(h, sc.converted[i]);
        sc.cp[i] = sc.converted[i];
    }
}

// Real upper-case 8.3 names keep their name whatever else is there; the
// others are left for the steps below, in sc.rest.
void keepRealNames(std::vector<Entry>& entries, NamingScratch& sc) {
    sc.rest.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (sc.lossless[i] && isValid83(sc.cp[i])) {
            setDos(entries[i], sc.cp[i]);
        } else {
            entries[i].dos[0] = 0;
            sc.rest.push_back(i);
        }
    }
}

// 8.3 names in another case, first come first served. Says whether some
// name is left for an alias, and whether one was refused because another
// had taken it (only then did the order of sc.rest decide anything).
struct UpperCaseResult {
    bool aliases = false;
    bool refused = false;
};
UpperCaseResult upperCaseNames(std::vector<Entry>& entries, const NamingScratch& sc, NameTable& taken) {
    UpperCaseResult r;
    for (size_t i : sc.rest) {
        std::string_view cp = sc.cp[i];
        if (sc.lossless[i] && cp.size() <= 12) {
            char up[12];
            for (size_t k = 0; k < cp.size(); ++k) up[k] = upperAsciiChar(cp[k]);
            std::string_view u(up, cp.size());
            if (isValid83(u)) {
                if (taken.insert(u)) {
                    setDos(entries[i], u);
                    continue;
                }
                r.refused = true;
            }
        }
        r.aliases = true;
    }
    return r;
}

// BASE~N.EXT: the basis cut to leave room for the counter's digits.
std::string_view aliasName(const AliasBasis& basis, unsigned counter, char (&alias)[16]) {
    char digits[8];
    size_t nd = 0;
    for (unsigned v = counter; v; v /= 10) digits[nd++] = char('0' + v % 10);
    size_t len = std::min(basis.baseLen, 7 - nd);
    std::memcpy(alias, basis.base, len);
    alias[len++] = '~';
    while (nd) alias[len++] = digits[--nd];
    if (basis.extLen) {
        alias[len++] = '.';
        std::memcpy(alias + len, basis.ext, basis.extLen);
        len += basis.extLen;
    }
    return std::string_view(alias, len);
}

// Every name still without one gets NAME~N.EXT, N counting up per basis.
void tildeAliases(std::vector<Entry>& entries, NamingScratch& sc, NameTable& taken) {
    NameTable next(sc.rest.size(), sc.next);
    for (size_t i : sc.rest) {
        if (entries[i].dos[0]) continue;
        AliasBasis basis;
        aliasBasis(sc.cp[i], basis);
        char key[12];   // "BASE.EXT", the counter's name
        std::memcpy(key, basis.base, basis.baseLen);
        key[basis.baseLen] = '.';
        std::memcpy(key + basis.baseLen + 1, basis.ext, basis.extLen);
        bool fresh;
        unsigned& counter = next.at(std::string_view(key, basis.baseLen + 1 + basis.extLen), fresh);
        if (counter == 0) counter = 1;
        for (; counter <= 9999999; ++counter) {
            char alias[16];
            std::string_view a = aliasName(basis, counter, alias);
            if (taken.insert(a)) {
                setDos(entries[i], a);
                ++counter;
                break;
            }
        }
    }
}

// Names for the entries that keep none of their own, around the names
// kept, in host-name order so the same content names the same.
void nameTheRest(std::vector<Entry>& entries, NamingScratch& sc) {
    auto byHostName = [&](size_t a, size_t b) { return entries[a].host < entries[b].host; };
    auto keptNames = [&](NameTable& taken) {
        // Host names are distinct, so the names kept never clash.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].dos[0]) taken.insert(sc.cp[i]);
    };
    NameTable taken(entries.size(), sc.taken);
    keptNames(taken);
    // Upper-cased names first in the folder's own order: where none is
    // refused, no two asked for one name and the order changed nothing, so
    // only the names left for aliases are sorted. Where one was refused,
    // all of it again in host-name order. (Sorting every name of a folder
    // was a sixth of the work of listing it.)
    UpperCaseResult upper = upperCaseNames(entries, sc, taken);
    if (upper.refused) {
        for (size_t i : sc.rest) entries[i].dos[0] = 0;
        taken.clear(entries.size());
        keptNames(taken);
        std::sort(sc.rest.begin(), sc.rest.end(), byHostName);
        upper = upperCaseNames(entries, sc, taken);
    } else if (upper.aliases) {
        sc.rest.erase(std::remove_if(sc.rest.begin(), sc.rest.end(), [&](size_t i) { return entries[i].dos[0] != 0; }),
                      sc.rest.end());
        std::sort(sc.rest.begin(), sc.rest.end(), byHostName);
    }
    if (upper.aliases) tildeAliases(entries, sc, taken);
    // Ten million clashes of one basis are left unnamed: unreachable.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.dos[0] == 0; }),
                  entries.end());
}

// The entries in the order of their DOS names.
void sortByDosName(std::vector<Entry>& entries, NamingScratch& sc) {
    std::vector<SortKey>& keys = sc.keys;
    keys.clear();
    for (size_t i = 0; i < entries.size(); ++i) keys.push_back(sortKey(entries[i], i));
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; });
    std::vector<Entry>& sorted = sc.sorted;
    sorted.clear();
    // A huge directory's room is not handed to a small one's listing.
    if (sorted.capacity() > 2 * entries.size() + 64) std::vector<Entry>().swap(sorted);
    sorted.reserve(entries.size());
    for (const SortKey& k : keys) sorted.push_back(std::move(entries[k.index]));
    // The old buffer stays behind as room for the next directory.
    entries.swap(sorted);
    sorted.clear();
}

// Room is kept for directories of everyday size, not for the largest met.
void trimScratch(NamingScratch& sc) {
    auto trim = [](auto& v) {
        using V = std::remove_reference_t<decltype(v)>;
        if (v.capacity() > 4096) V().swap(v);
    };
    trim(sc.rest);
    trim(sc.converted);
    trim(sc.cp);
    trim(sc.lossless);
    trim(sc.keys);
    trim(sc.sorted);
    trim(sc.taken);
    trim(sc.next);
}

}  // namespace

void assignDosNames(std::vector<Entry>& entries) {
    static thread_local NamingScratch scratch;
    codePageForms(entries, scratch);
    keepRealNames(entries, scratch);
    if (!scratch.rest.empty()) nameTheRest(entries, scratch);
    sortByDosName(entries, scratch);
    trimScratch(scratch);
}

}  // namespace pc::dos::detail
