#include "platform/ui/Sprite.h"

#include <png.h>

#include <cstdio>

#include "platform/core/Engine.h"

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

// The width and height from the header of an open PNG file; false, with the reason, when the
// header is broken. Kept apart from any C++ object with a destructor because of the longjmp.
bool readPngSize(std::FILE* file, png_uint_32& width, png_uint_32& height, std::string& reason) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool hasPngSignature(std::FILE* file) {
    png_byte signature[8];
    return std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
           png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// Sprites named in scenes come from the content folder of the running engine.
[[maybe_unused]] const bool spriteLoaderInstalled = [] {
    Assets::global().setLoader<Sprite>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            const Engine* engine = Engine::currentOrNull();
            const std::filesystem::path content =
                engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
            return loadSpriteFile(content / "sprites" / (name + ".png"), error);
        });
    return true;
}();

}  // namespace

std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error) {
    std::FILE* handle = std::fopen(file.c_str(), "rb");
    if (!handle) {
        error = "no sprite file " + file.string();
        return nullptr;
    }
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::string reason;
    const bool signed_ = hasPngSignature(handle);
    const bool read = signed_ && readPngSize(handle, width, height, reason);
    std::fclose(handle);
    if (!read) {
        error = file.string() + " is not a PNG file" + (reason.empty() ? "" : ": " + reason);
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = file.stem().string();
    sprite->width = static_cast<int>(width);
    sprite->height = static_cast<int>(height);
    sprite->file = file;
    return sprite;
}

}  // namespace engine
