#include "shell/reader/title.h"

namespace qrx::reader {

const TitleOps* titleOps = nullptr;

}  // namespace qrx::reader
