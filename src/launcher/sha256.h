// SHA-256, for remembering which program a reader trusted: a program of
// an issue is known by its content, so a changed file is asked about again.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

class Sha256 {
public:
    Sha256();
    void add(const void* data, size_t n);
    void add(std::string_view s) { add(s.data(), s.size()); }
    // The digest as 64 lower-case hex digits; the object is spent after.
    std::string hex();

private:
    void block(const uint8_t* p);
    uint32_t h_[8];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t bytes_ = 0;
};

// The digest of the whole file open at fd (read from its start); "" when
// it cannot be read.
std::string sha256OfFile(int fd);

}  // namespace launcher
