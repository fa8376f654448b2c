#include "platform/ads/SimulatedAdsSdk.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::ads {
namespace {

// Above every canvas of the game's scenes.
constexpr int kCoverSortingOrder = 32000;
constexpr std::int64_t kImpressionValueMicros = 1200;

std::filesystem::path& configFileSetting() {
    static std::filesystem::path file;
    return file;
}

AdError noFill() {
    return {3, "No fill."};
}

// The part every simulated ad and the form share: posting through the SDK while it lives.
class SdkLink {
public:
    explicit SdkLink(SimulatedAdsSdk& sdk) : sdk_(&sdk), life_(sdk.lifeToken()) {}

    SimulatedAdsSdk* sdk() const { return life_.expired() ? nullptr : sdk_; }
    void post(double delay, std::function<void()> callback) const {
        if (SimulatedAdsSdk* live = sdk()) live->post(delay, std::move(callback));
    }

private:
    SimulatedAdsSdk* sdk_;
    std::weak_ptr<char> life_;
};

class SimulatedBannerView : public BannerView,
                            public std::enable_shared_from_this<SimulatedBannerView> {
public:
    SimulatedBannerView(SimulatedAdsSdk& sdk, AdFormat format, AdSize size, AdPosition position)
        : link_(sdk), format_(format), size_(size), position_(position) {}

    void loadAd(const AdRequest&) override {
        SimulatedAdsSdk* sdk = link_.sdk();
        if (!sdk || destroyed_) return;
        const bool filled = sdk->config().fillOf(format_) != Fill::NoFill;
        link_.post(sdk->config().loadSeconds, [self = weak_from_this(), filled] {
            auto view = self.lock();
            if (!view || view->destroyed_) return;
            if (filled) {
                view->loadedNow();
            } else if (view->events.loadFailed) {
                view->events.loadFailed(noFill());
            }
        });
    }
    void show() override {
        if (!destroyed_) visible_ = true;
    }
    void hide() override { visible_ = false; }
    void destroy() override {
        destroyed_ = true;
        visible_ = false;
    }
    bool isLoaded() const override { return loaded_; }
    bool isVisible() const override { return visible_ && loaded_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

private:
    // A banner shows itself once its ad is in; being seen records the impression and pays.
    void loadedNow() {
        loaded_ = true;
        visible_ = true;
        if (events.loaded) events.loaded();
        link_.post(0.0, [self = weak_from_this()] {
            auto view = self.lock();
            if (!view || view->destroyed_ || !view->isVisible()) return;
            if (view->events.impressionRecorded) view->events.impressionRecorded();
            if (view->events.paid) view->events.paid({kImpressionValueMicros, "USD"});
        });
    }

    SdkLink link_;
    AdFormat format_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

class SimulatedFullScreenAd : public FullScreenAd,
                              public std::enable_shared_from_this<SimulatedFullScreenAd> {
public:
    SimulatedFullScreenAd(SimulatedAdsSdk& sdk, AdFormat format)
        : link_(sdk), format_(format), loadedAt_(sdk.now()) {}

    AdFormat format() const override { return format_; }
    bool canShowAd() const override {
        const SimulatedAdsSdk* sdk = link_.sdk();
        if (!sdk || destroyed_ || shown_) return false;
        return format_ != AdFormat::AppOpen ||
               sdk->now() - loadedAt_ < SimulatedAdsSdk::kAppOpenExpirySeconds;
    }
    void show(RewardEarned rewardEarned) override {
        SimulatedAdsSdk* sdk = link_.sdk();
        if (!sdk || destroyed_) return;
        // A refused show leaves the ad as it was: the game may hold it and try again.
        if (const std::string refusal = refusalToShow(*sdk); !refusal.empty()) {
            postFailure(refusal);
            return;
        }
        shown_ = true;
        rewardEarned_ = std::move(rewardEarned);
        sdk->fullScreenOpened(this, [self = weak_from_this()] {
            if (auto ad = self.lock()) ad->close();
        });
        link_.post(0.0, [self = weak_from_this()] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) ad->opened();
        });
        link_.post(sdk->config().fullScreenSeconds, [self = weak_from_this()] {
            if (auto ad = self.lock()) ad->close();
        });
    }
    void destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        if (SimulatedAdsSdk* sdk = link_.sdk()) sdk->fullScreenGone(this);
    }

    // The user is done with it, or it closed by itself.
    void close() {
        SimulatedAdsSdk* sdk = link_.sdk();
        if (!sdk || destroyed_ || sdk->fullScreenOnScreen() != this) return;
        // The game's handler may drop its last reference to this ad.
        const std::shared_ptr<SimulatedFullScreenAd> keep = shared_from_this();
        if (format_ == AdFormat::Rewarded && rewardEarned_) rewardEarned_(Reward{});
        sdk->fullScreenGone(this);
        if (events.fullScreenContentClosed) events.fullScreenContentClosed();
    }

private:
    void opened() {
        if (events.fullScreenContentOpened) events.fullScreenContentOpened();
        if (destroyed_) return;
        if (events.impressionRecorded) events.impressionRecorded();
        if (!destroyed_ && events.paid) events.paid({kImpressionValueMicros * 10, "USD"});
    }
    std::string refusalToShow(const SimulatedAdsSdk& sdk) const {
        if (!canShowAd()) return "The ad was shown already or has expired.";
        if (sdk.fullScreenOnScreen()) return "Another ad is on the screen.";
        if (sdk.config().fillOf(format_) == Fill::FailShow) return "The ad failed to show.";
        return {};
    }
    void postFailure(std::string message) {
        link_.post(0.0, [self = weak_from_this(), message] {
            auto ad = self.lock();
            if (!ad || ad->destroyed_ || !ad->events.fullScreenContentFailed) return;
            ad->events.fullScreenContentFailed({1, message});
        });
    }

