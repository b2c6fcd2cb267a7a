// Replacements committed behind their writer (Flush::Behind); see
// write_behind.cpp.
#pragma once

namespace pc::dos::detail {

// Starts a process that flushes the new file fd (named tempName in the
// folder dirFd), renames it to finalName and ends; fd must hold the
// replacement's lock. False when none could be started (or the file
// system keeps no locks): the caller commits itself. Either way the caller
// closes its own descriptors; on true it leaves the new file where it is.
bool commitBehind(int fd, int dirFd, const char* tempName, const char* finalName);

// Returns once no process is still committing the new file tempName in
// dirFd (this one's own too when ownToo): the name it replaces then holds
// the newest content. True when it waited for one (the folder may have
// changed).
bool settleIn(int dirFd, const char* tempName, bool ownToo);

// The new file tempName in dirFd opened for reading while this process's
// own flusher has not yet given it its name; -1 when there is none.
int openOwnPending(int dirFd, const char* tempName);

}  // namespace pc::dos::detail
