#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// A picture as 8-bit RGBA pixels, rows from the top, for sprites read from PNG files and for
// screenshots written to them.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    // False, with the file and the reason in `error`, when the file cannot be read as a PNG.
    static bool read(const std::filesystem::path& file, PngImage& out, std::string& error);
    // The size alone, from the header; false, with libpng's reason (or none), when the file is
    // missing or no PNG.
    static bool readSize(const std::filesystem::path& file, int& width, int& height,
                         std::string& reason);
    // False, with the file and the reason in `error`, when it cannot be written.
    bool write(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
