// Whole games and score screens run in-process, with a stand-in player fed
// from the tick hook: it types the letter the row waits for, or keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/graphics.h"
#include "game/play.h"
#include "game/scores.h"
#include "game/screens.h"
#include "game/sprites.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "support/run.h"

using namespace glyfall;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// One step of the player: true once it has done its part.
using Step = std::function<bool()>;
// Only the front step is tried; one that returns false stays there and is tried again on a later
// tick.
std::deque<Step> gSteps;
// Hook calls in a row that found the key buffer empty and finished no step; a finished step sets
// it back to 0.
uint32_t gIdle = 0;

// Does nothing while a key is still unread, so the next step runs after the game has taken the
// last one. With the queue empty it goes on counting, so a game left to itself must also end
// within 20000 such calls.
void playerHook() {
    if (!pc::bios::keyBufferEmpty()) return;
    if (!gSteps.empty() && gSteps.front()()) {
        gSteps.pop_front();
        gIdle = 0;
        return;
    }
    // A run that waits for a key nobody will press has failed.
    if (++gIdle > 20000) {
        std::fprintf(stderr, "the game waits for a key the test never gives\n");
        // Leaves from inside the game's own wait, which would not return. The whole process ends
        // with status 3, so the tests after this one do not run either.
        std::_Exit(3);
    }
}

uint16_t wordOf(char c) {
    uint8_t scan = 0, mods = 0;
    pc::keys::charKey(uint8_t(c), scan, mods);
    return pc::keys::wordFor(scan, mods, uint8_t(c));
}

// The step is done when keyStuff returns true; otherwise the same key is offered again on a later
// tick.
Step key(uint16_t word) {
    return [word] { return pc::bios::keyStuff(word); };
}
Step ch(char c) { return key(wordOf(c)); }
// BIOS key words: scan code in the high byte, character in the low one. Enter is scan 0x1C with
// character 0x0D; F10 has no character, so its low byte is 0.
constexpr uint16_t ENTER = 0x1C0D, F10 = 0x4400, BACKSPACE = 0x0E08;

// The phase alone is not enough: a key left at the ring's read slot would be taken before one
// typed now.
bool waiting() {
    const PlayState& s = playState();
    return s.phase == Phase::Waiting && s.ring.key[s.ring.readSlot] == 0;
}
// The letter the row waits for.
Step hit() {
    // The letter is looked up when the step runs, not when it is queued, so several hit() steps in
    // a row each follow the row as it moves on.
    return [] { return waiting() && pc::bios::keyStuff(wordOf(playState().letters[playState().current])); };
}
// Any other letter.
Step miss() {
    return [] {
        char want = playState().letters[playState().current];
        return waiting() && pc::bios::keyStuff(wordOf(want == 'A' ? 'B' : 'A'));
    };
}
// While cond is false, then is not called and the step keeps its place, holding back those behind
// it.
Step when(std::function<bool()> cond, Step then) {
    return [cond, then] { return cond() && then(); };
}

// One 22-byte record: name length, 19 bytes for the name padded with zeros, then the score as 16
// bits, low byte first. A score of -3 ends in FD FF. The name must be at most 19 characters, or
// the score overwrites its end.
std::string entry(const std::string& name, int16_t score) {
    std::string e(22, '\0');
    e[0] = char(name.size());
    std::memcpy(&e[1], name.data(), name.size());
    e[20] = char(uint16_t(score) & 0xFF);
    e[21] = char(uint16_t(score) >> 8);
    return e;
}
// 22 zero bytes, expected after the last player in a saved table of fewer than ten.
const std::string BLANK = entry("", 0);

// A full table of 220 bytes with scores 100, 90 and so on down to 10, and so no blank entry after
// it.
std::string tenNames() {
    std::string s;
    for (int i = 0; i < 10; ++i) s += entry("PLAYER" + std::to_string(i), int16_t(100 - 10 * i));
    return s;
}

class ScoreFlow : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        pc::bootHeadless(pc::MachineKind::Vga);
        start(("C=" + dir.path).c_str());
    }
    // Also called by a test that needs other drives. It empties the queue, so steps must be added
    // after it.
    void start(const char* drives) {
        ASSERT_TRUE(pc::dos::configure(drives, "C:\\"));
        publishSprites();
        gfx::initGraph(ega() ? gfx::Driver::Ega : gfx::Driver::Cga);
        gSteps.clear();
        gIdle = 0;
        pc::setTickHook(playerHook);
    }
    // Steps can hold references to locals of a test body that has already returned, so the hook
    // goes first and then the steps.
    void TearDown() override {
        pc::setTickHook(nullptr);
        gSteps.clear();
    }
    bool ega() const { return GetParam(); }
    std::string hgh() const { return readFile(dir / "GLYFALL.HGH"); }
    void type(const std::string& name) {
        for (char c : name) gSteps.push_back(ch(c));
    }
    TempDir dir;
};

}  // namespace

