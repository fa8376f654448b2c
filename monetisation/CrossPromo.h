#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Image.h"

// The cross-promotion icon for the publisher's other apps. The publisher's server gives the
// rotation period and the list of apps with their categories; each app's icon is downloaded into
// a hidden image. Every period the icon moves on to the next app not yet shown in the current
// cycle, the cycles counted in the preferences across runs; a tap opens that app's store page.
//
// The component outlives scene loads with its icon; callers use only the two class-level
// operations, which find the live component themselves.
class CrossPromo : public engine::Behaviour {
public:
    enum class Category {
        Uncategorized,
        Action,
        Beauty,
        Parking,
        Simulation,
        Doctor,
        HyperCasual,
        Sports,
        Horror,
    };
    static constexpr const char* kGameToShow = "GameToShow";

    engine::Ref<engine::SceneObject> CrossPromoGO;
    engine::Ref<engine::Image> cpIcon;
    std::string imageLink;
    std::string storeTextLink = "file:promo/apps.txt";
    std::string storeSettingLink = "file:promo/settings.txt";
    std::string storeImagesFolderLink = "file:promo/games/";
    Category selectCategory = Category::Uncategorized;
    std::vector<std::string> allAppPackages;
    std::vector<engine::Ref<engine::Image>> downloadedSprites;
    std::map<std::string, engine::Ref<engine::Image>, std::less<>> imagesDictionary;
    engine::Ref<engine::SceneObject> downloadedImagesParent;

    static void ShowCrossPromotionIcon();
    static void HideCrossPromotionIcon();

    void awake() override;
    void start() override;

    void DownloadAllImages();
    void Downloaded();
    void CheckOnDownload();

    // What the rotation has come to, for tests.
    const std::string& currentApp() const { return appPackage; }
    int period() const { return repeatRate; }

    static void reflect(engine::Reflector<CrossPromo>& r);

private:
    static inline engine::Ref<CrossPromo> i;

    engine::Sequence GetSettingsOfStore();
    engine::Sequence GetListOfLinksOfImages(std::string url);
    void ProcessTextData();
    bool rotationStep();
    void filterAppsText();
    void resetCycle();
    void replaceClickHandler();
    void GetImage();
    void OnClickListener();
    void showIcon();
    void hideIcon();
    std::string storeAddress(std::string_view app) const;
    static void stopForTheRun(const std::string& why);

    std::string appPlayStoreLink;
    std::string app;
    std::string appPackage;
    std::string category;
    std::vector<std::string> appsText;
    int categoryNo = 0;
    int repeatRate = 0;
    std::string downloadedString;
    bool showOnDownload = false;
    bool stopShowing = false;
};

namespace engine {
template <>
struct EnumNames<CrossPromo::Category> {
    static constexpr std::array<std::pair<const char*, CrossPromo::Category>, 9> names{{
        {"Uncategorized", CrossPromo::Category::Uncategorized},
        {"Action", CrossPromo::Category::Action},
        {"Beauty", CrossPromo::Category::Beauty},
        {"Parking", CrossPromo::Category::Parking},
        {"Simulation", CrossPromo::Category::Simulation},
        {"Doctor", CrossPromo::Category::Doctor},
        {"HyperCasual", CrossPromo::Category::HyperCasual},
        {"Sports", CrossPromo::Category::Sports},
        {"Horror", CrossPromo::Category::Horror},
    }};
};
}  // namespace engine
