// The disk commands the reader reaches from the pager and the main menu:
// printing an article, copying an entry's program files, installing the
// whole issue, and opening the printer at start-up.
#pragma once

namespace qrx::disk {

// Opens the printer once at start-up and keeps it for the life of the shell.
void openPrinter();

// Prints the article file fileName (an entry's fileName) on the printer.
void printArticle(const char* fileName);

// One dialog for both jobs. fileSpec "0:*.*" installs every disk of the
// issue (title is the install label); otherwise fileSpec is an entry's
// comma-separated fileList and the files go to another directory. Sets
// core::core.restartInstalled and core::core.installPath
// (shell/core/shell_main.h) when the reader asks to
// restart from an installed copy.
void installOrCopy(const char* title, const char* fileSpec);

}  // namespace qrx::disk