TEST_P(ScoreFlow, FirstGameScoresAndTheNameIsKept) {
    for (int i = 0; i < 3; ++i) gSteps.push_back(hit());
    // Three hits at 10 points each made the 30; the tenth miss ends the game.
    for (int i = 0; i < 10; ++i) gSteps.push_back(miss());
    GameResult r = playGame(ega());
    EXPECT_EQ(r.score, 30);
    EXPECT_FALSE(r.quitFlag);
    EXPECT_EQ(playState().misses, 10);
    gSteps.push_back(key(ENTER));   // the congratulations
    type("ab");
    gSteps.push_back(key(ENTER));
    scoreScreens(r.score, ega());
    EXPECT_EQ(hgh(), entry("AB", 30) + BLANK) << "44 bytes: the player and a blank entry";
    EXPECT_TRUE(gSteps.empty());
}

TEST_P(ScoreFlow, ScoresGoBelowEqualOnesAndTheTenthFallsOut) {
    writeFile(dir / "GLYFALL.HGH", entry("ANN", 50) + BLANK);
    gSteps = {key(ENTER), ch('b'), key(ENTER)};
    scoreScreens(50, ega());
    EXPECT_EQ(hgh(), entry("ANN", 50) + entry("B", 50) + BLANK);

    writeFile(dir / "GLYFALL.HGH", tenNames());
    gSteps = {key(ENTER)};   // the table: a score equal to the tenth earns nothing
    scoreScreens(10, ega());
    EXPECT_EQ(hgh(), tenNames());

    gSteps = {key(ENTER), ch('n'), key(ENTER)};
    // 11 beats the tenth score, 10, but not the ninth, 20, so the new entry takes the last place
    // and PLAYER9 drops out.
    scoreScreens(11, ega());
    std::string want = tenNames().substr(0, 9 * 22) + entry("N", 11);
    EXPECT_EQ(hgh(), want);
}

TEST_P(ScoreFlow, ScoreZeroShowsTheTableUntilEnter) {
    // A damaged table whose last score is negative gives a game of 0 no
    // place either: no score is below 0.
    for (const std::string& table : {tenNames(), entry("ANNA", 50) + entry("BO", -3),
                                     entry("ANNA", 50) + entry("BO", int16_t(-32768)) + BLANK}) {
        writeFile(dir / "GLYFALL.HGH", table);
        gSteps = {key(F10), key(ENTER)};   // F10 is not offered; no congratulations, no name
        scoreScreens(0, ega());
        EXPECT_TRUE(gSteps.empty());
        // An F10 that cleared the table here would show up as a changed file.
        EXPECT_EQ(hgh(), table);
    }
}

TEST_P(ScoreFlow, F10OnTheTableClearsAndAsksForTheName) {
    writeFile(dir / "GLYFALL.HGH", tenNames());
    gSteps = {key(F10), ch('x'), key(ENTER)};
    // 5 is below the tenth score, 10, so the table comes up first, with no congratulations to
    // close. Once cleared, it has room for any score above 0.
    scoreScreens(5, ega());
    EXPECT_EQ(hgh(), entry("X", 5) + BLANK);
}

TEST_P(ScoreFlow, F10DuringTheNameClearsAndAsksAgain) {
    writeFile(dir / "GLYFALL.HGH", entry("OLD", 90) + BLANK);
    gSteps = {key(ENTER), ch('a'), ch('b'), key(F10),
              // an empty name cannot lose a letter; the 20th is refused
              key(BACKSPACE)};
    type(std::string(20, 'q'));
    // 19 letters were kept; this leaves 18 and the R makes 19 again, the most an entry holds.
    gSteps.push_back(key(BACKSPACE));
    gSteps.push_back(ch('r'));
    gSteps.push_back(key(ENTER));
    scoreScreens(40, ega());
    EXPECT_EQ(hgh(), entry(std::string(18, 'Q') + "R", 40) + BLANK);
}

