/*
 * Reads and writes 8-bit RGBA pictures through libpng's C interface. Reading opens the file twice:
 * once for the header alone, to learn the size, and once more to decode the rows into a buffer of
 * that size. Writing checks the path with OutputFileGuard before it opens anything, then encodes
 * the pixels as they lie in memory. In both directions libpng's failure text lands in a string
 * handed over as its error pointer, and read and write put it in the message their caller gets.
 */
#include "platform/ui/PngImage.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/core/OutputFile.h"

namespace engine {
namespace {

// libpng reports failures through its error callback, which must not return: the message is
// kept for the caller and control goes back to the setjmp point. No object with a destructor
// lives across the jump.
void onPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// Warnings are dropped here; with no callback given, libpng's default handler would print them.
void onPngWarning(png_structp, png_const_charp) {}

bool decode(std::FILE* file, png_uint_32& width, png_uint_32& height, png_bytep pixels,
            std::size_t capacity, std::string& reason, bool sizeOnly) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass; any libpng error further down comes back here with a
    // non-zero value, so this one branch frees the structs for a failed allocation and a failed
    // read alike.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Four bytes a pixel: a 100 x 50 picture needs a capacity of 20,000. A size-only call passes
    // no buffer and stops after the header.
    if (!sizeOnly && static_cast<std::size_t>(width) * height * 4 <= capacity) {
        // Whatever the file holds (palette, grey, 16 bits, no alpha) comes out as RGBA8.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // Adds an opaque alpha byte after the colour where the file has none; alpha already in the
        // file is kept.
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        // Has to follow the transforms and precede the first row, as it makes libpng apply them to
        // the row layout.
        png_read_update_info(png, info);
        for (png_uint_32 row = 0; row < height; ++row)
            png_read_row(png, pixels + static_cast<std::size_t>(row) * width * 4, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool encode(std::FILE* file, png_uint_32 width, png_uint_32 height, const png_byte* pixels,
            std::string& reason) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // The rows are passed on unconverted, so the depth and colour type declared here must match
    // the four-byte pixels in memory.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<std::size_t>(row) * width * 4);
    // Writes the closing chunk, without which the PNG is incomplete.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool PngImage::readSize(const std::filesystem::path& path, int& width, int& height,
                        std::string& reason) {
    File file(std::fopen(path.c_str(), "rb"));
    png_uint_32 w = 0;
    png_uint_32 h = 0;
    // A file that does not open skips decode, so `reason` stays as the caller gave it. The
    // caller's width and height are set only on success.
    if (!file || !decode(file.get(), w, h, nullptr, 0, reason, true)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PngImage::read(const std::filesystem::path& path, PngImage& out, std::string& error) {
    std::string reason;
    if (!readSize(path, out.width, out.height, reason)) {
        error = path.string() + ": not a readable PNG file" +
                (reason.empty() ? "" : " (" + reason + ")");
        return false;
    }
    auto width = static_cast<png_uint_32>(out.width);
    auto height = static_cast<png_uint_32>(out.height);
    out.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    File file(std::fopen(path.c_str(), "rb"));
    if (!file ||
        !decode(file.get(), width, height, out.pixels.data(), out.pixels.size(), reason, false)) {
        error = path.string() + ": not a readable PNG file (" + reason + ")";
        return false;
    }
    return true;
}

bool PngImage::write(const std::filesystem::path& path, std::string& error) const {
    std::string reason;
    // The check comes before the open because "wb" empties an existing file at once.
    OutputFileGuard guard;
    if (!guard.check(path, reason)) {
        error = "cannot write " + path.string() + ": " + reason;
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    if (!encode(file.get(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                pixels.data(), reason)) {
        error = "cannot write " + path.string() + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace engine
