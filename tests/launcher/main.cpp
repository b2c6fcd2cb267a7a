// The test program is also the stand-in programs that the launcher's
// scenario tests run: started as "qrx" it plays a shell that writes the
// GO1.BAT files a fixture asks for, started as CRASH.EXE it is killed.
#include <gtest/gtest.h>

#include "fake_programs.h"

int main(int argc, char** argv) {
    int code = 0;
    if (launchertest::runAsFakeProgram(argc, argv, code)) return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