    SdkLink link_;
    AdFormat format_;
    double loadedAt_;
    bool shown_ = false;
    bool destroyed_ = false;
    RewardEarned rewardEarned_;
};

class SimulatedConsentForm : public ConsentForm,
                             public std::enable_shared_from_this<SimulatedConsentForm> {
public:
    explicit SimulatedConsentForm(SimulatedAdsSdk& sdk) : link_(sdk) {}

    void show(Dismissed dismissed) override {
        SimulatedAdsSdk* sdk = link_.sdk();
        if (!sdk) return;
        const AdsConfig::Consent& consent = sdk->config().consent;
        if (!consent.showError.empty() || sdk->isConsentFormOnScreen()) {
            const FormError error{
                2, consent.showError.empty() ? "A consent form is on screen." : consent.showError};
            link_.post(0.0, [dismissed, error] { dismissed(error); });
            return;
        }
        sdk->countConsentFormShow();
        sdk->setConsentFormOnScreen(true);
        link_.post(consent.formSeconds, [link = link_, dismissed] {
            SimulatedAdsSdk* live = link.sdk();
            if (!live) return;
            live->config().consent.status = live->config().consent.choice;
            live->setConsentFormOnScreen(false);
            dismissed(std::nullopt);
        });
    }

private:
    SdkLink link_;
};

}  // namespace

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
    applicationListener_ = Application::addStateListener([this](bool paused) {
        const AppState state = paused ? AppState::Background : AppState::Foreground;
        post(0.0, [this, state] { notifyAppState(state); });
    });
}

SimulatedAdsSdk::~SimulatedAdsSdk() {
    Application::removeStateListener(applicationListener_);
}

void SimulatedAdsSdk::setConfigFile(std::filesystem::path file) {
    configFileSetting() = std::move(file);
}

const std::filesystem::path& SimulatedAdsSdk::configFile() {
    return configFileSetting();
}

double SimulatedAdsSdk::now() const {
    const Engine* engine = Engine::currentOrNull();
    return engine ? engine->clock().realTime : 0.0;
}

void SimulatedAdsSdk::post(double delaySeconds, std::function<void()> callback) {
    posted_.push_back({now() + std::max(delaySeconds, 0.0), nextOrder_++, std::move(callback)});
}

void SimulatedAdsSdk::beginFrame() {
    // What is due now is taken out first: a callback posted while these run waits for the next
    // boundary, so nothing ever reports inside the call that caused it.
    const double time = now() + 1e-6;
    std::vector<Posted> due;
    std::erase_if(posted_, [&](Posted& entry) {
        if (entry.due > time) return false;
        due.push_back(std::move(entry));
        return true;
    });
    std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Posted& entry : due)
        entry.callback();
}

void SimulatedAdsSdk::initialize(InitializationDone done) {
    post(config_.initialiseSeconds, [this, done = std::move(done)] { done(config_.adapters); });
}

std::shared_ptr<BannerView> SimulatedAdsSdk::createBannerView(const std::string&, AdSize size,
                                                              AdPosition position) {
    const AdFormat format = size == AdSize::mediumRectangle() ? AdFormat::MRec : AdFormat::Banner;
    countLoad(format);
    return std::make_shared<SimulatedBannerView>(*this, format, size, position);
}

void SimulatedAdsSdk::loadFullScreen(AdFormat format, FullScreenLoaded loaded) {
    countLoad(format);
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
        if (!config_.consent.updateError.empty()) {
            done(FormError{1, config_.consent.updateError});
            return;
        }
        consentInfoUpdated_ = true;
        done(std::nullopt);
    });
}

bool SimulatedAdsSdk::isConsentFormAvailable() const {
    return consentInfoUpdated_ && config_.consent.formAvailable;
}

void SimulatedAdsSdk::loadConsentForm(ConsentFormLoaded loaded) {
    ++consentFormLoads_;
    post(config_.loadSeconds, [this, loaded = std::move(loaded)] {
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

void SimulatedAdsSdk::fullScreenOpened(const void* ad, std::function<void()> close) {
    fullScreenOnScreen_ = ad;
    closeOnScreen_ = std::move(close);
    updateCover();
    post(0.0, [this] { notifyAppState(AppState::Background); });
}

void SimulatedAdsSdk::fullScreenGone(const void* ad) {
    if (fullScreenOnScreen_ != ad) return;
    fullScreenOnScreen_ = nullptr;
    closeOnScreen_ = nullptr;
    updateCover();
    post(0.0, [this] { notifyAppState(AppState::Foreground); });
}

void SimulatedAdsSdk::setConsentFormOnScreen(bool onScreen) {
    consentFormOnScreen_ = onScreen;
    updateCover();
}

void SimulatedAdsSdk::updateCover() {
    const bool covered = fullScreenOnScreen_ || consentFormOnScreen_;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    if (!cover_ && covered) {
        SceneObject& cover = engine->createObject("AdsSdkCover");
        cover.addComponent<Canvas>().sortingOrder = kCoverSortingOrder;
        auto& rect = cover.addComponent<RectTransform>();
        rect.anchorMin = {0.f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        cover.addComponent<Image>().color = Color::black();
        engine->keepAcrossLoads(cover);
        cover_ = &cover;
    }
    if (cover_) cover_->setActive(covered);
}

}  // namespace engine::ads
