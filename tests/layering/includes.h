// The include lines of source files, read without <regex> (whose matching
// made these tests take seconds under the sanitizers).
#pragma once
#include <string>
#include <string_view>

namespace layering {

struct Include {
    std::string path;     // as written between the quotes or brackets
    bool angled = false;  // <...> rather than "..."
};

// The include a line makes, if it is one: '#', 'include', then "path" or
// <path>, with any blanks between.
inline bool parseInclude(std::string_view line, Include& inc) {
    auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (line.empty() || line.front() != '#') return false;
    line.remove_prefix(1);
    skipBlanks();
    constexpr std::string_view INCLUDE = "include";
    if (line.substr(0, INCLUDE.size()) != INCLUDE) return false;
    line.remove_prefix(INCLUDE.size());
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return false;
    inc.angled = line.front() == '<';
    size_t end = line.find(inc.angled ? '>' : '"', 1);
    if (end == std::string_view::npos) return false;
    inc.path = std::string(line.substr(1, end - 1));
    return true;
}

inline bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
inline bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace layering
