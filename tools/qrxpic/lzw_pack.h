// The packer of the picture libraries: the LZW code the shell's decoder
// reads (9 to 13 bits, least significant bit first, clear 256, end 257).
// Its streams keep the decoder's rules: a clear first, a clear as soon as
// the decoder's table is full, the end code last.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qrxpic {

std::vector<uint8_t> packLzw(const uint8_t* data, size_t size);
inline std::vector<uint8_t> packLzw(const std::vector<uint8_t>& data) {
    return packLzw(data.data(), data.size());
}

}  // namespace qrxpic
