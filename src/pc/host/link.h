// What a host and the programs it starts share: the machine in a memfd
// mapping with a small header in front of it, and the messages on the
// socketpair between them (one message a packet).
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace pc::hostlink {

constexpr const char* ENV_SOCKET = "PELLAVON_HOST_FD";
constexpr const char* ENV_MEMORY = "PELLAVON_HOST_MEM";

struct Shared {
    static constexpr uint32_t MAGIC = 0x50484F53;  // "PHOS"
    static constexpr uint32_t VERSION = 1;
    uint32_t magic = MAGIC;
    uint32_t version = VERSION;
    uint32_t machineSize = sizeof(Machine);
    uint8_t virtualTime = 0;   // the host's front-end runs on the virtual clock
    alignas(64) Machine machine;
};

// Program -> host.
enum : uint8_t {
    MSG_PRESENT = 'P',         // the shown picture may have changed
    MSG_TONE = 'T',            // uint32 hz
    MSG_TITLE = 'N',           // title text
    MSG_WRITE_CONSOLE = 'W',   // bytes; answered by MSG_REPLY_BOOL
    MSG_CONSOLE_SIZE = 'S',    // answered by MSG_REPLY_SIZE
    MSG_END_CHAIN = 'Q',       // the person asked to end the whole chain
};
// Host -> program.
enum : uint8_t {
    MSG_WAKE = 'E',            // events were put into the machine's input ring
    MSG_REPLY_BOOL = 'w',      // uint8
    MSG_REPLY_SIZE = 's',      // int32 columns, int32 rows
};

constexpr size_t MAX_MESSAGE = 4096;

// The input ring: the host writes head, the program reads tail.
bool ringPush(HostEventRing& r, const HostEvent& e);
bool ringPop(HostEventRing& r, HostEvent& e);
bool ringEmpty(const HostEventRing& r);

}  // namespace pc::hostlink
