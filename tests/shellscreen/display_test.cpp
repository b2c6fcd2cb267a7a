#include <gtest/gtest.h>

#include <vector>

#include "shell/screen/display.h"

using namespace qrx::screen;

namespace {

DisplayProbe vga() {
    DisplayProbe p;
    p.combinationSupported = true;
    p.activeDisplayCode = 0x08;
    p.egaBios = true;
    p.egaMemoryCode = 3;
    p.freeMemory = 500000;
    return p;
}
DisplayProbe ega(uint8_t memoryCode) {
    DisplayProbe p = vga();
    p.combinationSupported = false;
    p.activeDisplayCode = 0;
    p.egaMemoryCode = memoryCode;
    return p;
}
DisplayProbe mcga() {
    DisplayProbe p;
    p.combinationSupported = true;
    p.activeDisplayCode = 0x0C;
    p.freeMemory = 500000;
    return p;
}
DisplayProbe cga() {
    DisplayProbe p;
    p.freeMemory = 500000;
    return p;
}
DisplayProbe mono() {
    DisplayProbe p;
    p.biosModeByte = 7;
    p.freeMemory = 500000;
    return p;
}
DisplayProbe lowMemory(DisplayProbe p) {
    p.freeMemory = GRAPHICS_MEMORY_NEEDED - 1;
    return p;
}

}  // namespace

TEST(Display, ClassesAndSwitches) {
    struct Case {
        const char* name;
        DisplayProbe probe;
        std::vector<const char*> params;
        uint8_t wantClass;
        bool wantMono;
    };
    const Case cases[] = {
        {"vga", vga(), {}, ADAPTER_VGA, false},
        {"ega 256k", ega(3), {}, ADAPTER_EGA, false},
        {"ega 64k drops to text", ega(0), {}, ADAPTER_CGA, false},
        {"mcga", mcga(), {}, ADAPTER_MCGA, false},
        {"cga", cga(), {}, ADAPTER_CGA, false},
        {"mono", mono(), {}, ADAPTER_MONO, true},
        {"low memory", lowMemory(vga()), {}, ADAPTER_CGA, false},
        {"low memory on mono keeps mono", lowMemory(mono()), {}, ADAPTER_MONO, true},
        {"/E overrides low memory", lowMemory(vga()), {"/E"}, ADAPTER_EGA, false},
        {"/V gives 4 not 5", cga(), {"/V"}, ADAPTER_EGA, false},
        {"/cm lower case", ega(3), {"/cm"}, ADAPTER_CGA, true},
        {"/C on mono ignored", mono(), {"/C"}, ADAPTER_MONO, true},
        {"/M", vga(), {"/M"}, ADAPTER_VGA, true},
        {"/H on colour", vga(), {"/H"}, ADAPTER_MONO, false},
        {"no leading slash", vga(), {"x/C"}, ADAPTER_VGA, false},
        {"past the 20th character", vga(), {"/KKKKKKKKKKKKKKKKKKKC"}, ADAPTER_VGA, false},
        {"within 20 characters", vga(), {"/KKKKKKKKKKKKKKKKK/C"}, ADAPTER_CGA, false},
        {"later switches win", vga(), {"/C", "/E"}, ADAPTER_EGA, false},
        {"empty parameter", vga(), {""}, ADAPTER_VGA, false},
    };
    for (const Case& c : cases) {
        std::vector<pc::String255> params(c.params.begin(), c.params.end());
        DisplayState d;
        classifyDisplay(d, c.probe, params.data(), int(params.size()));
        EXPECT_EQ(d.adapterClass, c.wantClass) << c.name;
        EXPECT_EQ(d.monoAttributes, c.wantMono) << c.name;
    }
}

TEST(Display, ModeTableLooksUpFiveAsFour) {
    ASSERT_NE(graphicsModeInfo(5), nullptr);
    EXPECT_EQ(graphicsModeInfo(5)->mode, 4);
    EXPECT_EQ(graphicsModeInfo(0x10)->yMax, 349);
    EXPECT_EQ(graphicsModeInfo(0x10)->segment, 0xA000);
    EXPECT_EQ(graphicsModeInfo(3), nullptr);
    EXPECT_EQ(graphicsModeInfo(7), nullptr);
}