TEST_P(ScoreFlow, ReadOnlyFileGivesTheErrorBoxAndKeepsTheTable) {
    const std::string path = dir / "GLYFALL.HGH";
    writeFile(path, entry("KEPT", 100) + BLANK);
    ::chmod(path.c_str(), 0444);
    bool boxSeen = false;
    // The step captures locals by reference, which is sound because scoreScreens returns before
    // they go out of scope.
    gSteps = {[&] {
                  // The box's fill where the table would otherwise be.
                  boxSeen = ega() ? gfx::getPixel(300, 160) == 3 : gfx::getPixel(150, 100) == 3;
                  ::chmod(path.c_str(), 0644);
                  // The file can be written again before Enter closes the box, so the next try
                  // succeeds and the following Enter is for the congratulations.
                  return pc::bios::keyStuff(ENTER);
              },
              key(ENTER), ch('z'), key(ENTER)};
    scoreScreens(60, ega());
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(hgh(), entry("KEPT", 100) + entry("Z", 60) + BLANK);
}

TEST_P(ScoreFlow, FullDiskGivesTheErrorBoxUntilThereIsRoom) {
    start(("C=" + dir.path + ",media=360k").c_str());
    writeFile(dir / "GLYFALL.HGH", entry("KEPT", 100) + BLANK);
    pc::dos::DriveInfo info;
    // Drive 3 is C, as DOS counts from 1 for A.
    ASSERT_EQ(pc::dos::driveInfo(3, info), 0);
    pc::dos::Handle h;
    ASSERT_EQ(pc::dos::create("FILLER.DAT", 0, h), 0);
    // Leaves about 1 KB free. The result of the write is not looked at; the second driveInfo call
    // below shows whether the disk really filled up.
    std::string bytes(size_t(info.freeBytes - 1024), 'f');
    uint32_t written = 0;
    pc::dos::write(h, bytes.data(), uint32_t(bytes.size()), written);
    pc::dos::close(h);
    ASSERT_EQ(pc::dos::driveInfo(3, info), 0);
    ASSERT_LT(info.freeBytes, 2048u);
    int boxes = 0;
    gSteps = {[&] {
                  ++boxes;
                  return pc::bios::keyStuff(ENTER);   // still full: the box again
              },
              [&] {
                  ++boxes;
                  // Room is made before the key goes in, so the try that follows this Enter can
                  // save.
                  pc::dos::removeFile("FILLER.DAT");
                  return pc::bios::keyStuff(ENTER);
              },
              key(ENTER), ch('z'), key(ENTER)};
    scoreScreens(60, ega());
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(hgh(), entry("KEPT", 100) + entry("Z", 60) + BLANK);
}

TEST_P(ScoreFlow, QuitQuestionAnsweredYesEndsTheGameWithItsScore) {
    // Esc waits until the row is ready again, after the hit has been scored.
    gSteps = {hit(), when(waiting, key(0x011B)), key(0x1579)};   // Esc, then y
    GameResult r = playGame(ega());
    EXPECT_TRUE(r.quitFlag);
    EXPECT_EQ(r.score, 10);
    EXPECT_EQ(playState().misses, 0);
}

TEST_P(ScoreFlow, EveryWayOfMissingCostsOne) {
    // A wrong letter, F1 (closed with Esc) and a declined quit question.
    gSteps = {miss(), when(waiting, key(0x3B00)), key(0x011B), when(waiting, key(0x011B)), ch('n'),
              when(waiting, key(0x011B)), key(0x011B)};
    // The wrong letter, F1 and two declined quit questions (n, then Esc) make 4 misses; these six
    // bring them to 10.
    for (int i = 0; i < 6; ++i) gSteps.push_back(miss());
    GameResult r = playGame(ega());
    EXPECT_FALSE(r.quitFlag);
    EXPECT_EQ(playState().misses, 10);
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(gSteps.empty());
    // The index of the current letter starts at 1 and moves on with a hit.
    EXPECT_EQ(playState().current, 1) << "no letter was hit";
}

