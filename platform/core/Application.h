#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace engine {

enum class PlatformKind { Desktop, Android, IPhone };

template <>
struct EnumNames<PlatformKind> {
    static constexpr std::array<std::pair<const char*, PlatformKind>, 3> names{{
        {"Desktop", PlatformKind::Desktop},
        {"Android", PlatformKind::Android},
        {"IPhone", PlatformKind::IPhone},
    }};
};

// The application as the game sees it: its identifier and platform kind (settings, so tests and
// the headless runner can play the Android and iPhone paths on a desktop), the links it opens,
// quitting, and whether it is in the background. Its state belongs to the current context;
// main loop only.
class Application {
public:
    static constexpr const char* kDefaultIdentifier = "com.gravelight.game";

    // Hands an opened link to the system. The window frontend sets openExternally; headless
    // there is none and links are only recorded.
    using UrlHandler = std::function<void(const std::string& url)>;
    // paused: true when the application went to the background, false when it came back.
    using StateListener = std::function<void(bool paused)>;

    static const std::string& identifier();
    static void setIdentifier(std::string identifier);
    static PlatformKind platform();
    static void setPlatform(PlatformKind platform);
    // "android", "iphone" or "desktop", any case; false for anything else.
    static bool parsePlatform(std::string_view name, PlatformKind& out);

    // Records the link and hands it to the URL handler, if one is set.
    static void openURL(const std::string& url);
    static const std::string& lastOpenedURL();
    static const std::vector<std::string>& openedURLs();
    static void setUrlHandler(UrlHandler handler);

    // Whether a link may leave the game: an http, https, market or itms-apps address made only
    // of the characters a URL may hold (no spaces, quotes or control characters).
    static bool isOpenableURL(std::string_view url);
    // The frontend's URL handler: runs xdg-open on an openable link, by exec and never through a
    // shell, without waiting for it. Returns false for a refused link or a failed start.
    static bool openExternally(const std::string& url);

    // Asks the running engine to quit after the current frame.
    static void quit();

    static bool isPaused();
    // The frontend (or the scenario's `app background`) reports the application's state; the
    // listeners hear of each change, in the order they subscribed.
    static void setPaused(bool paused);
    static int addStateListener(StateListener listener);
    static void removeStateListener(int id);
};

}  // namespace engine
