#include "monetisation/CrossPromo.h"

#include "monetisation/PromoLists.h"
#include "monetisation/StoreLinks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/net/ImageLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

REGISTER_BEHAVIOUR(CrossPromo);

namespace {

using promoLists::categoryOf;
using promoLists::identifierOf;
using promoLists::splitLines;
using promoLists::wholeNumber;

engine::Prefs& store() {
    return engine::Prefs::active();
}

// The app line in an address: its identifier percent-encoded, then the underscore and category.
std::string encodedLine(std::string_view line) {
    const std::string_view id = identifierOf(line);
    return storeLinks::percentEncoded(id) + std::string(line.substr(id.size()));
}

}  // namespace

void CrossPromo::reflect(engine::Reflector<CrossPromo>& r) {
    r.field("CrossPromoGO", &CrossPromo::CrossPromoGO)
        .field("cpIcon", &CrossPromo::cpIcon)
        .field("imageLink", &CrossPromo::imageLink)
        .field("storeTextLink", &CrossPromo::storeTextLink)
        .field("storeSettingLink", &CrossPromo::storeSettingLink)
        .field("storeImagesFolderLink", &CrossPromo::storeImagesFolderLink)
        .field("selectCategory", &CrossPromo::selectCategory)
        .field("allAppPackages", &CrossPromo::allAppPackages)
        .field("downloadedImagesParent", &CrossPromo::downloadedImagesParent)
        .op("DownloadAllImages", &CrossPromo::DownloadAllImages)
        .op("Downloaded", &CrossPromo::Downloaded)
        .op("CheckOnDownload", &CrossPromo::CheckOnDownload)
        // Run by name every rotation period.
        .op("ProcessTextData", &CrossPromo::ProcessTextData);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and fetching

void CrossPromo::awake() {
    store().setInt(kGameToShow, 0);
    engine::claimKeptInstance(*this, i);
}

void CrossPromo::start() {
    startSequence(GetSettingsOfStore());
}

void CrossPromo::stopForTheRun(const std::string& why) {
    engine::Log::warning("cross-promotion off for this run: " + why);
}

engine::Sequence CrossPromo::GetSettingsOfStore() {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(storeSettingLink);
    while (!request->done())
        co_await engine::nextFrame();
    // A failed request ends the cross-promotion for the run without a log line: a phone without
    // a connection is where the game often runs, and that is nothing to report at every start.
    // A body that holds no rotation period is the server's fault, and is named.
    if (!request->succeeded()) co_return;
    int period = 0;
    const promoLists::NumberRead read = promoLists::readWholeNumber(request->text(), period);
    if (read != promoLists::NumberRead::Fits) {
        stopForTheRun(storeSettingLink + (read == promoLists::NumberRead::OutOfRange
                                              ? ": the rotation period is out of range"
                                              : ": the rotation period is not a whole number"));
        co_return;
    }
    if (period <= 0) {
        stopForTheRun(storeSettingLink + ": a rotation period of " + std::to_string(period) + " s");
        co_return;
    }
    repeatRate = period;
    startSequence(GetListOfLinksOfImages(storeTextLink));
}

engine::Sequence CrossPromo::GetListOfLinksOfImages(std::string url) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(url);
    while (!request->done())
        co_await engine::nextFrame();
    if (!request->succeeded()) co_return;
    std::string lines;
    for (const std::string& line : promoLists::wellFormedLines(request->text(), url))
        lines += (lines.empty() ? "" : "\n") + line;
    downloadedString = std::move(lines);
    invokeRepeating("ProcessTextData", 0.f, static_cast<float>(repeatRate));
}

// ---------------------------------------------------------------------------------------------
// The rotation

void CrossPromo::ProcessTextData() {
    if (stopShowing) return;
    // A step that meets an app shown already in this cycle moves on and runs again; at the end of
    // the list the cycle starts over with every counter at 0, so this ends within two passes.
    while (!rotationStep()) {
    }
}

void CrossPromo::filterAppsText() {
    const std::string& self = engine::Application::identifier();
    for (const std::string& line : appsText) {
        if (identifierOf(line) == self)
            selectCategory = static_cast<Category>(promoLists::ownLineCategory(line) - '0');
    }
    if (selectCategory == Category::Uncategorized) return;
    std::vector<std::string> filtered;
    for (const std::string& line : appsText) {
        int number = 0;
        wholeNumber(categoryOf(line), number);
        if (number == static_cast<int>(selectCategory) && identifierOf(line) != self)
            filtered.push_back(line);
    }
    appsText = std::move(filtered);
}

