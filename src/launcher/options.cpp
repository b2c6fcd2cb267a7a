#include "launcher/options.h"

#include "pc/cp437.h"

namespace launcher {

std::string usage(const std::string& dataDir, const std::string& printer, const std::string& documentsDir) {
    const std::string documents = documentsDir.empty() ? "$XDG_DOCUMENTS_DIR/Pellavon" : documentsDir;
    const std::string data = dataDir.empty() ? "$XDG_DATA_HOME/pellavon" : dataDir;
    const std::string lpt1 = printer.empty() ? data + "/lpt1.prn" : printer;
    return "Usage: pellavon [options] [ISSUE-DIR] [/switches for the shell]\n"
           "Opens an issue of Pellavon: starts the issue shell, runs the programs it\n"
           "asks for and comes back to it, on one screen.\n"
           "\n"
           "ISSUE-DIR is an issue disk (a folder with STATUS.QRY) or a folder of disks\n"
           "DISK1, DISK2, ...; without it, the sample issue. It becomes drive A; an\n"
           "issue that cannot be written is read from a working copy.\n"
           "Drive C (installs): " + data + "/c\n"
           "Printouts (LPT1):   " + lpt1 + "\n"
           "  (PELLAVON_PRINTER=FILE or PELLAVON_PRINTER='|command' sends them elsewhere)\n"
           "Each job as a PDF:  " + documents + "\n"
           "\n"
           "  --video=sdl|terminal|headless   where to show the machine\n"
           "  --machine=vga|ega|ega64|mcga|cga|hercules|mda\n"
           "  --mouse=on|off|iret\n"
           "  --media=360k|720k|1.2m|1.44m|hd the kind of the issue's disks\n"
           "  --printer=pdf|system|off        each print job also as a PDF (the default),\n"
           "                                  that PDF sent on to lp, or neither\n"
           "  --print-pdf STREAM OUT.pdf      lays out a printer stream as a PDF\n"
           "  --trust                         run the issue's own programs unasked\n"
           "  -h, --help, --version\n"
           "\n"
           "Programs: the magazine's own (the program links an issue holds) run at\n"
           "once. A program for this computer that came with the issue would run\n"
           "with your rights: before its first run you are asked (Y/N, N unless you\n"
           "say yes), and the answer is kept per issue and program in\n"
           "$XDG_STATE_HOME/pellavon/trusted-programs. Headless, with no key left to\n"
           "answer, it is not run and the launcher ends with 126.\n"
           "\n"
           "Shell switches: /C text screen, /CM monochrome colours, /M, /H, /V, /E\n"
           "display kinds, /K no mouse. At most three; two in a terminal that gets\n"
           "the text shell, where the launcher adds /C.\n"
           "\n"
           "Hotkeys (window; Ctrl+F4 and Ctrl+F9 in the terminal too):\n"
           "  Ctrl+F9     quit: ends the running program and the whole chain\n"
           "  Ctrl+F4     the next disk in drive A\n"
           "  Ctrl+F5     screenshot\n"
           "  Ctrl+F8     sound off/on\n"
           "  Alt+Enter   full screen\n";
}

namespace {

bool oneOf(const std::string& v, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (v == a) return true;
    return false;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args, bool (*isDirectory)(const std::string&)) {
    Options o;
    bool optionsEnd = false;
    for (const std::string& a : args) {
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && a == "-h") {
            o.help = true;
            continue;
        }
        if (!optionsEnd && a.size() > 1 && a[0] == '-' && a[1] != '-') {
            o.error = "unknown option " + a;   // a folder named so: give "--" first
            return o;
        }
        if (!optionsEnd && a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            std::string key = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
            if (key == "--help") o.help = true;
            else if (key == "--version") o.version = true;
            else if (a == "--trust") o.trust = true;
            else if (key == "--video" && oneOf(value, {"sdl", "terminal", "headless"}))
                o.settings.push_back("PELLAVON_VIDEO=" + value);
            else if (key == "--machine" && oneOf(value, {"vga", "ega", "ega64", "mcga", "cga", "hercules", "mda"}))
                o.settings.push_back("PELLAVON_MACHINE=" + value);
            else if (key == "--mouse" && oneOf(value, {"on", "off", "iret"}))
                o.settings.push_back("PELLAVON_MOUSE=" + value);
            else if (key == "--media" && oneOf(value, {"360k", "720k", "1.2m", "1.44m", "hd"}))
                o.media = value;
            else if (key == "--printer" && oneOf(value, {"pdf", "system", "off"}))
                o.settings.push_back("PELLAVON_PRINTOUT=" + value);
            else if (oneOf(key, {"--video", "--machine", "--mouse", "--media", "--printer"}))
                o.error = "bad value for " + key + ": \"" + value + "\"";
            else
                o.error = "unknown option " + a;
            if (!o.error.empty()) return o;
            continue;
        }
        // A slash and no further slash is a shell switch, unless it names
        // a folder ("/srv" is a folder, "/C" is not).
        bool switchLike = !a.empty() && a[0] == '/' && a.find('/', 1) == std::string::npos;
        if (switchLike && !(o.issueDir.empty() && isDirectory(a))) {
            o.switches.push_back(a);
        } else if (o.issueDir.empty() && o.switches.empty()) {
            o.issueDir = a;
        } else {
            o.error = o.issueDir.empty() ? "the issue folder comes before the shell's switches: " + a
                                         : "one issue at a time: " + a;
            return o;
        }
    }
    if (o.switches.size() > 3) o.error = "the shell takes at most three switches";
    return o;
}

bool graphicsMachine(pc::MachineKind kind) {
    return kind == pc::MachineKind::Vga || kind == pc::MachineKind::Ega;
}

std::vector<std::string> shellSwitches(const std::vector<std::string>& given, bool textOnlyFront) {
    std::vector<std::string> out = given;
    if (!textOnlyFront) return out;
    // Any of the display switches decides the screen itself.
    for (const std::string& s : given)
        for (const char* d : {"/C", "/M", "/H", "/V", "/E"})
            if (pc::upperAscii(s).find(d) != std::string::npos) return out;
    out.insert(out.begin(), "/C");
    return out;
}

}  // namespace launcher
