// 8.3 aliases of host names and the wildcard rules of find first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "pc/dos/dos_internal.h"

using namespace pc::dos::detail;

namespace {

std::map<std::string, std::string> aliases(std::vector<std::string> hostNames) {
    std::vector<Entry> es;
    for (auto& n : hostNames) es.push_back(Entry{n, {}, 0});
    assignDosNames(es);
    std::map<std::string, std::string> m;
    for (auto& e : es) m[e.host] = e.dos;
    EXPECT_EQ(es.size(), hostNames.size());
    for (size_t i = 1; i < es.size(); ++i) EXPECT_LT(std::string(es[i - 1].dos), std::string(es[i].dos));
    return m;
}

}  // namespace

TEST(Aliases, NamesOfOneDirectory) {
    struct Case {
        std::vector<std::string> dir;
        std::map<std::string, std::string> want;
    } cases[] = {
        // Valid 8.3 names keep their name; lower case ones are shown upper case.
        {{"README.TXT", "readme.doc", "Go1.Bat", "--------.100"},
         {{"README.TXT", "README.TXT"}, {"readme.doc", "README.DOC"}, {"Go1.Bat", "GO1.BAT"},
          {"--------.100", "--------.100"}}},
        // Long names: first six, ~N, first three of the last extension; N in host-name order.
        {{"longname.txt", "longname2.txt", "longnamex.text"},
         {{"longname.txt", "LONGNAME.TXT"}, {"longname2.txt", "LONGNA~1.TXT"}, {"longnamex.text", "LONGNA~1.TEX"}}},
        // Spaces and extra dots dropped, invalid characters as "_", leading dots gone.
        {{"my file.tar.gz", "a+b=c", ".bashrc", "x[1].c"},
         {{"my file.tar.gz", "MYFILE~1.GZ"}, {"a+b=c", "A_B_C~1"}, {".bashrc", "BASHRC~1"}, {"x[1].c", "X_1_~1.C"}}},
        // Two case twins, neither a real name: the first in host-name order
        // (not the folder's) is upper-cased, the other gets an alias.
        {{"readme.txt", "notes.md", "Readme.txt"},
         {{"Readme.txt", "README.TXT"}, {"readme.txt", "README~1.TXT"}, {"notes.md", "NOTES.MD"}}},
        // A real 8.3 name is never taken by an alias, and a case twin of it gets one.
        {{"Longname Here.txt", "LONGNA~1.TXT", "readme.txt", "README.TXT"},
         {{"Longname Here.txt", "LONGNA~2.TXT"}, {"LONGNA~1.TXT", "LONGNA~1.TXT"},
          {"README.TXT", "README.TXT"}, {"readme.txt", "README~1.TXT"}}},
        // Names DOS cannot hold in code page 437 get "_" and an alias; those it can stay.
        {{"caf\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
         {{"caf\xC3\xA9.txt", "CAF\x82.TXT"}, {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"}}},
    };
    for (auto& c : cases) EXPECT_EQ(aliases(c.dir), c.want) << c.dir.front();
}

TEST(Aliases, StableForTheSameContentAndWideCounts) {
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        char n[32];
        std::snprintf(n, sizeof n, "report number %03d.text", i);
        names.push_back(n);
    }
    auto a = aliases(names);
    std::reverse(names.begin(), names.end());
    EXPECT_EQ(aliases(names), a);   // readdir order does not matter
    // N follows the sorted host names; a wider N cuts the base shorter.
    EXPECT_EQ(a["report number 000.text"], "REPORT~1.TEX");
    EXPECT_EQ(a["report number 008.text"], "REPORT~9.TEX");
    EXPECT_EQ(a["report number 009.text"], "REPOR~10.TEX");
    EXPECT_EQ(a["report number 119.text"], "REPO~120.TEX");
}

TEST(Wildcards, FcbRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},   {"*.*", "README", true},      {"*.*", ".", true},
        {"*", "README", true},         {"*", "README.TXT", false},   {"*.TXT", "A.TXT", true},
        {"*.TXT", "A.TX", false},      {"A?.TXT", "A.TXT", true},    {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},  {"?????.*", "STATUS.QRY", false},
        {"R*ME.TXT", "RANDOM.TXT", true},   // everything after * in a part is ignored
        {"LONGNAMEXYZ.TXT", "LONGNAME.TXT", true},   // cut to 8 like DOS
        {"*.T*", "A.TXT", true},       {"*.T*", "A", false},         {"*.", "README", true},
        {"STATUS.QRY", "STATUS.QRY", true}, {"*.*", "..", true},     {"*.TXT", "..", false},
    };
    for (auto& c : cases) {
        char p[11], n[11];
        toFcb(c.pattern, p);
        toFcb(c.name, n);
        EXPECT_EQ(fcbMatch(p, n), c.match) << c.pattern << " vs " << c.name;
    }
}

TEST(Names, PackedTimeRoundTripsAndClampsToDosRange) {
    uint16_t date, time;
    int64_t t = unpackTime(uint16_t((14 << 9) | (6 << 5) | 15), uint16_t((13 << 11) | (45 << 5) | 10));
    packTime(t, date, time);
    EXPECT_EQ(date, (14 << 9) | (6 << 5) | 15);   // 15-Jun-1994
    EXPECT_EQ(time, (13 << 11) | (45 << 5) | 10);  // 13:45:20
    packTime(0, date, time);                        // 1970 is before DOS began
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    // Times one after another, across a minute and a day, each as its own.
    int64_t night = unpackTime(uint16_t((14 << 9) | (6 << 5) | 15), uint16_t((23 << 11) | (59 << 5) | 28));
    for (int64_t s = night - 3; s <= night + 63; ++s) {
        packTime(s, date, time);
        EXPECT_EQ(unpackTime(date, time), s - s % 2) << s - night;   // DOS keeps even seconds
    }
    // Minutes that are kept in one place (64 apart) and come back, out of order.
    for (int64_t s : {night, night + 64 * 60 + 7, night + 31, night + 128 * 60 + 10, night + 64 * 60 + 58,
                      night - 64 * 60, night + 59}) {
        packTime(s, date, time);
        EXPECT_EQ(unpackTime(date, time), s - s % 2) << s - night;
    }
    packTime(0, date, time);
    packTime(1, date, time);
    EXPECT_EQ(time, 0);                             // clamped, whatever the second
}
