/*
 * Plays the part of a phone's ads SDK from the settings in AdsConfig. A request queues its answer
 * with post, and input runs the answers that have come due, in order of time. Ads and the consent
 * form tell this class when they appear and go; updateCover draws both with one shared panel. A
 * full-screen ad also holds the engine and sends the app-state listeners to the background and
 * back, which the consent form does not.
 */
#include "platform/ads/SimulatedAdsSdk.h"

#include <algorithm>

#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/SimulatedConsentForm.h"
#include "platform/ads/SimulatedFullScreenAd.h"
#include "platform/core/Application.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ads {
namespace {

// Above every canvas of the game's scenes.
constexpr int kCoverSortingOrder = 32000;

// The run's choice of file, kept by the current context like the rest of a run's settings.
struct ConfigFileSetting {
    // Empty until setConfigFile is called; the constructor then falls back to ads.json in the
    // content folder.
    std::filesystem::path file;
};

std::filesystem::path& configFileSetting() {
    return Context::current().service<ConfigFileSetting>().file;
}

}  // namespace

// The settings file is read once, here. AdsConfig::load gives all or nothing, so after an error
// config_ still holds its plain defaults.
SimulatedAdsSdk::SimulatedAdsSdk() {
    const Engine* engine = Engine::currentOrNull();
    std::filesystem::path file = configFileSetting();
    if (file.empty()) {
        file = (engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR)) /
               "ads.json";
    }
    std::string error;
    if (std::optional<AdsConfig> loaded = AdsConfig::load(file, error)) {
        config_ = std::move(*loaded);
    } else {
        Log::error(error + "; the ads run on their defaults");
    }
    // The change goes through the queue, so listeners hear of it from input and not inside the
    // application's own notification.
    applicationListener_ = Application::addStateListener([this](bool paused) {
        const AppState state = paused ? AppState::Background : AppState::Foreground;
        post(0.0, [this, state] { notifyAppState(state); });
    });
}

// The application listener captures this object and must go with it. An ad still on the screen has
// its hold on the engine released too, or the game would stay covered with nothing left to close
// it.
SimulatedAdsSdk::~SimulatedAdsSdk() {
    Application::removeStateListener(applicationListener_);
    if (Engine* engine = Engine::currentOrNull()) engine->setCovered(fullScreenOnScreen_, false);
}

// Takes effect for an SDK constructed afterwards; one that already exists has read its settings.
void SimulatedAdsSdk::setConfigFile(std::filesystem::path file) {
    configFileSetting() = std::move(file);
}

const std::filesystem::path& SimulatedAdsSdk::configFile() {
    return configFileSetting();
}

// Real time, because the configured delays are real seconds. Without an engine the time stays at
// 0, so only callbacks posted without a delay come due.
double SimulatedAdsSdk::now() const {
    const Engine* engine = Engine::currentOrNull();
    return engine ? engine->clock().realTime : 0.0;
}

// A negative delay counts as none. The rising order number settles ties, so callbacks due at the
// same moment run in the order they were posted.
void SimulatedAdsSdk::post(double delaySeconds, std::function<void()> callback) {
    posted_.push_back({now() + std::max(delaySeconds, 0.0), nextOrder_++, std::move(callback)});
}

void SimulatedAdsSdk::input() {
    // What is due now is taken out first: a callback posted while these run waits for the next
    // boundary, so nothing ever reports inside the call that caused it.
    const double time = now() + 1e-6;
    std::vector<Posted> due;
    std::erase_if(posted_, [&](Posted& entry) {
        if (entry.due > time) return false;
        due.push_back(std::move(entry));
        return true;
    });
    // One long frame can pass several due times: callbacks posted with delays of 0.5 and then 0.25
    // run with the 0.25 one first.
    std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The loop walks a local list, so a callback that posts another can grow posted_ without
    // disturbing it.
    for (Posted& entry : due)
        entry.callback();
}

void SimulatedAdsSdk::initialize(InitializationDone done) {
    // The adapters are read when the report fires, so a setAdaptersReady call made during the wait
    // shows in it.
    post(config_.initialiseSeconds, [this, done = std::move(done)] { done(config_.adapters); });
}

