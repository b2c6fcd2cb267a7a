// Host paths a Linux shell hands a program (vexum a.txt in.txt), taken to
// the DOS names find shows: a link the shell named is the entry DOS lists
// under its own name (a link to a file counts as a file of its own), not
// the file it leads to, which would be counted twice and the link never.
#include "dos_fixture.h"

using namespace pc::dos;

namespace {

TEST(AuditHostPaths, ALinkNamedIsTheEntryOfItsOwnName) {
    dostest::Tree t;
    for (const char* d : {"drive", "drive/SUB", "outside"}) t.dir(d);
    t.file("drive/A.TXT", "a");
    t.file("drive/SUB/B.TXT", "b");
    t.file("outside/S.TXT", "secret");
    t.link("A.TXT", "drive/IN.TXT");
    t.link("SUB", "drive/ALSO");
    t.link("../outside/S.TXT", "drive/OUT.TXT");
    t.link("drive", "rootlink");
    t.link(t.path("drive/A.TXT"), "outside/TOA.TXT");
    ASSERT_TRUE(configure(("C=" + t.path("drive")).c_str(), "C:\\"));
    const struct {
        const char* host;
        const char* dos;
    } cases[] = {
        {"drive/A.TXT", "C:\\A.TXT"},
        {"drive/IN.TXT", "C:\\IN.TXT"},           // the link, by its own name
        {"drive/ALSO", "C:\\ALSO"},               // a folder link, the same
        {"drive/ALSO/B.TXT", "C:\\SUB\\B.TXT"},   // folders on the way: where they lead
        {"drive/./IN.TXT", "C:\\IN.TXT"},
        {"drive/SUB/../IN.TXT", "C:\\IN.TXT"},
        {"drive/OUT.TXT", ""},                    // leads off the drive: not there for DOS
        {"outside/S.TXT", ""},
        {"outside/TOA.TXT", "C:\\A.TXT"},         // a link off the drive to a file on it
        {"rootlink", "C:\\"},                     // the drive itself through a link
        {"drive/SUB/", "C:\\SUB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(dosPathOfHost(t.path(c.host).c_str()), c.dos);
    }
}

}  // namespace
