// The disk commands the reader reaches from the pager and the main menu:
// printing an article, copying an entry's program files, installing the
// whole issue, and opening the printer at start-up.
#pragma once
#include "shell/disk/install.h"

namespace qrx::disk {

// Opens the printer once at start-up and keeps it for the life of the shell.
void openPrinter();

// Prints the article file fileName (an entry's fileName) on the printer.
void printArticle(const char* fileName);

// One dialog for both jobs. fileSpec "0:*.*" installs every disk of the
// issue (title is the install label); otherwise fileSpec is an entry's
// comma-separated fileList and the files of entry (the article on the
// screen) go to another directory. The result says whether the reader
// asked to restart from the installed copy, and where it is.
InstallResult installOrCopy(const char* title, const char* fileSpec, int entry);

}  // namespace qrx::disk
