// Whether qrx finds a mouse: the driver test and the K switch, seen from
// the quit box it draws (buttons with a mouse, " (Y/N)" without).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

using testsupport::dosLines;

}  // namespace

TEST(MouseDetection, DriverAndSwitch) {
    testsupport::TempDir issue, dumps;
    writeFile(issue / "MENU.QRY", dosLines({"menu", "header", "1E:Welcome,WELCOME.TXT,"}));
    writeFile(issue / "CONTENTS.QRY", dosLines({"contents", "Welcome", "Hello.", ""}));
    writeFile(issue / "WELCOME.TXT", dosLines({"Welcome", "Hello."}));
    struct Case { const char* mouse; std::vector<std::string> args; bool buttons; };
    const Case cases[] = {
        {"on", {}, true},
        {"off", {}, false},
        {"iret", {}, false},        // a vector that points at an IRET is no driver
        {"on", {"/k"}, false},
        {"on", {"/CMEK"}, false},
        {"on", {"k"}, true},        // no leading slash: not the switch
    };
    for (const Case& c : cases) {
        std::string label = std::string(c.mouse) + (c.args.empty() ? "" : " " + c.args[0]);
        writeFile(issue / "STATUS.QRY", dosLines({"Status file for ZENTROVA PUBLISHING", "P", "5", "Spring", "1", "1",
                                              "0", "0", "May 1993"}));
        auto r = testsupport::runProgram(
            "qrx", c.args,
            {{"PELLAVON_DRIVES", "A=" + issue.path}, {"PELLAVON_CWD", "A:\\"}, {"PELLAVON_MOUSE", c.mouse},
             {"PELLAVON_MACHINE", "cga"},   // the quit box read as text
             {"PELLAVON_KEYS", "wait:2 Esc wait:2 dump:quit Y"}, {"PELLAVON_DUMP", dumps.path}});
        EXPECT_EQ(r.exitCode, 0) << label << r.err;
        std::string screen = readFile(dumps / "quit.txt");
        EXPECT_EQ(screen.find("Are you sure? (Y/N)") == std::string::npos, c.buttons) << label;
        EXPECT_EQ(screen.find("Yes") != std::string::npos, c.buttons) << label;
        EXPECT_EQ(readFile(issue / "GO1.BAT"), "VIDEZO\r\n") << label;
    }
}
