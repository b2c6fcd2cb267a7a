// Parts of the layer that bring libraries most runs never need live in
// modules of their own beside the programs (pellavon-window.so,
// pellavon-codecs.so), opened at their first use, so a program's start
// does not load and link what it will not use.
#pragma once

namespace pc {

// The module of that file name beside the running program, opened once and
// kept to the end; nullptr when it is not there or cannot be opened (said on
// standard error: a module that is there should open).
void* openModuleBeside(const char* file);

}  // namespace pc