// One pass of the rotation step; false when it must run again.
bool CrossPromo::rotationStep() {
    appsText = downloadedString.empty() ? std::vector<std::string>{} : splitLines(downloadedString);
    filterAppsText();
    if (appsText.empty()) return true;
    const int count = static_cast<int>(appsText.size());
    int index = store().getInt(kGameToShow);
    if (index < 0 || index >= count) index = 0;
    app = appsText[static_cast<std::size_t>(index)];
    appPackage = std::string(identifierOf(app));
    category = std::string(categoryOf(app));
    if (allAppPackages.empty()) {
        allAppPackages = appsText;
        DownloadAllImages();
    }
    wholeNumber(category, categoryNo);
    // The shown counter is kept under the app identifier itself, which the list's filter has
    // made a store identifier: never one of the game's own keys.
    if (store().getInt(appPackage) <= 0) {
        store().setInt(appPackage, store().getInt(appPackage) + 1);
        imageLink = appPackage;
        appPlayStoreLink = storeAddress(appPackage);
        replaceClickHandler();
        GetImage();
        store().setInt(kGameToShow, index + 1 >= count ? 0 : index + 1);
        return true;
    }
    store().setInt(kGameToShow, index + 1);
    if (index + 1 >= count) resetCycle();
    return false;
}

void CrossPromo::resetCycle() {
    for (const std::string& line : appsText)
        store().setInt(identifierOf(line), 0);
    store().setInt(kGameToShow, 0);
}

void CrossPromo::replaceClickHandler() {
    if (!CrossPromoGO) return;
    auto* button = CrossPromoGO->getComponent<engine::Button>();
    if (!button) return;
    button->removeAllListeners();
    engine::Ref<CrossPromo> self(this);
    button->addListener([self] {
        if (self) self->OnClickListener();
    });
}

void CrossPromo::GetImage() {
    if (!cpIcon) return;
    auto found = imagesDictionary.find(imageLink);
    const engine::Image* image = found == imagesDictionary.end() ? nullptr : found->second.get();
    cpIcon->sprite = image ? image->sprite : nullptr;
}

std::string CrossPromo::storeAddress(std::string_view appId) const {
    switch (engine::Application::platform()) {
        case engine::PlatformKind::Android:
            return storeLinks::androidAppPage(appId);
        case engine::PlatformKind::IPhone:
            return storeLinks::iPhoneAppPage(appId);
        default:
            return appPlayStoreLink;
    }
}

void CrossPromo::OnClickListener() {
    engine::Application::openURL(appPlayStoreLink);
    store().setInt(appPackage, 1);
    ProcessTextData();
}

// ---------------------------------------------------------------------------------------------
// The icons

void CrossPromo::DownloadAllImages() {
    downloadedSprites.assign(allAppPackages.size(), nullptr);
    // Under this component's object when the scene names no parent, so the images outlive scene
    // loads with it.
    engine::SceneObject* parent = downloadedImagesParent ? downloadedImagesParent.get() : &object();
    engine::Ref<CrossPromo> self(this);
    for (std::size_t n = 0; n < allAppPackages.size(); ++n) {
        const std::string& line = allAppPackages[n];
        engine::SceneObject& holder =
            engine::Engine::current().createObject("Sprite " + std::to_string(n), parent);
        auto& image = holder.addComponent<engine::Image>();
        downloadedSprites[n] = &image;
        engine::ImageLoader::load(storeImagesFolderLink + encodedLine(line), image,
                                  [self](bool loaded) {
                                      if (self && loaded) self->Downloaded();
                                  });
        imagesDictionary[std::string(identifierOf(line))] = &image;
        holder.setActive(false);
    }
}

void CrossPromo::Downloaded() {
    if (showOnDownload) ShowCrossPromotionIcon();
}

void CrossPromo::CheckOnDownload() {
    if (!showOnDownload) return;
    if (cpIcon) cpIcon->object().setActive(true);
    stopShowing = false;
}

void CrossPromo::ShowCrossPromotionIcon() {
    if (CrossPromo* promo = i.get()) promo->showIcon();
}

void CrossPromo::HideCrossPromotionIcon() {
    if (CrossPromo* promo = i.get()) promo->hideIcon();
}

void CrossPromo::showIcon() {
    if (downloadedSprites.empty() || !downloadedSprites.front()) {
        showOnDownload = true;
        stopShowing = false;
        return;
    }
    // The picture of the app a tap opens: the first app's would show one game and open another
    // once the rotation has moved on.
    GetImage();
    appPlayStoreLink = storeAddress(appPackage);
    engine::show(CrossPromoGO, true);
    if (cpIcon) cpIcon->object().setActive(true);
    if (CrossPromoGO) {
        if (auto* animator = CrossPromoGO->getComponent<engine::Animator>())
            animator->setBool("Animate", true);
    }
    stopShowing = false;
}

void CrossPromo::hideIcon() {
    if (!cpIcon) return;
    engine::show(CrossPromoGO, false);
    cpIcon->object().setActive(false);
    showOnDownload = false;
    stopShowing = true;
}
