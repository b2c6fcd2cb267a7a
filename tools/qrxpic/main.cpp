// qrxpic: packs PNG pictures into a .QRX picture library, lists one, and
// unpacks one back to PNG files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library.h"
#include "pc/host_options.h"
#include "pc/memory.h"

namespace {

const char* USAGE =
    "Usage: qrxpic list LIB.QRX\n"
    "       qrxpic unpack [--raw] LIB.QRX DIR\n"
    "       qrxpic pack LIB.QRX NAME=IMAGE.png[,IMAGE.png...] ...\n"
    "       qrxpic --help | --version\n"
    "\n"
    "list    a line per group: index, name, images, unpacked size, the 8\n"
    "        palette bytes and the CRC-16 of the unpacked data\n"
    "unpack  every image as DIR/<group>-<image>.png (masked images with\n"
    "        transparency); with --raw each group's unpacked bytes as\n"
    "        DIR/<group>.bin\n"
    "pack    one argument per group, in order; an indexed PNG's indices 0-15\n"
    "        are taken as they stand, an RGB one is matched to the group's\n"
    "        colours; transparent pixels make a masked image\n";

// Returns 1 so that a caller can report and leave in one statement. Status 1 means the work
// failed; main returns 2 for a command line it cannot use.
int fail(const std::string& message) {
    std::fprintf(stderr, "qrxpic: %s\n", message.c_str());
    return 1;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // The stream buffer iterators take every byte as it is, where formatted reading would skip
    // white space.
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(f);
}

// Both list and unpack read through here. The path is put before the reader's message, so the
// caller can hand error straight to fail.
bool loadLibrary(const std::string& path, std::vector<qrxpic::ReadGroup>& groups,
                 std::string& error) {
    std::vector<uint8_t> file;
    if (!readFile(path, file)) {
        error = "cannot read " + path;
        return false;
    }
    if (!qrxpic::readLibrary(file, groups, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int list(const std::string& path) {
    std::vector<qrxpic::ReadGroup> groups;
    std::string error;
    if (!loadLibrary(path, groups, error)) return fail(error);
    // Groups are numbered from 1, and unpack uses the same numbers in its file names.
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto& g = groups[i];
        std::printf("%3zu  %-23s  %5u %-6s  %8u bytes  palette", i + 1, g.name.c_str(), unsigned(g.imageCount),
                    g.imageCount == 1 ? "image" : "images", unsigned(g.unpackedSize));
        for (uint8_t p : g.palette) std::printf(" %02X", p);
        std::printf("  crc %04X\n", unsigned(g.crc));
    }
    return 0;
}

// Files are named by number, not by group name, so groups of the same name do not overwrite each
// other: the second image of the first group is DIR/1-2.png. The first failure ends the run, and
// files written before it stay.
int unpack(const std::string& path, const std::string& dir, bool raw) {
    std::vector<qrxpic::ReadGroup> groups;
    std::string error;
    if (!loadLibrary(path, groups, error)) return fail(error);
    std::error_code ec;
    // A folder that already exists is no error. One that cannot be made is noticed when the first
    // file is written.
    std::filesystem::create_directories(dir, ec);
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const auto& g = groups[gi];
        std::string base = dir + "/" + std::to_string(gi + 1);
        // Raw output goes around imagePixels, so a group can be written even when its images do
        // not fit their data.
        if (raw) {
            if (!writeFile(base + ".bin", g.data)) return fail("cannot write " + base + ".bin");
            continue;
        }
        // 16 colours: the group's 0-7, the fixed 8-15; 16 is transparent.
        std::vector<uint8_t> rgb(17 * 3, 0);
        // Colour 9, for example, takes FIXED_COLOURS[1] and fills bytes 27 to 29. Entry 16 keeps
        // the black it was filled with.
        for (int c = 0; c < 16; ++c)
            qrxpic::codeToRgb(c < 8 ? g.palette[c] : qrxpic::FIXED_COLOURS[c - 8], &rgb[3 * c]);
        for (size_t k = 0; k < g.imageOffsets.size(); ++k) {
            uint32_t w = 0, h = 0;
            bool masked = false;
            std::vector<uint8_t> px;
            if (!qrxpic::imagePixels(g, k, w, h, px, masked))
                return fail(path + ": image " + std::to_string(k + 1) + " of group " +
                            std::to_string(gi + 1) + " does not fit its data or is too large");
            // PNG allows no zero width or height, so an empty image is noted and passed over. The
            // other images keep their numbers, and the exit status stays 0.
            if (w == 0 || h == 0) {
                std::fprintf(stderr, "qrxpic: image %zu-%zu is empty; no file written\n", gi + 1, k + 1);
                continue;
            }
            // A masked image gets 17 entries (51 bytes), because its pixels may hold index 16; a
            // plain one gets 16 (48 bytes).
            std::vector<uint8_t> palette(rgb.begin(), rgb.begin() + (masked ? 17 : 16) * 3);
            std::vector<uint8_t> alpha;
            if (masked) {
                // Entries 0 to 15 are opaque and only 16 is clear. For a plain image alpha stays
                // empty, which the writer takes as all opaque.
                alpha.assign(17, 255);
                alpha[16] = 0;
            }
            std::string out = base + "-" + std::to_string(k + 1) + ".png";
            if (!qrxpic::writeIndexedPng(out, w, h, px, palette, alpha, error)) return fail(error);
        }
    }
    return 0;
}

// The library is written only after every group has been built, so a bad argument or picture
// leaves an existing file as it was.
int pack(const std::string& path, const std::vector<std::string>& args) {
    std::vector<qrxpic::Group> groups;
    for (const std::string& a : args) {
        // The first equals sign parts name from files, so a file path may contain one but a group
        // name cannot.
        size_t eq = a.find('=');
        if (eq == std::string::npos) return fail("\"" + a + "\" is not NAME=IMAGE.png[,IMAGE.png...]");
        std::vector<std::string> files;
        std::string rest = a.substr(eq + 1);
        size_t from = 0;
        // Empty parts are skipped, so a doubled or trailing comma does no harm. For "a.png,b.png"
        // from goes 0, 6, 12, and 12 is past the size of 11, which ends the loop.
        while (from < rest.size()) {
            size_t comma = rest.find(',', from);
            if (comma == std::string::npos) comma = rest.size();
            if (comma > from) files.push_back(rest.substr(from, comma - from));
            from = comma + 1;
        }
        qrxpic::Group g;
        std::string error;
        if (!qrxpic::groupFromPngs(a.substr(0, eq), files, g, error)) return fail(error);
        groups.push_back(std::move(g));
    }
    if (groups.size() > 0xFFFF) return fail("more than 65535 groups");
    if (!writeFile(path, qrxpic::buildLibrary(groups))) return fail("cannot write " + path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The shell's reader draws its blocks from the virtual PC's memory; a
    // tool is not held to a DOS machine's, but a damaged size must not
    // take the host's.
    pc::memory::configure("536870912");
    pc::answerHostOptions(argc, argv, {"qrxpic", USAGE});
    std::vector<std::string> a(argv + 1, argv + argc);
    // Help that was asked for goes to standard output with status 0; a call without arguments gets
    // it on standard error with status 2.
    if (a.empty() || a[0] == "--help" || a[0] == "-h") {
        std::fputs(USAGE, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }

    if (a[0] == "list" && a.size() == 2) return list(a[1]);
    if (a[0] == "unpack") {
        bool raw = false;
        std::vector<std::string> rest;
        // The switch may stand anywhere after the command, before or after the two paths.
        for (size_t i = 1; i < a.size(); ++i) {
            if (a[i] == "--raw") raw = true;
            else rest.push_back(a[i]);
        }
        if (rest.size() == 2) return unpack(rest[0], rest[1], raw);
    }
    // With no group arguments this still runs and writes a library of no groups.
    if (a[0] == "pack" && a.size() >= 2) return pack(a[1], std::vector<std::string>(a.begin() + 2, a.end()));
    // Unknown commands and wrong argument counts all fall through to here.
    std::fputs(USAGE, stderr);
    return 2;
}
