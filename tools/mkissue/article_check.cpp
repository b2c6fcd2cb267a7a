#include "article_check.h"

#include <vector>

#include "issue_model.h"
#include "issue_text.h"
#include "script_check.h"
#include "shell/menu/script_player.h"
#include "shell/reader/line_store.h"
#include "shell/screen/large_block.h"
#include "shell/screen/picture_library.h"

namespace mkissue {

namespace sc = qrx::screen;
namespace mn = qrx::menu;
namespace rd = qrx::reader;

namespace {

// The lines of a DOS text as the shell's text reader gives them: cut at
// 255 bytes, ended by CR LF or LF, the text ended by a Ctrl+Z.
struct TextLines : qrx::issue::LineSource {
    explicit TextLines(std::string_view text) : lines(splitLines(text.substr(0, text.find('\x1a')))) {}
    bool atEnd() override { return next >= lines.size(); }
    void readLine(pc::String255& line) override {
        line.clear();
        if (next < lines.size()) line = std::string_view(lines[next++]);
    }
    std::vector<std::string> lines;
    size_t next = 0;   // lines read so far
};

std::string at(const IssueFile& f, int line) { return f.origin + ":" + std::to_string(line); }

// The issue's ISSUEIMG.QRX for the script player, from memory.
const IssueFile* gLibrary = nullptr;

sc::MemorySource librarySource() {
    return sc::MemorySource{reinterpret_cast<const uint8_t*>(gLibrary->bytes.data()), gLibrary->bytes.size()};
}

uint16_t libraryCount(std::vector<sc::LibraryEntry>& entries) {
    sc::MemorySource m = librarySource();
    uint16_t count = 0;
    entries.resize(sc::MAX_GROUP_IMAGES);
    if (!sc::readLibraryDirectory(sc::memorySource(m), uint32_t(m.size), count, entries.data(),
                                  uint16_t(entries.size())))
        return 0;
    if (count < entries.size()) entries.resize(count);
    return uint16_t(entries.size());
}

uint16_t findInLibrary(std::string_view name) {
    if (!gLibrary) return 0;
    std::vector<sc::LibraryEntry> entries;
    uint16_t n = libraryCount(entries);
    for (uint16_t i = 0; i < n; ++i)
        if (entries[i].name.view() == name) return uint16_t(i + 1);
    return 0;
}

// Why the last group could not be had, for the message.
sc::GroupFailure gLastFailure = sc::GROUP_LOADED;

uint16_t loadFromLibrary(uint16_t index, sc::PictureGroup& group) {
    std::vector<sc::LibraryEntry> entries;
    uint16_t n = gLibrary ? libraryCount(entries) : 0;
    if (index == 0 || index > n) return 0;
    sc::MemorySource m = librarySource();
    uint16_t got = sc::loadGroupFrom(sc::memorySource(m), uint32_t(m.size), entries[index - 1].offset, group);
    gLastFailure = group.failure;
    return got;
}

mn::ScriptLibrary builderLibrary() {
    mn::ScriptLibrary lib;
    lib.findGroup = findInLibrary;
    lib.loadGroup = loadFromLibrary;
    lib.freeGroup = sc::freeGroup;
    lib.image = sc::groupImage;
    lib.maskedImage = sc::groupMaskedImage;
    return lib;
}

// The group names a block asks for: the static group after SG, the
// animated one after AG (or straight after SG when the static one is not
// in the library). Lines from `from`, the opening line.
std::vector<std::string> blockGroups(const std::vector<std::string>& lines, size_t from) {
    std::vector<std::string> names;
    size_t i = from + 1;
    if (upper(lines[from]) == "SG") {
        if (i < lines.size()) names.push_back(lines[i]);
        while (i < lines.size() && !lines[i].empty() && upper(lines[i]) != "AG") ++i;
        if (i < lines.size() && !lines[i].empty()) ++i;
        else return names;
    }
    if (i < lines.size() && !lines[i].empty()) names.push_back(lines[i]);
    return names;
}

void checkScriptBlock(const IssueFile& article, const std::vector<std::string>& lines, size_t from,
                      Diagnostics& diag) {
    std::string where = at(article, int(from) + 1);
    if (!gLibrary) {
        diag.warning(where, "a graphics script, but the issue has no ISSUEIMG.QRX for its pictures (a "
                            "pictures/groups.txt makes one)");
        return;
    }
    for (const std::string& name : blockGroups(lines, from)) {
        if (!findInLibrary(name))
            diag.warning(where, "picture group \"" + name + "\" is not in ISSUEIMG.QRX (names count letter case)");
    }

    TextLines src(std::string_view{});
    src.lines.assign(lines.begin() + long(from), lines.end());
    pc::String255 current;
    src.readLine(current);
    mn::scriptPlayer.library = builderLibrary();
    gLastFailure = sc::GROUP_LOADED;
    sc::clearChunkTable();
    mn::readGraphicsScript(src, current);
    mn::ScriptDrops d = mn::scriptPlayer.dropped;
    bool ok = mn::scriptPlayer.ok;
    mn::releaseScriptPictures();

    if (!ok && gLastFailure != sc::GROUP_LOADED && gLastFailure != sc::GROUP_NOT_IN_LIBRARY)
        diag.warning(where, std::string("a picture group of this script cannot be loaded: ") +
                                sc::groupFailureText(gLastFailure) + "; the article shows no pictures");
    // The player's tables hold 60 pictures of the animation group; the
    // lines that overflow the others are named by the line checks.
    if (d.images > 0)
        diag.warning(where, "the graphics script player drops " + std::to_string(d.images) +
                                " picture(s) of the animation group past the " + std::to_string(sc::MAX_IMAGES) + "th");
}

}  // namespace

int firstUnshownLine(std::string_view dosText) {
    TextLines src(dosText);
    rd::LoadRules rules;
    rules.textWidth = 49;
    rules.measure = qrx::issue::measureText;
    static rd::LineStore store;   // 28 KB: not on the stack
    rd::loadArticleLines(store, src, rules);
    if (src.atEnd() && !store.full) return 0;
    // A line that did not fit is the last one read; else the one after it.
    return int(src.next) + (store.full ? 0 : 1);
}

void checkArticle(const Issue& issue, const IssueFile& article, Diagnostics& diag) {
    if (int line = firstUnshownLine(article.bytes))
        diag.warning(at(article, line), "the pager stops reading the article here: it holds at most 1,899 "
                                        "display lines or 28,000 bytes of one article in the text shell "
                                        "(the printout has it all)");

    gLibrary = issue.find("ISSUEIMG.QRX");
    // A library that could not be packed is reported already.
    if (gLibrary && gLibrary->broken) {
        gLibrary = nullptr;
        checkArticleKeywords(article, splitLines(article.bytes), nullptr, diag);
        return;
    }
    std::vector<std::string> lines = splitLines(article.bytes);
    std::vector<GroupFacts> groups = gLibrary ? libraryFacts(gLibrary->bytes) : std::vector<GroupFacts>{};
    const uint8_t* palette = nullptr;
    for (size_t n = 1; n < lines.size(); ++n) {
        std::string u = upper(lines[n]);
        if (u != "SG" && u != "AG") continue;
        checkScriptBlock(article, lines, n, diag);
        if (gLibrary) palette = checkScriptLines(article, lines, n, groups, diag);
        // The block ends at its first empty line; the player reads the
        // line after that too, which the loader then takes as text.
        while (n + 1 < lines.size() && !lines[n + 1].empty()) ++n;
        n += 2;
    }
    checkArticleKeywords(article, lines, palette, diag);
    gLibrary = nullptr;
}

}  // namespace mkissue
