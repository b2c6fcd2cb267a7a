// Which of an issue's own host programs the reader has let run. An issue
// is a folder a reader may have downloaded: a program for this computer
// on it (not a program link to one of Pellavon's own) runs with the
// reader's rights, so it runs only once the reader has said yes. The
// answer is kept per issue folder and program, by the program's content,
// in the user's state folder; a changed program is asked about again.
#pragma once
#include <string>

namespace launcher {

struct TrustKey {
    std::string programHash;   // SHA-256 of the program file
    std::string issue;         // the issue's folder on the host (the original, not a working copy)
    std::string dosPath;       // the program as the issue names it: "A:\VIDEZO.EXE"
};

enum class TrustAnswer { None, Yes, No };

// The answer kept in file for key; None when there is none.
TrustAnswer trustAnswer(const std::string& file, const TrustKey& key);
// Keeps an answer in file (whole or as before, after a crash). False when
// it could not be written.
bool keepTrustAnswer(const std::string& file, const TrustKey& key, bool yes);

// The file of the answers: in $XDG_STATE_HOME/pellavon (else
// ~/.local/state/pellavon); "" without a home.
std::string trustFile();

}  // namespace launcher
