// What the launcher's working copies of an issue use of Linux and the
// page's C library lacks: the exchange of two folders. The page never makes
// a working copy (its drive A is its own copy already), so the call only
// has to be there; it fails as on a kernel without it.
#pragma once
#define RENAME_EXCHANGE 2
extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags);
