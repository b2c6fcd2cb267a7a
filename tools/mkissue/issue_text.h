// Small text rules of an issue disk: DOS text files, 8.3 names, and the
// contents wrap of the text shell, which the checker uses to count lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkissue {

// The character a conversion refused, and where.
struct BadCharacter {
    int line = 0, column = 0;   // 1-based; columns count characters
    std::string utf8;           // the character; empty when the bytes are no UTF-8
    uint32_t codePoint = 0;
    uint8_t byte = 0;           // the first byte that is no UTF-8
    // "\"—\" (U+2014) has no code page 437 form", or "byte 0xFF is not UTF-8".
    std::string describe() const;
};

// Turns UTF-8 source text into a DOS text file: code page 437 bytes, every
// line ended by CR LF (a missing last line end is added, a byte order mark
// dropped). On a character code page 437 cannot show (or bytes that are no
// UTF-8), returns false and says which and where in bad.
bool toDosText(std::string_view utf8, std::string& out, BadCharacter& bad);
bool toDosText(std::string_view utf8, std::string& out, int& badLine, int& badColumn);

// The lines of a DOS text file without their line ends (CR LF or a bare LF).
std::vector<std::string> splitLines(std::string_view text);

// True for a valid upper-case DOS file name: one to eight name characters,
// optionally a dot and one to three extension characters.
bool isValid83(std::string_view name);
// ASCII upper case, nothing else changed.
std::string upper(std::string_view s);

// The two-character style codes (^C ^R ^F ^H ^B ^U ^S ^O) replaced by their bytes.
std::string convertCodes(std::string_view line);
// Visible characters of a line in the text shell: bytes of 30 and above.
int visibleWidth(std::string_view line);
// Moves words from the end of work into the returned carry until work is
// no wider than width (visible characters); leading spaces of the carry
// are dropped. A single word wider than width is left as it is.
std::string wrap(std::string& work, int width);

// The number of contents lines the shell stores for the body lines of one
// contents item, wrapped to the text shell's 49 columns.
int contentsLineCount(const std::vector<std::string>& body);

// A host file's bytes; false when it cannot be read.
bool readHostFile(const std::string& path, std::string& bytes);
// s without the spaces and tabs around it.
std::string trim(std::string_view s);
// The words of a line, split at any of the separators.
std::vector<std::string> splitWords(std::string_view line, std::string_view separators = " \t");
// A place for a message: "file", "file:line" or "file:line:column".
std::string where(std::string_view file, int line, int column = 0);

}  // namespace mkissue
