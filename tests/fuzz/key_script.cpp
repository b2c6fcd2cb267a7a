// The headless key script (PELLAVON_KEYS): the check, the token reader and
// the load into the machine agree, and every token moves the reader on.
#include <string>

#include "fuzz_env.h"
#include "pc/pc.h"
#include "pc/script.h"

namespace ps = pc::script;

// Walks the script token by token and compares what the reader meets with the verdict of check(),
// then loads the same text into the machine.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string_view script(text);
    std::string error;
    bool good = ps::check(script, error);
    fuzzenv::check(good == error.empty(), "a check's result and its message disagree");

    uint32_t pos = 0;
    bool sawError = false;
    for (size_t tokens = 0;; ++tokens) {
        // Bounds the loop should the reader stall: for 2 bytes, tokens may reach 3, and the next
        // pass fails.
        fuzzenv::check(tokens <= size + 1, "more tokens than bytes: the reader does not move on");
        uint32_t before = pos;
        ps::Token t = ps::next(script, pos);
        // pos carries the IN_TEXT flag beside the offset, so the flag is masked off before the
        // comparison with the size.
        fuzzenv::check((pos & ~ps::IN_TEXT) <= size, "position past the script");
        if (t.kind == ps::Token::End) {
            fuzzenv::check(ps::next(script, pos).kind == ps::Token::End, "something after the end");
            // A script can be refused without an Error token only if it ends inside open text,
            // which leaves IN_TEXT set in pos.
            if (!good && !sawError) fuzzenv::check(pos & ps::IN_TEXT, "refused with no bad token and no open text");
            break;
        }
        fuzzenv::check(pos != before, "a token left the position where it was");
        if (t.kind == ps::Token::Error) sawError = true;
    }
    if (sawError) fuzzenv::check(!good, "the reader met a bad token the check let through");

    // The setting itself (inline; "@file" would name a host file).
    if (text.find('\0') == std::string::npos && (text.empty() || text[0] != '@')) {
        std::string loadError;
        bool loaded = ps::load(pc::machine(), text.c_str(), loadError);
        // The results are compared only below SCRIPT_CAPACITY bytes; longer scripts are still
        // loaded, but either answer is accepted.
        if (size < pc::Machine::SCRIPT_CAPACITY)
            fuzzenv::check(loaded == good, "the load and the check disagree");
        ps::load(pc::machine(), nullptr, loadError);
    }
    return 0;
}
