// Fixed-capacity, length-prefixed byte strings: the string[N] of the
// programs. Bytes are code page 437. A longer value is cut to the capacity
// on assignment, never rejected.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pc {

template <unsigned N>
struct PString {
    static_assert(N >= 1 && N <= 255, "string[N] holds at most 255 bytes");
    uint8_t len = 0;
    // data[len] is kept 0 so c_str() works. The bytes past it are left
    // unset: a string is made and copied for every report line, and
    // clearing 256 bytes each time was most of the cost of making one.
    // Nothing writes a string's whole array anywhere; a record that goes
    // to a file whole keeps fixed, zeroed fields of its own.
    char data[N + 1];

    PString() { data[0] = 0; }
    // Copies what is in use, not the whole capacity.
    PString(const PString& o) : len(o.len) { std::memcpy(data, o.data, len + 1u); }
    PString& operator=(const PString& o) {
        len = o.len;
        std::memmove(data, o.data, len + 1u);
        return *this;
    }
    PString(const char* s) { assign(s); }
    PString(std::string_view s) { assign(s); }
    template <unsigned M>
    PString(const PString<M>& o) { assign(o.view()); }

    static constexpr unsigned capacity() { return N; }

    void assign(std::string_view s) {
        len = static_cast<uint8_t>(s.size() > N ? N : s.size());
        if (len) std::memmove(data, s.data(), len);
        data[len] = 0;
    }
    void assign(const char* s) { assign(std::string_view(s ? s : "")); }
    PString& operator=(std::string_view s) { assign(s); return *this; }
    PString& operator=(const char* s) { assign(s); return *this; }
    template <unsigned M>
    PString& operator=(const PString<M>& o) { assign(o.view()); return *this; }

    unsigned size() const { return len; }
    unsigned length() const { return len; }
    bool empty() const { return len == 0; }
    const char* c_str() const { return data; }
    std::string_view view() const { return {data, len}; }
    operator std::string_view() const { return view(); }

    // 1-based access, as the programs count; 0 outside the string.
    uint8_t at1(unsigned i) const { return (i >= 1 && i <= len) ? uint8_t(data[i - 1]) : 0; }
    char& operator[](unsigned i) { return data[i]; }
    char operator[](unsigned i) const { return data[i]; }

    void clear() { len = 0; data[0] = 0; }
    // Appends what fits; the rest is cut.
    PString& append(std::string_view s) {
        unsigned room = len < N ? N - len : 0;
        unsigned n = s.size() < room ? unsigned(s.size()) : room;
        if (n) std::memmove(data + len, s.data(), n);
        len = uint8_t(len + n);
        data[len] = 0;
        return *this;
    }
    PString& append(char c) {
        if (len < N) {
            data[len++] = c;
            data[len] = 0;
        }
        return *this;
    }
    // Appends count copies of c, as many as fit.
    PString& append(char c, unsigned count) {
        unsigned room = N - len;
        unsigned n = count < room ? count : room;
        std::memset(data + len, c, n);
        len = uint8_t(len + n);
        data[len] = 0;
        return *this;
    }
    PString& operator+=(std::string_view s) { return append(s); }
    PString& operator+=(char c) { return append(c); }
    // Cuts to at most n bytes.
    void truncate(unsigned n) { if (n < len) { len = uint8_t(n); data[len] = 0; } }

    friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
    template <unsigned M>
    friend bool operator==(const PString& a, const PString<M>& b) { return a.view() == b.view(); }
};

using String255 = PString<255>;

}  // namespace pc
