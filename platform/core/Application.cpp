/*
 * Keeps the application's identifier, platform, opened URLs and pause flag in one state object of
 * the current Context, and tells listeners when the pause flag changes. URLs take two separate
 * paths: openURL() records them and passes them to the handler unchecked, while openExternally()
 * hands the desktop only what isOpenableURL() accepts and records nothing.
 */
#include "platform/core/Application.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/core/Context.h"
#include "platform/core/Desktop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

struct ApplicationState {
    std::string identifier = Application::kDefaultIdentifier;
    PlatformKind platform = PlatformKind::Desktop;
    std::vector<std::string> openedURLs;
    Application::UrlHandler urlHandler;
    bool paused = false;
    std::vector<std::pair<int, Application::StateListener>> listeners;
    int nextListenerId = 1;
};

// Looked up afresh on each call, so the functions below follow a change of the current Context; do
// not keep the reference across one.
ApplicationState& state() {
    return Context::current().service<ApplicationState>();
}

// The only schemes a link of the game uses: web pages and the two app stores.
constexpr std::array<std::string_view, 4> kOpenableSchemes{"http", "https", "market", "itms-apps"};

std::string lowercase(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char beyond ASCII can have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The characters a URL may hold as it is, per RFC 3986: unreserved, reserved and the '%' of an
// escape. Spaces, quotes, backslashes, angle brackets and control characters are not among them.
bool isUrlCharacter(unsigned char c) {
    if (std::isalnum(c)) return true;
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&()*+,;=%";
    return kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

const std::string& Application::identifier() {
    return state().identifier;
}

void Application::setIdentifier(std::string identifier) {
    state().identifier = std::move(identifier);
}

PlatformKind Application::platform() {
    return state().platform;
}

void Application::setPlatform(PlatformKind platform) {
    state().platform = platform;
}

// Case is ignored on both sides. When no name matches, `out` keeps the value it had.
bool Application::parsePlatform(std::string_view name, PlatformKind& out) {
    const std::string lower = lowercase(name);
    for (const auto& [kindName, kind] : EnumNames<PlatformKind>::names) {
        if (lower == lowercase(kindName)) {
            out = kind;
            return true;
        }
    }
    return false;
}

void Application::openURL(const std::string& url) {
    // Recorded before the handler runs, so a handler that asks lastOpenedURL() gets this one;
    // without a handler the record is all that happens.
    state().openedURLs.push_back(url);
    if (state().urlHandler) state().urlHandler(url);
}

const std::string& Application::lastOpenedURL() {
    // Gives the empty case something lasting to refer to. Otherwise the reference points into the
    // vector, and a later openURL() may move its elements.
    static const std::string none;
    return state().openedURLs.empty() ? none : state().openedURLs.back();
}

const std::vector<std::string>& Application::openedURLs() {
    return state().openedURLs;
}

void Application::setUrlHandler(UrlHandler handler) {
    state().urlHandler = std::move(handler);
}

bool Application::isOpenableURL(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    // Lowercased because schemes ignore case: "HTTP" passes as "http", while "file" is turned
    // away.
    const std::string scheme = lowercase(url.substr(0, colon));
    if (std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), scheme) ==
        kOpenableSchemes.end())
        return false;
    const std::string_view rest = url.substr(colon + 1);
    // "scheme://" and something after it: a bare scheme opens nothing worth opening.
    if (!rest.starts_with("//") || rest.size() == 2) return false;
    // Runs over the whole URL, scheme included, so a single space or line break anywhere refuses
    // it.
    return std::all_of(url.begin(), url.end(),
                       [](char c) { return isUrlCharacter(static_cast<unsigned char>(c)); });
}

bool Application::openExternally(const std::string& url) {
    // The check comes before the desktop call, so a refused URL never reaches it. The result after
    // that is the desktop's own answer.
    if (!isOpenableURL(url)) {
        Log::warning("refused to open " + url);
        return false;
    }
    return desktop::openUrl(url);
}

void Application::quit() {
    if (Engine* engine = Engine::currentOrNull()) engine->quit();
}

bool Application::isPaused() {
    return state().paused;
}

void Application::setPaused(bool paused) {
    if (state().paused == paused) return;
    // Set before the listeners run, so isPaused() already agrees with the value they are given.
    state().paused = paused;
    // A listener may subscribe or unsubscribe while it runs: one removed meanwhile is not called,
    // one added meanwhile hears from the next change on.
    std::vector<int> ids;
    // Taking the ids first fixes who is called: with 1, 2 and 3 subscribed, if 1 removes 2 and
    // adds 4, only 1 and 3 hear this change.
    for (const auto& entry : state().listeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto& listeners = state().listeners;
        auto found = std::find_if(listeners.begin(), listeners.end(),
                                  [id](const auto& entry) { return entry.first == id; });
        if (found == listeners.end()) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function it is running in, and one that subscribes another may move the vector's
        // elements.
        StateListener listener = found->second;
        listener(paused);
    }
}

int Application::addStateListener(StateListener listener) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener.
    const int id = state().nextListenerId++;
    state().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Application::removeStateListener(int id) {
    auto& listeners = state().listeners;
    // An id that is unknown or already removed changes nothing.
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
