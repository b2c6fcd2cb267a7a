// The reader's own folders on the host, found one way for every part of
// Pellavon: the data, config, state and cache homes and the documents and
// pictures folders of the XDG rules. A relative value in the environment
// is ignored (it would move with the current folder); a missing HOME is
// taken from the password database.
#pragma once
#include <string>

namespace pc {

enum class UserFolder { Data, Config, State, Documents, Pictures, Cache };

// Where the process finds its environment and the home folder the
// password database gives; tests put their own in.
struct UserEnvironment {
    const char* (*variable)(const char* name);
    std::string (*passwordHome)();
};

// The system's: getenv and the password entry of the real user.
UserEnvironment systemEnvironment();

// The folder itself (not Pellavon's folder in it), absolute; empty when
// there is no home at all. Documents and pictures come from
// XDG_DOCUMENTS_DIR / XDG_PICTURES_DIR, else the config home's
// user-dirs.dirs, else ~/Documents / ~/Pictures.
std::string userFolder(UserFolder which, const UserEnvironment& env);
std::string userFolder(UserFolder which);

// Pellavon's folder in one of them: userFolder(which) + "/pellavon" for the
// homes, + "/Pellavon" for documents and pictures; empty without a home.
std::string pellavonFolder(UserFolder which);

}  // namespace pc
