// The host that keeps its programs in its own process: where a program
// cannot be started as a process of its own (the web page), the chain's
// programs are linked into the host, and Host::run calls the entry of the
// one argv[0] names instead of executing a file. The Host interface is the
// one of pc/host.h; this header only gives the host its programs.
#pragma once
#include <cstddef>
#include <memory>

#include "pc/front.h"

namespace pc::inprocess {

struct Program {
    const char* name;                // the file name argv[0] ends in: "qrx", "vexum", ...
    int (*entry)(int, char**);       // the program's main
    void (*reset)();                 // puts the program's module state back to its start values
};

// The programs Host::run can start. The table outlives every run.
void setPrograms(const Program* table, size_t count);

// The front-end Host::create opens before the one the settings name (the
// page's canvas); when it gives nullptr (no page: a run under node), the
// settings choose as everywhere else.
using FrontFactory = std::unique_ptr<Front> (*)();
void setFrontFactory(FrontFactory factory);

}  // namespace pc::inprocess
