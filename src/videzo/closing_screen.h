// The closing screen of the magazine, composed as 80 x 25 text cells
// (character in the low byte, attribute in the high byte).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace videzo {

constexpr int ROWS = 25, COLUMNS = 80;
using Screen = std::array<uint16_t, ROWS * COLUMNS>;

// What the issue's status file says about the issue; empty when there is none.
struct IssueInfo {
    std::string issueLine;   // "Issue 12  ·  The Craft Issue  ·  Autumn 1993"
    std::string publisher;
};

// Reads STATUS.QRY of the current directory (code page 437 text).
IssueInfo readIssueInfo();
// The screen; mono picks attributes a monochrome adapter shows.
Screen composeClosingScreen(const IssueInfo& info, bool mono);

}  // namespace videzo
