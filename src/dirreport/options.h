// The command line: options found by substring search in one option text,
// and the file masks expanded to full paths.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/pstring.h"

namespace dirreport {

using Mask = pc::PString<80>;
using OptionText = pc::String255;

struct Options {
    bool recurseAll = false;
    bool perDirReport = false;
    bool totalDirReport = false;
    bool wideListing = false;
    bool help = false;
    bool noFiles = false;            // "/ND"
    bool pauseOnFullScreen = false;
    uint32_t clusterSize = 0;        // 0: no disk-type option, the drive's own
};

constexpr int MAX_MASKS = 15;

struct MaskSet {
    Mask masks[MAX_MASKS];
    int count = 0;
};

// How masks learn about the disk: full-path expansion and whether a path
// names an existing directory.
struct PathOps {
    void* ctx = nullptr;
    bool (*fullPath)(void* ctx, const char* path, std::string& full) = nullptr;
    bool (*isDirectory)(void* ctx, const char* path) = nullptr;
};

// Every argument upper-cased; a non-option argument followed by a space.
OptionText buildOptionText(std::span<const std::string_view> args);
// Removes every occurrence of opt from text; true when there was one.
bool takeOption(OptionText& text, std::string_view opt);
// Searches the options in their fixed order, each removed once found, so
// "/AD" reads as "/A" and "/HD" never asks for help.
Options parseOptions(OptionText text);

// Whether an argument is only switches of the option table ("/A", "/nd/P"),
// so that it is never taken for a host path from the root.
bool isSwitchArgument(std::string_view arg);

// The masks of the arguments (at most 15), or the current directory's
// "*.*" when none was given.
MaskSet collectMasks(std::span<const std::string_view> args, const PathOps& ops);
// The "Size report for " text: masks joined by ", ", a "\*.*" mask shown
// as its directory.
pc::String255 buildMaskList(const MaskSet& set);

// a to z turned into A to Z, nothing else changed.
void upperInPlace(char* s, unsigned n);

}  // namespace dirreport
