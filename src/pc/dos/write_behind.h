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

// Returns once no process is still committing (or writing) the new file
// tempName in dirFd: the name it replaces then holds the newest content.
// True when there was one (the folder may have changed).
bool settleIn(int dirFd, const char* tempName);

// The new file tempName in dirFd opened for reading while a flushing
// process (this one's or another's) commits it, written whole; -1 when
// there is none, and the name it replaces holds the newest content.
int openPending(int dirFd, const char* tempName);

}  // namespace pc::dos::detail
