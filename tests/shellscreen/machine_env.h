// One booted virtual PC for the tests of this program (a process boots
// once): drive A is a two-disk 360 KB set, B a 360 KB disk to fill up, C a
// plain directory that is the current one. The shell is started on it as
// qrx starts it, and put back to its start values before each test.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "support/run.h"
#include "support/shell_machine.h"

namespace shelltest {

struct Drives {
    testsupport::TempDir a1, a2, b, c;
};
Drives& drives();
void bootOnce();

using testsupport::onEachTick;
using testsupport::typeKeys;
// Left button down or up at a text cell.
void setMouse(int column, int row, bool down);

// Start each test with an empty queue, no boxes, a clean screen and an idle
// script counter.
struct MachineTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
};

}  // namespace shelltest
