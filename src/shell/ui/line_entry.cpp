// The rules of the one-line entry field, and its help box.
#include "shell/ui/line_entry.h"

#include "shell/ui/box.h"

namespace qrx::ui {

namespace sc = qrx::screen;

bool entryKey(EntryField& f, KeyCode key) {
    uint8_t ch = sc::keyChar(key);
    uint8_t scan = uint8_t(key >> 8);
    int len = int(f.text.size());
    if (ch >= 32 && ch <= 127) {
        if (f.cursor < f.maxLength && len < f.maxLength) {
            if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 32);
            pc::String255 t = f.text;
            while (int(t.size()) < f.cursor) t.append(' ');
            std::string_view v = t.view();
            pc::String255 out(v.substr(0, size_t(f.cursor)));
            out.append(char(ch));
            size_t restFrom = size_t(f.cursor) + (f.insert ? 0 : 1);
            if (restFrom < v.size()) out.append(v.substr(restFrom));
            f.text = out;
            ++f.cursor;
            return true;
        }
        return false;
    }
    if (ch == 8) {   // Backspace
        if (f.cursor > 0) {
            if (f.cursor <= len) {
                std::string_view v = f.text.view();
                pc::String255 out(v.substr(0, size_t(f.cursor - 1)));
                out.append(v.substr(size_t(f.cursor)));
                f.text = out;
            }
            --f.cursor;
        }
        return true;
    }
    if (ch == 0 || ch == 0xE0) {
        switch (scan) {
        case 0x53:   // Del
            if (f.cursor < len) {
                std::string_view v = f.text.view();
                pc::String255 out(v.substr(0, size_t(f.cursor)));
                out.append(v.substr(size_t(f.cursor) + 1));
                f.text = out;
            }
            return true;
        case 0x4B:   // Left
            if (f.cursor > 0) --f.cursor;
            return true;
        case 0x4D:   // Right
            if (f.cursor < f.maxLength) ++f.cursor;
            return true;
        case 0x47:   // Home
            f.cursor = 0;
            return true;
        case 0x4F:   // End
            f.cursor = len;
            return true;
        case 0x52:   // Ins
            f.insert = !f.insert;
            return true;
        default:
            break;
        }
    }
    return false;
}

bool endsEntry(KeyCode& key) {
    if (key == sc::KEY_ENTER || sc::keyChar(key) == 13) key = sc::KEY_ENTER;
    else if (key == sc::KEY_ESC || sc::keyChar(key) == 27) key = sc::KEY_ESC;
    else return false;
    return true;
}

KeyCode showEntryHelp() {
    return showMessage(STANDARD_STYLE,
                       {"\x12" "Entry Help:", " ", "Use the arrow keys to move the cursor.",
                        "Home moves to the start.", "End move to the end.", " ",
                        "Enter accepts the text.", "ESC exits and returns to the text file.", " ",
                        "\x12"},
                       ANSWER_ANY);
}

}  // namespace qrx::ui
