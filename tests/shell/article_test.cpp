// The article format: control codes, the wrap, and the reflow of article
// files into display lines and pages.
#include <gtest/gtest.h>

#include "support/memory_lines.h"
#include "shell/issue/article_format.h"
#include "shell/ui/box.h"
#include "shell/reader/line_store.h"

using namespace qrx::reader;
using namespace qrx::issue;

TEST(ArticleCodes, ConvertCodes) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"^Ccentred", "\x0e" "centred"},
        {"a^Bbold^B end", "a\x12" "bold\x12 end"},
        {"^R^F^H^U^S^O", "\x0f\x10\x11\x13\x14\x15"},
        {"^c and ^x stay", "^c and ^x stay"},
        {"^^C", "^\x0e"},
        {"^", "^"},
        {"end^", "end^"},
    };
    for (const Case& c : cases) EXPECT_EQ(convertCodes(c.in).view(), std::string_view(c.out)) << c.in;
}

TEST(ArticleCodes, StripCodesForPrintKeepsOnlyAlignment) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"^Ctitle ^Bbold^B", "\x0etitle bold"},
        {"^B^Uboth^U^B", "both"},   // adjacent style pairs all go
        {"^F^r", "\x10^r"},
    };
    for (const Case& c : cases) EXPECT_EQ(stripCodesForPrint(c.in).view(), std::string_view(c.out)) << c.in;
}

TEST(ArticleCodes, WrapMovesWordsAndKeepsTheStyleState) {
    struct Case { const char* in; int width; const char* head; const char* carry; };
    const Case cases[] = {
        {"hello world", 11, "hello world", ""},
        {"hello world", 10, "hello", "world"},
        {"one two three", 7, "one two", "three"},
        {"one two three", 3, "one", "two three"},
        {"\x12" "ab cd\x12", 5, "\x12" "ab cd\x12", ""},   // code bytes take no room
        {"abcdefghij", 4, "abcd", "efghij"},               // a word wider than the line is broken
        {" abcdefghij", 4, " abc", "defghij"},
        {"abc  ", 3, "abc", ""},
    };
    for (const Case& c : cases) {
        resetStyleState();
        styleState.bold = 1;
        pc::String255 work(c.in);
        pc::String255 carry = wrap(work, c.width, &measureText);
        EXPECT_EQ(work.view(), std::string_view(c.head)) << c.in << " / " << c.width;
        EXPECT_EQ(carry.view(), std::string_view(c.carry)) << c.in << " / " << c.width;
        EXPECT_EQ(styleState.bold, 1);
        EXPECT_EQ(styleState.underline, 0);
    }
}

