// A picture of any bytes: decoded whole as a download is, and its size read from the header as a
// sprite file's is. Either gives a picture or an error naming the reason.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Context.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Sprite.h"

namespace {

const std::filesystem::path& spriteFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("gravelight-fuzz-sprite-" + std::to_string(getpid()) + ".png");
    return path;
}

void decode(std::string_view bytes) {
    std::string error;
    const auto sprite = engine::decodeSprite(bytes, engine::ImageLoader::kMaxSide,
                                             engine::ImageLoader::kMaxSide, error);
    if (!sprite == error.empty()) std::abort();  // a picture or a reason, never both or neither
    if (sprite && sprite->pixels.size() != static_cast<std::size_t>(sprite->width) *
                                               static_cast<std::size_t>(sprite->height) * 4)
        std::abort();
}

void readHeader(std::string_view bytes) {
    {
        std::ofstream out(spriteFile(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    const auto sprite = engine::loadSpriteFile(spriteFile(), error);
    if (!sprite == error.empty()) std::abort();
    if (sprite && (sprite->width <= 0 || sprite->height <= 0)) std::abort();
    std::filesystem::remove(spriteFile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::ContextUse context;
    decode(bytes);
    readHeader(bytes);
    return 0;
}
