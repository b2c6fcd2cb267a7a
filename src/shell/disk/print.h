// The printer the shell opened at start-up, and the article file and
// screen a print job runs with in the shell.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/dos.h"
#include "shell/disk/print_job.h"

namespace qrx::disk {

inline constexpr char PRINTER_DEVICE[] = "LPT1";

struct PrinterState {
    pc::dos::Handle handle = -1;   // -1 while LPT1 could not be opened
    uint16_t deviceWord = 0;
};
extern PrinterState printer;

// LPT1 through the printer state: a printer that could not be opened at
// start-up is tried again before each line, so one made ready later works.
struct LptPort : PrinterPort {
    bool write(std::string_view bytes) override;
};

// The article file through DOS. A read that fails (the file vanished, the
// disk was taken out) is retried by opening the file again and skipping
// the lines already read.
struct DosArticle : ArticleSource {
    explicit DosArticle(std::string_view fileName) : name(fileName) {}
    ~DosArticle() override { close(); }
    uint16_t open() override;
    bool atEnd() override;
    uint16_t readLine(pc::String255& line) override;
    void close() override;

    pc::PString<79> name;
    pc::dos::TextFile file;
    bool isOpen = false;
    bool lost = false;     // the last read failed; reopen before the next
    uint32_t linesRead = 0;
};

}  // namespace qrx::disk