std::shared_ptr<BannerView> SimulatedAdsSdk::createBannerView(const std::string&, AdSize size,
                                                              AdPosition position) {
    // Only exactly 300 x 250 counts as MRec; any other size takes the banner's fill setting.
    const AdFormat format = size == AdSize::mediumRectangle() ? AdFormat::MRec : AdFormat::Banner;
    countLoad(format);
    return std::make_shared<SimulatedBannerView>(*this, format, size, position);
}

void SimulatedAdsSdk::loadFullScreen(AdFormat format, FullScreenLoaded loaded) {
    countLoad(format);
    // Fixed at the request, so a fill changed during the wait affects later loads only. FailShow
    // counts as filled here: the ad is delivered, and its failure belongs to showing it.
    const bool filled = config_.fillOf(format) != Fill::NoFill;
    post(config_.loadSeconds, [this, format, filled, loaded = std::move(loaded)] {
        if (!filled) {
            loaded(nullptr, noFill());
            return;
        }
        loaded(std::make_shared<SimulatedFullScreenAd>(*this, format), std::nullopt);
    });
}

void SimulatedAdsSdk::loadInterstitial(const std::string&, const AdRequest&,
                                       FullScreenLoaded loaded) {
    loadFullScreen(AdFormat::Interstitial, std::move(loaded));
}

void SimulatedAdsSdk::loadRewarded(const std::string&, const AdRequest&, FullScreenLoaded loaded) {
    loadFullScreen(AdFormat::Rewarded, std::move(loaded));
}

void SimulatedAdsSdk::loadAppOpen(const std::string&, ScreenOrientation, const AdRequest&,
                                  FullScreenLoaded loaded) {
    loadFullScreen(AdFormat::AppOpen, std::move(loaded));
}

