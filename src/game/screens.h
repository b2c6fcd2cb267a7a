// The screens around a game: the title cycle, the help window, the
// game-over picture and the score screens.
#pragma once
#include <cstdint>
#include <string>

namespace glyfall {

// Runs until a game is to start; ESC on the title ends the program.
void titleCycle(bool egaMode);
// The two-page help window over the play screen; returns on ESC.
// False when the screen under the window could not be kept (memory too
// short): the caller draws its screen again.
bool helpWindow(bool egaMode);
// The letters on the ground after a lost game; returns after a key or a
// few seconds.
void gameOverPicture(bool egaMode);
// The top-ten table after a game, with the name entry for a place.
void scoreScreens(int16_t score, bool egaMode);

struct ScoreEntry;
// A row of a score list: the name at x, the score right-aligned in five
// characters at x + 150.
void drawScoreRow(int x, int y, const ScoreEntry& e);

// The box of a disk that cannot take the score file; ENTER or, for the
// title's score display, any key closes it.
void scoreErrorBox(bool egaMode, bool anyKey);

struct NameResult {
    std::string name;
    bool f10 = false;
};
NameResult enterName(int x, int y, bool egaMode);

// Closes the graphics mode and ends the program.
[[noreturn]] void leaveGame();

}  // namespace glyfall
