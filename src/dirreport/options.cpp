#include "dirreport/options.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace dirreport {

void upperInPlace(char* s, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = char(s[i] - 'a' + 'A');
}

namespace {

template <unsigned N>
void upper(pc::PString<N>& s) { upperInPlace(s.data, s.len); }

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Full path in upper case, cut to a mask's 80 characters. A path the DOS
// call refuses stays as typed, so the scan simply finds nothing there.
Mask expand(std::string_view path, const PathOps& ops) {
    std::string arg(path.empty() ? std::string_view(".") : path);
    std::string full;
    Mask m;
    if (ops.fullPath(ops.ctx, arg.c_str(), full)) m = full;
    else m = arg;
    upper(m);
    return m;
}

}  // namespace

OptionText buildOptionText(std::span<const std::string_view> args) {
    OptionText text;
    for (std::string_view a : args) {
        pc::String255 arg(a);
        upper(arg);
        text += arg;
        if (arg.at1(1) != '/') text += ' ';
    }
    upper(text);
    return text;
}

bool takeOption(OptionText& text, std::string_view opt) {
    bool found = false;
    for (;;) {
        size_t at = text.view().find(opt);
        if (at == std::string_view::npos) return found;
        found = true;
        std::string_view v = text.view();
        OptionText rest(v.substr(0, at));
        rest += v.substr(at + opt.size());
        text = rest;
    }
}

Options parseOptions(OptionText text) {
    Options o;
    o.recurseAll = takeOption(text, "/A");
    o.perDirReport = takeOption(text, "/R");
    o.totalDirReport = takeOption(text, "/DR");
    o.wideListing = takeOption(text, "/W");
    bool fd = takeOption(text, "/FD");
    bool hd = takeOption(text, "/HD");
    bool dd = takeOption(text, "/DD");
    o.clusterSize = fd ? 2048 : hd ? 512 : dd ? 1024 : 0;
    bool question = takeOption(text, "/?");
    bool h = takeOption(text, "/H");
    o.help = question || h;
    o.noFiles = takeOption(text, "/ND");
    o.pauseOnFullScreen = takeOption(text, "/P");
    return o;
}

bool isSwitchArgument(std::string_view arg) {
    static constexpr std::string_view NAMES[] = {"A", "R", "DR", "W", "FD", "HD", "DD", "?", "H", "ND", "P"};
    if (arg.size() < 2 || arg[0] != '/') return false;
    for (size_t at = 1; at <= arg.size();) {
        size_t end = std::min(arg.find('/', at), arg.size());
        std::string piece(arg.substr(at, end - at));
        upperInPlace(piece.data(), unsigned(piece.size()));
        if (std::find(std::begin(NAMES), std::end(NAMES), piece) == std::end(NAMES)) return false;
        at = end + 1;
    }
    return true;
}

MaskSet collectMasks(std::span<const std::string_view> args, const PathOps& ops) {
    MaskSet set;
    for (std::string_view a : args) {
        if (!a.empty() && a[0] == '/') continue;
        if (set.count == MAX_MASKS) break;
        // Options glued to a mask ("*.TXT/A") are not part of it. Cut before
        // expanding: the DOS expansion would take the "/" for a "\".
        size_t slash = a.find('/');
        Mask m = expand(a.substr(0, slash), ops);
        std::string_view v = m.view();
        bool wild = v.find_first_of("*?") != std::string_view::npos;
        if (!wild && !endsWith(v, "\\") && ops.isDirectory(ops.ctx, m.c_str())) m += '\\';
        if (endsWith(m.view(), "\\")) m += "*.*";
        set.masks[set.count++] = m;
    }
    if (set.count == 0) {
        Mask m = expand(".", ops);
        if (endsWith(m.view(), "\\")) m.truncate(m.size() - 1);
        m += "\\*.*";
        set.masks[set.count++] = m;
    }
    return set;
}

pc::String255 buildMaskList(const MaskSet& set) {
    pc::String255 list;
    for (int i = 0; i < set.count; ++i) {
        if (!list.empty()) list += ", ";
        std::string_view m = set.masks[i].view();
        if (endsWith(m, "\\*.*")) list += m.substr(0, m.size() - 4);
        else list += m;
    }
    upper(list);
    return list;
}

}  // namespace dirreport