int SimulatedAdsSdk::addAppStateListener(AppStateListener listener) {
    appStateListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void SimulatedAdsSdk::removeAppStateListener(int id) {
    std::erase_if(appStateListeners_, [id](const auto& entry) { return entry.first == id; });
}

void SimulatedAdsSdk::notifyAppState(AppState state) {
    // A listener may remove itself or another while it runs.
    const auto listeners = appStateListeners_;
    // Walks the copy but checks the live list before each call: a listener removed by an earlier
    // one is skipped, and one added meanwhile waits for the next change.
    for (const auto& [id, listener] : listeners) {
        const bool stillThere =
            std::any_of(appStateListeners_.begin(), appStateListeners_.end(),
                        [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere) listener(state);
    }
}

void SimulatedAdsSdk::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                               ConsentInfoUpdated done) {
    consentParameters_ = parameters;
    post(config_.loadSeconds, [this, done = std::move(done)] {
        // A failed update leaves consentInfoUpdated_ as it was, so an earlier success still
        // counts.
        if (!config_.consent.updateError.empty()) {
            done(FormError{1, config_.consent.updateError});
            return;
        }
        consentInfoUpdated_ = true;
        done(std::nullopt);
    });
}

// False until an update has succeeded, even when the settings offer a form.
bool SimulatedAdsSdk::isConsentFormAvailable() const {
    return consentInfoUpdated_ && config_.consent.formAvailable;
}

void SimulatedAdsSdk::loadConsentForm(ConsentFormLoaded loaded) {
    ++consentFormLoads_;
    post(config_.loadSeconds, [this, loaded = std::move(loaded)] {
        // A configured load error wins over a missing form. Availability is judged on delivery: an
        // update and then a form load requested in the same frame come due together, the update
        // runs first, and the form is found.
        if (!config_.consent.loadError.empty()) {
            loaded(nullptr, FormError{3, config_.consent.loadError});
        } else if (!isConsentFormAvailable()) {
            loaded(nullptr, FormError{4, "No consent form is available."});
        } else {
            loaded(std::make_shared<SimulatedConsentForm>(*this), std::nullopt);
        }
    });
}

void SimulatedAdsSdk::setAdaptersReady(bool ready) {
    for (AdapterStatus& adapter : config_.adapters)
        adapter.state = ready ? AdapterState::Ready : AdapterState::NotReady;
}

void SimulatedAdsSdk::closeFullScreenAd() {
    if (!fullScreenOnScreen_) return;
    // The close is the user's tap: it reports at the next boundary like every other callback.
    post(0.0, closeOnScreen_);
}

// `ad` serves only as an identity to compare and to pass to the engine; it is not dereferenced
// here.
void SimulatedAdsSdk::fullScreenOpened(const void* ad, std::function<void()> close) {
    fullScreenOnScreen_ = ad;
    closeOnScreen_ = std::move(close);
    updateCover();
    // The phone's activity stops under the ad: the game holds until it is gone.
    if (Engine* engine = Engine::currentOrNull()) engine->setCovered(ad, true);
    post(0.0, [this] { notifyAppState(AppState::Background); });
}

void SimulatedAdsSdk::fullScreenGone(const void* ad) {
    // Word from an ad that is not the one on the screen is ignored, so it can neither uncover
    // another ad nor send a second Foreground.
    if (fullScreenOnScreen_ != ad) return;
    // Cleared before updateCover, which decides from this field whether the panel stays up.
    fullScreenOnScreen_ = nullptr;
    closeOnScreen_ = nullptr;
    updateCover();
    if (Engine* engine = Engine::currentOrNull()) engine->setCovered(ad, false);
    post(0.0, [this] { notifyAppState(AppState::Foreground); });
}

void SimulatedAdsSdk::setConsentFormOnScreen(bool onScreen) {
    consentFormOnScreen_ = onScreen;
    updateCover();
}

namespace {

// The anchor doubles as the pivot, so an object in a corner lies inside its parent: the 96-unit
// close button at -24 spans 24 to 120 units from the right and top edges.
RectTransform& placeIn(SceneObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 at) {
    auto& rect = object.addComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = anchor;
    rect.sizeDelta = size;
    rect.anchoredPosition = at;
    return rect;
}

}  // namespace

// A plain panel stands for whatever the ad would show, with a close control in its corner that
// closes the ad as a player's tap on a real one does; the consent form shows a line saying so.
SceneObject& SimulatedAdsSdk::makeCover(Engine& engine) {
    SceneObject& cover = engine.createObject("AdsSdkCover");
    cover.addComponent<Canvas>().sortingOrder = kCoverSortingOrder;
    auto& rect = cover.addComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the panel over its whole parent.
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, 1.f};
    rect.sizeDelta = {0.f, 0.f};
    cover.addComponent<Image>().color = {0.08f, 0.08f, 0.1f, 1.f};

    SceneObject& label = engine.createObject("Label", &cover);
    placeIn(label, {0.5f, 0.5f}, {900.f, 120.f}, {0.f, 0.f});
    Text& text = label.addComponent<Text>();
    text.fontSize = 48;
    text.raycastTarget = false;
    coverLabel_ = &text;

    SceneObject& close = engine.createObject("CloseButton", &cover);
    placeIn(close, {1.f, 1.f}, {96.f, 96.f}, {-24.f, -24.f});
    close.addComponent<Image>().color = {0.35f, 0.35f, 0.4f, 1.f};
    close.addComponent<Button>().addListener([this] { closeFullScreenAd(); });
    SceneObject& cross = engine.createObject("Label", &close);
    auto& crossRect = cross.addComponent<RectTransform>();
    crossRect.anchorMin = {0.f, 0.f};
    crossRect.anchorMax = {1.f, 1.f};
    crossRect.sizeDelta = {0.f, 0.f};
    Text& crossText = cross.addComponent<Text>();
    crossText.text = "X";
    crossText.fontSize = 48;
    // The letter takes no taps, so they reach the button beneath it.
    crossText.raycastTarget = false;
    coverClose_ = &close;

    engine.keepAcrossLoads(cover);
    return cover;
}

void SimulatedAdsSdk::updateCover() {
    const bool covered = fullScreenOnScreen_ || consentFormOnScreen_;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    // Built when first needed and then reused, switched on and off; a run that shows neither an ad
    // nor a form does not create it.
    if (!cover_ && covered) cover_ = &makeCover(*engine);
    if (!cover_) return;
    cover_->setActive(covered);
    if (!covered) return;
    // With both on the screen the ad decides the label. The close control appears for an ad alone,
    // since its tap acts only on a full-screen ad.
    if (coverLabel_) coverLabel_->text = fullScreenOnScreen_ ? "AD" : "CONSENT FORM";
    show(coverClose_, fullScreenOnScreen_ != nullptr);
}

}  // namespace engine::ads
