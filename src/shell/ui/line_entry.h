// The one-line entry field's rules and its help box; each shell's box
// file draws the field and feeds it keys.
#pragma once
#include "pc/pstring.h"
#include "shell/screen/input.h"

namespace qrx::ui {

using screen::KeyCode;

// The entry field's help (F1 while editing).
KeyCode showEntryHelp();

// The line entry's rules over a key, without drawing: what the text shell's
// field does to the text, the cursor and the insert mode. False when the key
// is refused (the caller beeps).
struct EntryField {
    pc::String255 text;
    int cursor = 0;          // 0-based position
    bool insert = true;
    int maxLength = 0;
};
bool entryKey(EntryField& f, KeyCode key);
// Whether a key ends editing: Enter or ESC (by scan code or character),
// given back as KEY_ENTER or KEY_ESC.
bool endsEntry(KeyCode& key);

}  // namespace qrx::ui
