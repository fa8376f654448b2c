#include "platform/ui/Sprite.h"

#include <png.h>

#include <cstring>
#include <fstream>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneJson.h"
#include "platform/ui/PngImage.h"

namespace engine {
namespace {

// libpng reports a broken file through its error callback, which must not return; the message
// is kept for the caller and control goes back to the setjmp point.
void onPngError(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    *reason = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Bytes in memory as libpng reads them.
struct PngSource {
    std::string_view bytes;
    std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->offset < length) png_error(png, "the file ends early");
    std::memcpy(out, source->bytes.data() + source->offset, length);
    source->offset += length;
}

// The size the header chunk claims, read from the bytes before libpng sees them, so an oversized
// picture is refused before the decoder reads further. False when there is no header chunk.
bool claimedSize(std::string_view bytes, png_uint_32& width, png_uint_32& height) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return false;
    auto bigEndian = [&](std::size_t at) {
        png_uint_32 value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

std::string oversized(png_uint_32 width, png_uint_32 height, int maxWidth, int maxHeight) {
    if (width <= static_cast<png_uint_32>(maxWidth) &&
        height <= static_cast<png_uint_32>(maxHeight))
        return {};
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           ", over the " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight) +
           " allowed";
}

// Why a PNG file's header claims more than a sprite may be, from its first bytes alone; empty
// when it does not, or has no header to read (the decoder then says what is wrong).
std::string oversizedFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(24, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!claimedSize(start, width, height)) return {};
    return oversized(width, height, kMaxSpriteSide, kMaxSpriteSide);
}

// The header of a PNG in memory, with the reads set to yield 8-bit RGBA whatever the file holds.
// Like readPngSize, kept apart from C++ objects with destructors because of the longjmp.
bool readPngHeader(png_structp png, png_infop info, PngSource& source, png_uint_32& width,
                   png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(width) * 4;
}

bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Sprites named in scenes come from the content folder of the running engine; the content
// check reads every one there, named in a scene or only in code.
[[maybe_unused]] const bool spriteLoaderInstalled = [] {
    ContentCheck::addFolder("sprites", ".png",
                            [](const std::filesystem::path& file, std::string& error) {
                                return loadSpriteFile(file, error) != nullptr;
                            });
    Assets::registerLoader<Sprite>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            if (!isContentName(name, "sprite", error)) return nullptr;
            const Engine* engine = Engine::currentOrNull();
            const std::filesystem::path content =
                engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
            return loadSpriteFile(content / "sprites" / (name + ".png"), error);
        });
    return true;
}();

}  // namespace

bool readPictureSize(const std::filesystem::path& file, std::string_view kind, int& width,
                     int& height, std::string& error) {
    if (!std::filesystem::is_regular_file(file)) {
        error = "no " + std::string(kind) + " file " + file.string();
        return false;
    }
    if (std::string tooBig = oversizedFile(file); !tooBig.empty()) {
        error = file.string() + ": " + tooBig;
        return false;
    }
    std::string reason;
    if (!PngImage::readSize(file, width, height, reason)) {
        error = file.string() + " is not a PNG file" + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    return true;
}

std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error) {
    int width = 0;
    int height = 0;
    if (!readPictureSize(file, "sprite", width, height, error)) return nullptr;
    auto sprite = std::make_unique<Sprite>();
    sprite->name = file.stem().string();
    sprite->width = width;
    sprite->height = height;
    sprite->file = file;
    return sprite;
}

}  // namespace engine

namespace engine {

std::unique_ptr<Sprite> decodeSprite(std::string_view bytes, int maxWidth, int maxHeight,
                                     std::string& error) {
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "not a PNG picture";
        return nullptr;
    }
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (claimedSize(bytes, width, height)) {
        error = oversized(width, height, maxWidth, maxHeight);
        if (!error.empty()) return nullptr;
    }
    std::string reason;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot start the PNG decoder";
        return nullptr;
    }
    PngSource source{bytes};
    std::unique_ptr<Sprite> sprite;
    if (!readPngHeader(png, info, source, width, height)) {
        error = "a broken PNG header" + (reason.empty() ? "" : ": " + reason);
    } else if (error = oversized(width, height, maxWidth, maxHeight); error.empty()) {
        sprite = std::make_unique<Sprite>();
        sprite->width = static_cast<int>(width);
        sprite->height = static_cast<int>(height);
        sprite->pixels.resize(static_cast<std::size_t>(width) * height * 4);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = sprite->pixels.data() + static_cast<std::size_t>(y) * width * 4;
        if (!readPngRows(png, info, rows.data())) {
            error = "broken PNG data" + (reason.empty() ? "" : ": " + reason);
            sprite.reset();
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return sprite;
}

}  // namespace engine
