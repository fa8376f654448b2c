#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace engine {

// Downloads a picture by address into a UI image's sprite. The picture is decoded in full when
// its download completes; one larger than kMaxSide on a side, a body over the image limit or
// bytes that are not a sound PNG fail with one log line naming the address and the reason, and
// the image keeps the sprite it had.
//
// Downloaded sprites live for the whole run, one per address, so an image showing one never
// dangles; a new download of the same address replaces the picture in place.
class ImageLoader {
public:
    static constexpr int kMaxSide = kMaxSpriteSide;

    // Runs at a frame boundary once the picture is on the image (true) or has failed (false).
    using Done = std::function<void(bool loaded)>;

    static void load(const std::string& url, Image& target, Done done);

    // What happens when a download completes: the picture decoded into the sprite of `url` and
    // put on `target`. False, with the reason in `error`, when it cannot be decoded.
    static bool place(const std::string& url, std::string_view bytes, Image& target,
                      std::string& error);
};

}  // namespace engine
