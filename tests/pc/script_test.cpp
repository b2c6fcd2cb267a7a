#include "pc/script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "pc/keys.h"

using pc::script::Token;

namespace {

// The script as a list of readable tokens: key words in hex, the rest by name.
std::vector<std::string> tokens(std::string_view s) {
    std::vector<std::string> out;
    uint32_t pos = 0;
    for (int guard = 0; guard < 100; ++guard) {
        Token t = pc::script::next(s, pos);
        char buf[64];
        switch (t.kind) {
            case Token::End: return out;
            case Token::Key: std::snprintf(buf, sizeof buf, "%04X", pc::keys::wordFor(t.scan, t.mods, t.ch)); break;
            case Token::Click: std::snprintf(buf, sizeof buf, "click %d %d", t.x, t.y); break;
            case Token::Wait: std::snprintf(buf, sizeof buf, "wait %u", t.ticks); break;
            case Token::Swap: std::snprintf(buf, sizeof buf, "swap"); break;
            case Token::Dump: std::snprintf(buf, sizeof buf, "dump %s", t.text.c_str()); break;
            case Token::Error: std::snprintf(buf, sizeof buf, "error %s", t.text.c_str()); break;
        }
        out.push_back(buf);
    }
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(KeyScript, TokensOfEachKind) {
    struct { const char* script; V expected; } cases[] = {
        {"", {}},
        {"  \n\t ", {}},
        {"Enter Esc F1", {"1C0D", "011B", "3B00"}},
        {"Alt+X Ctrl+F1 Shift+Tab", {"2D00", "5E00", "0F00"}},
        {"a B 1", {"1E61", "3042", "0231"}},
        {"\"ab c\"", {"1E61", "3062", "3920", "2E63"}},
        {"\"\" Enter", {"1C0D"}},
        {"\"x\"\"y\"", {"2D78", "1579"}},
        {"\"", {"2822"}},                                   // a lone quote is the key
        {"x \" y", {"2D78", "2822", "1579"}},
        {"\"caf\xC3\xA9\"", {"2E63", "1E61", "2166", "0082"}},  // UTF-8 into code page 437
        {"\xC3\xA9", {"0082"}},
        {"wait:18 click:3,25 swap dump:menu-1", {"wait 18", "click 3 25", "swap", "dump menu-1"}},
        {"wait:0", {"wait 0"}},
        {"F2\nF3\r\nF4", {"3C00", "3D00", "3E00"}},
    };
    for (auto& c : cases) EXPECT_EQ(tokens(c.script), c.expected) << c.script;
}

TEST(KeyScript, BadTokensAreReported) {
    struct { const char* script; const char* bad; } cases[] = {
        {"Enter Bogus", "Bogus"},
        {"wait:x", "wait:x"},
        {"wait:", "wait:"},
        {"click:1", "click:1"},
        {"click:1,", "click:1,"},
        {"dump:", "dump:"},
        {"dump:../escape", "dump:../escape"},     // a dump stays in its directory
        {"dump:a/b", "dump:a/b"},
        {"\"\xE2\x82\xAC\"", "\xE2\x82\xAC"},     // no euro sign in code page 437
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(pc::script::check(c.script, error)) << c.script;
        EXPECT_NE(error.find(c.bad), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(pc::script::check("\"open", error));
    EXPECT_NE(error.find("closing"), std::string::npos);
    EXPECT_TRUE(pc::script::check("Enter \"ok\" wait:3 click:1,1", error)) << error;
}

TEST(KeyScript, PositionCanStopInsideAQuotedText) {
    // A chain of programs goes on where the last one stopped, even half way
    // through a "text".
    std::string_view s = "\"ab\" Esc";
    uint32_t pos = 0;
    Token t = pc::script::next(s, pos);
    ASSERT_EQ(t.kind, Token::Key);
    EXPECT_EQ(t.ch, 'a');
    EXPECT_TRUE(pos & pc::script::IN_TEXT);
    uint32_t saved = pos;
    t = pc::script::next(s, saved);
    EXPECT_EQ(t.ch, 'b');
    t = pc::script::next(s, saved);
    EXPECT_EQ(t.scan, pc::keys::SC_ESC);
    EXPECT_EQ(pc::script::next(s, saved).kind, Token::End);
}

TEST(KeyScript, LoadReadsAFileAndRefusesBadOnes) {
    static pc::Machine m;
    std::string error;
    char path[] = "/tmp/pellavon-script-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char text[] = "F1\n\"hi\"\n";
    ASSERT_EQ(write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
    close(fd);
    ASSERT_TRUE(pc::script::load(m, (std::string("@") + path).c_str(), error)) << error;
    EXPECT_EQ(std::string(m.script, m.scriptLength), text);
    EXPECT_EQ(m.scriptPos, 0u);
    unlink(path);
    EXPECT_FALSE(pc::script::load(m, (std::string("@") + path).c_str(), error));
    EXPECT_FALSE(pc::script::load(m, "Enter Nonsense", error));
    EXPECT_FALSE(m.scriptLoaded);
    EXPECT_FALSE(pc::script::load(m, std::string(70000, 'a').c_str(), error));
}