// The help window and the quit box keep the screen under them; with too
// little memory for that, the play screen is drawn again when they close,
// so neither stays on the screen with play going on under it.
TEST_P(ScoreFlow, HelpWindowAndQuitBoxLeaveThePlayScreenWhateverTheMemory) {
    // Both corners belong to the box, so the loops below run up to and including x2 and y2.
    struct Box { int x1, y1, x2, y2; };
    // The lower part of each (clear of the falling row), and where its
    // indicator goes on the bottom band.
    const Box help = ega() ? Box{175, 160, 465, 255} : Box{17, 100, 308, 165};
    const Box quit = ega() ? Box{190, 156, 412, 178} : Box{40, 79, 264, 103};
    const Box helpMark = ega() ? Box{17, 321, 110, 341} : Box{6, 182, 60, 192};
    const Box quitMark = ega() ? Box{527, 319, 626, 344} : Box{258, 181, 316, 195};
    auto lit = [](const Box& b) {
        int n = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) n += gfx::getPixel(x, y) != 0;
        return n;
    };
    // Must walk the pixels in the same order as grab, row by row, since the two lists are compared
    // item by item.
    auto same = [](const std::vector<uint8_t>& a, const Box& b) {
        std::vector<uint8_t> now;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) now.push_back(gfx::getPixel(x, y));
        return now == a;
    };
    auto grab = [](const Box& b) {
        std::vector<uint8_t> v;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) v.push_back(gfx::getPixel(x, y));
        return v;
    };
    for (const char* memory : {"1000", "20000", ""}) {
        SCOPED_TRACE(*memory ? memory : "default");
        pc::memory::configure(memory);
        std::vector<uint8_t> helpBand, quitBand;
        // Starting values that fail the checks below if a step never runs: 0 is not above 1000 and
        // -1 is not 0.
        int helpShown = 0, helpAfter = -1, quitShown = 0, quitAfter = -1;
        bool helpBandBack = false, quitBandBack = false;
        gSteps = {when(waiting, [&] {
                      helpBand = grab(helpMark);
                      quitBand = grab(quitMark);
                      return pc::bios::keyStuff(0x3B00);   // F1
                  }),
                  [&] {
                      helpShown = lit(help);
                      return pc::bios::keyStuff(0x011B);
                  },
                  when(waiting, [&] {
                      helpAfter = lit(help);
                      helpBandBack = same(helpBand, helpMark);
                      return pc::bios::keyStuff(0x011B);   // the quit box
                  }),
                  [&] {
                      quitShown = lit(quit);
                      return pc::bios::keyStuff(wordOf('n'));
                  },
                  when(waiting, [&] {
                      quitAfter = lit(quit);
                      quitBandBack = same(quitBand, quitMark);
                      return pc::bios::keyStuff(0x011B);
                  }),
                  ch('y')};
        GameResult r = playGame(ega());
        EXPECT_TRUE(r.quitFlag);
        EXPECT_TRUE(gSteps.empty());
        EXPECT_GT(helpShown, 1000);
        EXPECT_EQ(helpAfter, 0);
        EXPECT_TRUE(helpBandBack);
        EXPECT_GT(quitShown, 1000);
        EXPECT_EQ(quitAfter, 0);
        EXPECT_TRUE(quitBandBack);
        // The help window and the declined question cost one each; the quit answered with y costs
        // nothing.
        EXPECT_EQ(playState().misses, 2);
    }
    pc::memory::configure(nullptr);
}

TEST_P(ScoreFlow, KeysTypedAheadFireAfterAHitAndGoWithAMiss) {
    // Two right letters at once: the second waits in the ring and fires
    // after the first explosion.
    auto twoAtOnce = [](bool rightFirst) {
        return [rightFirst] {
            if (!waiting()) return false;
            const PlayState& s = playState();
            char now = s.letters[s.current], next = s.letters[s.current + 1];
            // Must differ from both letters: A unless one of them is A, then B, or C if the other
            // is B. For A and B it is C; for D and A it is B.
            char wrong = now == 'A' || next == 'A' ? (now == 'B' || next == 'B' ? 'C' : 'B') : 'A';
            // Both keys go in during one call, because the hook would hold the second back until
            // the first was read.
            pc::bios::keyStuff(wordOf(rightFirst ? now : wrong));
            return pc::bios::keyStuff(wordOf(rightFirst ? next : now));
        };
    };
    gSteps = {twoAtOnce(true), when(waiting, [] { return true; }), twoAtOnce(false)};
    // The wrong letter of the second pair was the first miss, so nine more end the game. Had the
    // right letter behind it survived, the score would be 30.
    for (int i = 0; i < 9; ++i) gSteps.push_back(miss());
    GameResult r = playGame(ega());
    EXPECT_EQ(r.score, 20) << "the letter typed ahead was a hit; the one after a miss was thrown away";
    EXPECT_EQ(playState().current, 3);
    EXPECT_EQ(playState().misses, 10);
}

TEST_P(ScoreFlow, LettersReachingTheBottomEndTheGame) {
    GameResult r = playGame(ega());   // nobody types
    EXPECT_FALSE(r.quitFlag);
    // The other way for a game to end: the row comes down to bottomY with no miss counted.
    EXPECT_EQ(playState().misses, 0);
    EXPECT_GE(playState().rowY, playConfig(ega()).bottomY);
}

// Runs each test above twice, false for CGA and true for EGA, and names the runs after the
// adapter.
INSTANTIATE_TEST_SUITE_P(Game, ScoreFlow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ega" : "Cga"; });
