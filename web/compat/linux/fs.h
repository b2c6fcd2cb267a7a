// Linux's file-system ioctls, for the launcher's working copies (never made
// in the page, see linux_compat.h): the clone request fails there like on a
// file system that shares no blocks.
#pragma once
#define FICLONE 0x40049409
