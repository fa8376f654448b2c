/*
 * Fetches a picture, decodes it and points an image at the result. load() hands the finished body
 * to place(), which stores the sprite under its address in a map that outlives the images' use of
 * it.
 */
#include "platform/net/ImageLoader.h"

#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace engine {
namespace {

std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& downloadedSprites() {
    static std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    return sprites;
}

const Sprite& keep(const std::string& url, std::unique_ptr<Sprite> decoded) {
    decoded->name = url;
    std::unique_ptr<Sprite>& slot = downloadedSprites()[url];
    // Images hold plain pointers to these sprites, so a repeated download is moved into the
    // existing object; replacing the object would leave those pointers dangling.
    if (slot) {
        *slot = std::move(*decoded);
    } else {
        slot = std::move(decoded);
    }
    return *slot;
}

}  // namespace

bool ImageLoader::place(const std::string& url, std::string_view bytes, Image& target,
                        std::string& error) {
    std::unique_ptr<Sprite> decoded = decodeSprite(bytes, kMaxSide, kMaxSide, error);
    if (!decoded) return false;
    target.sprite = &keep(url, std::move(decoded));
    return true;
}

void ImageLoader::load(const std::string& url, Image& target, Done done) {
    WebRequest::fetch(
        url, WebRequest::kImageLimit,
        [image = Ref<Image>(&target), done = std::move(done)](const WebRequest& request) {
            bool loaded = false;
            std::string error = request.error();
            if (request.succeeded() && image) {
                loaded = place(request.url(), request.text(), *image, error);
                if (!loaded) error = request.url() + ": " + error;
            }
            if (!loaded && !error.empty()) Log::warning("image not loaded: " + error);
            if (done) done(loaded);
        });
}

}  // namespace engine