namespace {

LineStore& load(std::vector<std::string> lines) {
    static LineStore st;
    st.pageLength = TEXT_PAGE_LENGTH;
    Lines src(std::move(lines));
    LoadRules rules;
    rules.textWidth = 49;
    rules.measure = &measureText;
    loadArticleLines(st, src, rules);
    return st;
}

std::vector<std::string> stored(const LineStore& st) {
    std::vector<std::string> out;
    for (int n = 1; n <= st.articleLineCount; ++n) out.emplace_back(storedLine(st, n));
    return out;
}

std::vector<std::string> withTitle(std::vector<std::string> body) {
    body.insert(body.begin(), "Title");
    return body;
}

std::vector<std::string> repeat(int n, const std::string& s) { return std::vector<std::string>(size_t(n), s); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string A45 = std::string(45, 'a');

}  // namespace

TEST(ArticleLoad, TitleOnlyGivesOneEmptyPage) {
    LineStore& st = load({"My first article, with a title longer than forty characters"});
    EXPECT_EQ(st.title, "MY FIRST ARTICLE, WITH A TITLE LONGER TH");
    EXPECT_EQ(st.articleLineCount, 0);
    EXPECT_EQ(st.lastPage, 0);
    EXPECT_EQ(st.bannerColour1, 7);
    EXPECT_EQ(st.bannerColour2, 3);
}

TEST(ArticleLoad, ReflowAndKeywordLines) {
    struct Case { const char* name; std::vector<std::string> body, expected; };
    const std::string x49(49, 'x');
    const Case cases[] = {
        {"lines that fit stand alone", {"short", x49, "next"}, {"short", x49, "next"}},
        {"words that do not fit join the next line",
         {A45 + " bb cc", "dd", "", "end"}, {A45 + " bb", "cc dd", "", "end"}},
        {"an empty line after a wrap stores the carry, then itself",
         {A45 + " bb cc", "", "end"}, {A45 + " bb", "cc ", "", "end"}},
        {"a carry at the end of the file is stored", {A45 + " bb cc"}, {A45 + " bb", "cc "}},
        {"codes are converted", {"^Cmiddle ^Bbold^B"}, {"\x0emiddle \x12" "bold\x12"}},
        {".PA lines are dropped in either case", {".PA", "one", ".pa 2", "two"}, {"one", "two"}},
        {"script blocks are dropped through their empty line",
         {"sg", "picture x", "", "kept", " SG"}, {"kept", " SG"}},
        {"a second BANNER COLORS line is text",
         {"BANNER COLORS 5 9", "BANNER COLORS 1 2", "text"}, {"BANNER COLORS 1 2", "text"}},
        {"a carried line too wide for one more wrap gives up whole lines",
         {A45 + " " + A45 + " " + A45 + " " + A45 + " z", "end"}, {A45, A45, A45, A45 + " z", "end "}},
    };
    for (const Case& c : cases) {
        LineStore& st = load(withTitle(c.body));
        EXPECT_EQ(stored(st), c.expected) << c.name;
    }
    EXPECT_EQ(load(withTitle({"BANNER COLORS 5 9", "x"})).bannerColour1, 5);
    EXPECT_EQ(load(withTitle({"BANNER COLORS 5 9", "x"})).bannerColour2, 9);
    EXPECT_EQ(load(withTitle({"banner colors 12 bad", "x"})).bannerColour2, 3);   // keeps the default
}

TEST(ArticleLoad, ForcedPageBreaks) {
    // After three lines the break fills the page with single spaces.
    LineStore& st = load(withTitle({"l1", "l2", A45 + " bb cc", "^P the rest is lost", "after"}));
    std::vector<std::string> expected = {"l1", "l2", A45 + " bb", "cc "};
    expected = expected + repeat(12, " ") + std::vector<std::string>{"after"};
    EXPECT_EQ(stored(st), expected);
    EXPECT_EQ(st.lastPage, 1);

    // At a page's start it adds nothing, and a .PA after it goes too.
    LineStore& full = load(withTitle(repeat(16, "l") + std::vector<std::string>{"^P", ".PA", "after"}));
    EXPECT_EQ(full.articleLineCount, 17);
    EXPECT_EQ(storedLine(full, 17), "after");
}

TEST(ArticleLoad, PageBookkeeping) {
    EXPECT_EQ(load(withTitle(repeat(16, "l"))).lastPage, 0);
    EXPECT_EQ(load(withTitle(repeat(17, "l"))).lastPage, 1);
    EXPECT_EQ(load(withTitle(repeat(33, "l"))).lastPage, 2);
}

TEST(ArticleLoad, StylesCloseAtAPageEndAndReopenOnTheNext) {
    LineStore& st = load(withTitle(repeat(15, "plain") + std::vector<std::string>{"^Bbold ^Hlit", "more^B^H", "plain"}));
    EXPECT_EQ(storedLine(st, 16), "\x12" "bold \x11lit\x12\x11");
    EXPECT_EQ(storedLine(st, 17), "\x12\x11more\x12\x11");
    EXPECT_EQ(storedLine(st, 18), "plain");
    EXPECT_FALSE(anyStyleOn(styleState));
    EXPECT_EQ(styleState.highlight, 0);
}

TEST(ArticleLoad, TheStoreNeverOverflows) {
    const std::string words = [] {
        std::string s;
        while (s.size() < 250) s += "word ";
        return s;
    }();
    struct Case { const char* name; std::vector<std::string> body; };
    const Case cases[] = {
        {"many lines, then a long paragraph", repeat(1898, "x") + repeat(3, words)},
        {"many bytes of paragraphs", repeat(200, words)},
        {"page breaks near the limits", [&] {
             std::vector<std::string> b;
             for (int i = 0; i < 400; ++i) b = b + std::vector<std::string>{words, "^P", words};
             return b;
         }()},
        {"a page break just under the byte limit", [&] {
             // 27,999 bytes with a 49-character carry pending, then the break and a full line.
             std::vector<std::string> b = repeat(559, std::string(49, 'x')) + std::vector<std::string>{"xx"};
             b = b + std::vector<std::string>{A45 + " " + std::string(48, 'b'), "^P", words.substr(0, 255)};
             return b;
         }()},
        {"lines with breaks", [&] {
             std::vector<std::string> b = repeat(1890, "x");
             for (int i = 0; i < 5; ++i) b = b + std::vector<std::string>{"y", "^P", words};
             return b;
         }()},
    };
    for (const Case& c : cases) {
        LineStore& st = load(withTitle(c.body));
        EXPECT_LE(st.articleLineCount, LINE_STORE_LINES) << c.name;
        EXPECT_LE(storeBytesUsed(st), LINE_STORE_BYTES) << c.name;
        EXPECT_TRUE(st.articleLineCount >= LOAD_LINE_LIMIT || storeBytesUsed(st) >= LOAD_BYTE_LIMIT) << c.name;
        for (int n = 1; n <= st.articleLineCount; ++n) ASSERT_LE(storedLine(st, n).size(), 255u);
    }
}

TEST(ArticleLoad, StoreLineRefusesPastTheTable) {
    static LineStore st;
    clearLineStore(st);
    for (int n = 1; n <= LINE_STORE_LINES; ++n) ASSERT_TRUE(storeLine(st, "x", &measureText));
    EXPECT_FALSE(storeLine(st, "y", &measureText));
    EXPECT_EQ(st.articleLineCount, LINE_STORE_LINES);
    EXPECT_TRUE(st.full);
}
