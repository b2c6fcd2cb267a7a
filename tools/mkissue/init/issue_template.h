// The issue template `mkissue init` writes: a small issue that builds as it
// is and uses every part of the format once. Its files are those of
// assets/template, embedded in the program by the build.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mkissue {

struct TemplateFile {
    std::string_view path;    // from the template's folder, '/' between parts
    std::string_view bytes;
};
extern const TemplateFile TEMPLATE_FILES[];
extern const size_t TEMPLATE_FILE_COUNT;

// Writes the template into dir, which must not exist or be empty; false
// with a message otherwise or when a file cannot be written.
bool writeTemplate(const std::string& dir, std::string& error);

}  // namespace mkissue
