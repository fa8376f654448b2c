/*
 * Plays the first scene and the menu as a player would while a local HTTP server answers the
 * cross-promotion's requests well or badly. Each case holds three answers, for the settings, the
 * list of apps and the pictures, and the single test puts them on the server's routes before a
 * request can be sent. Frames drive the game while the server answers from its own thread, so the
 * helpers wait on the wall clock as well as ticking. The test then checks what was shown and
 * clicks through to a chapter.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include "../net/LoopbackServer.h"
#include "monetisation/CrossPromo.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequests.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

using Reply = engine::testing::LoopbackServer::Reply;
using Fault = engine::testing::LoopbackServer::Fault;

// Reads the raw bytes, so the picture goes out exactly as it is on disk. A file that cannot be
// opened gives an empty string and no error here; it would show up later as a missing sprite.
std::string starPicture() {
    std::ifstream in(
        std::filesystem::path(GRAVELIGHT_TEST_DATA) / "../ui/fixtures/sprites/Star.png",
        std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test routes pictures for h.one_8 and h.two_8 only. A request for the first line's picture
// would get the server's 404 for an unknown path.
const std::string kApps = "com.gravelight.game_8\nh.one_8\nh.two_8";

// What the server does for one address: its reply, and how that goes wrong on the way.
struct Answer {
    // Left implicit so that a case can give a plain Reply where nothing goes wrong on the way, and
    // spell out Answer only when it needs a Fault.
    Answer(Reply reply, Fault fault = {}) : reply(std::move(reply)), fault(std::move(fault)) {}
    Reply reply;
    Fault fault;
};

struct ServerCase {
    const char* name;
    Answer settings;
    Answer list;
    Answer picture;
    // Whether the icon's picture must hold a sprite once the menu has settled.
    bool pictureShown;
};

// GoogleTest finds this by the argument's type and names the case in its messages, where it would
// otherwise dump the struct's bytes.
void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << c.name;
}

// The shipped first scene and menu with the cross-promotion's addresses on a loopback server
// that misbehaves in one way per case. Whatever the server does, no request outlives its timeout
// and the menu goes on working: its buttons answer and a chapter's button loads the chapter.
class PromoServerTest : public ::testing::TestWithParam<ServerCase> {
protected:
    // The members are built before this body runs, so the engine exists when the timeout is set.
    // At 0.3 s a stalled request ends well inside the five seconds settle() allows.
    PromoServerTest() {
        engine::Log::setStderr(false);
        engine::Prefs::setActive(&prefs);
        engine::WebRequests::current().setTimeoutSeconds(0.3);
    }
    // This runs before the members are destroyed, so the active preferences stop pointing at prefs
    // while it is still alive.
    ~PromoServerTest() override {
        engine::Prefs::setActive(nullptr);
        engine::Log::setStderr(true);
    }

    // Waits on the network before ticking, which gives the server's thread time to answer. The
    // game's clock moves a sixtieth of a second however long that wait was.
    void frame() {
        engine::WebRequests::current().waitForActivity(5);
        engine.tick(1.0 / 60.0);
    }
    // Frames until the web requests are all answered, or a few seconds of the wall clock.
    void settle() {
        const auto start = std::chrono::steady_clock::now();
        // Ten frames run before the first check, because a scene just loaded may not have sent its
        // request yet and a count of zero would end the loop at once.
        do {
            for (int i = 0; i < 10; ++i)
                frame();
        } while (engine::WebRequests::current().inFlight() > 0 &&
                 std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
        // Lets the game act on the last answer before the test looks at the result.
        for (int i = 0; i < 10; ++i)
            frame();
    }
    // Press and release land on the same point with a frame after each, so the interface handles
    // them in separate ticks. A failed ASSERT leaves only this helper, and the test goes on.
    void click(const char* path) {
        engine::SceneObject* target = engine.find(path);
        ASSERT_TRUE(target) << path;
        const glm::vec2 centre =
            target->getComponent<engine::RectTransform>()->screenRect().center();
        engine::UiSystem::current().pointerDown(0, centre);
        frame();
        engine::UiSystem::current().pointerUp(0, centre);
        frame();
    }

    // Destruction runs in reverse: the server joins its thread first, then the engine goes, and
    // the preferences outlive both.
    engine::Prefs prefs;
    engine::Engine engine;
    engine::testing::LoopbackServer server;
};

TEST_P(PromoServerTest, TheMenuKeepsWorking) {
    const ServerCase& served = GetParam();
    server.route("/settings", served.settings.reply, served.settings.fault);
    server.route("/apps", served.list.reply, served.list.fault);
    server.route("/games/h.one_8", served.picture.reply, served.picture.fault);
    server.route("/games/h.two_8", served.picture.reply, served.picture.fault);
    ASSERT_TRUE(engine.loadSceneNow("Splash"));
    auto* promo = engine.find("/CrossPromo")->getComponent<CrossPromo>();
    // No tick comes between loading the scene and these lines, so requests begun in a frame go to
    // the loopback server instead of the scene's own addresses.
    promo->storeSettingLink = server.url("/settings");
    promo->storeTextLink = server.url("/apps");
    promo->storeImagesFolderLink = server.url("/games/");
    settle();
    ASSERT_TRUE(engine.loadSceneNow("MainMenu"));
    settle();
    // settle() also returns when its five seconds run out, so this is where a request that
    // outlived its timeout is caught.
    EXPECT_EQ(engine::WebRequests::current().inFlight(), 0u);
    // Nothing the server sends reaches the game's progress: no chapter past the first unlocked,
    // no resume button.
    EXPECT_EQ(prefs.getInt("LevelLocked"), 0);
    EXPECT_EQ(prefs.getInt("NewGame"), 0);
    EXPECT_FALSE(engine.find("/Canvas/MainPanel/ResumeButton")->activeSelf());

    const engine::Image* picture =
        engine.find("/CrossPromo/Icon/Picture")->getComponent<engine::Image>();
    // An ASSERT, because the lines below dereference the sprite when one is expected.
    ASSERT_EQ(picture->sprite != nullptr, served.pictureShown);
    if (served.pictureShown) {
        // The sprite is named after the address it came from, which shows that h.one_8 was picked
        // and not h.two_8, even when other names stand before it or thousands follow.
        EXPECT_EQ(picture->sprite->name, server.url("/games/h.one_8"));
        EXPECT_TRUE(engine.find("/CrossPromo/Icon")->activeSelf());
    }
    click("/Canvas/MainPanel/StartButton");
    EXPECT_TRUE(engine.find("/Canvas/ChapterSelectionPanel")->activeSelf());
    // Where a picture was shown the icon was active just before the click, so here opening the
    // chapters must have hidden it.
    EXPECT_FALSE(engine.find("/CrossPromo/Icon")->activeSelf());
    click("/Canvas/ChapterSelectionPanel/Chapter 0");
    // 130 frames of 1/60 s make about 2.17 s, a little past the two seconds.
    for (int i = 0; i < 130; ++i)  // the menu's two seconds behind its loading panel
        frame();
    EXPECT_EQ(engine.activeSceneName(), "MainGame");
}

// The fields are the status, the body, whether to stall without answering, and the address of a
// redirect.
const Reply kPeriod{200, "5", false, ""};
const Reply kList{200, kApps, false, ""};
const Reply kStar{200, starPicture(), false, ""};

// A list that is well formed, under the text limit and far longer than any publisher's.
std::string endlessList() {
    // Starts with the usual apps, so the expected picture is still h.one_8. The whole comes to
    // about 269 kB, against the 2 MiB of the HugeList case.
    std::string list = kApps;
    for (int n = 0; n < 20000; ++n)
        list += "\nh.more" + std::to_string(n) + "_8";
    return list;
}
// The literal is split after \x7f because a hex escape takes every hex digit that follows, and the
// E would become part of it.
const std::string kGarbage =
    "\x7f"
    "ELF\x02\x01 not an answer\r\n\r\n";
// A byte every 20 ms: each wait far below the timeout, the whole past it.
const Fault kDrip = Fault::drip(20);

// Each case spoils at most one of the three answers, so a missing picture points to that one.
// ListServerError sends a good list under status 500, leaving the status as the only reason to
// refuse it. HugeListUnannounced gives no Content-Length, so its size shows only as the bytes
// arrive. ListClosedMidBody stops after 20 of 37 bytes, inside the first name.
// ListNamesTheGameKeys puts preference keys where app names belong, which is what the checks on
// LevelLocked and NewGame are for.
INSTANTIATE_TEST_SUITE_P(
    Server, PromoServerTest,
    ::testing::Values(
        ServerCase{"Working", kPeriod, kList, kStar, true},
        ServerCase{"SettingsNotFound", Reply{404, "", false, ""}, kList, kStar, false},
        ServerCase{"SettingsStallPastTheTimeout", Reply{200, "", true, ""}, kList, kStar, false},
        ServerCase{"GarbageSettings", Reply{200, "\x7f\x45LF\x01", false, ""}, kList, kStar, false},
        ServerCase{"GarbageList", kPeriod, Reply{200, "\x01\x02\n%%%\n\xff\xfe_x", false, ""},
                   kStar, false},
        ServerCase{"HugeList", kPeriod, Reply{200, std::string(2u << 20, 'a'), false, ""}, kStar,
                   false},
        ServerCase{"ListNamesTheGameKeys", kPeriod,
                   Reply{200, "LevelLocked_8\nNewGame_8\nMusic_8\n" + kApps, false, ""}, kStar,
                   true},
        ServerCase{"EndlessList", kPeriod, Reply{200, endlessList(), false, ""}, kStar, true},
        ServerCase{"ListNotFound", kPeriod, Reply{404, "", false, ""}, kStar, false},
        ServerCase{"BadPictures", kPeriod, kList,
                   Reply{200, "\x89PNG\r\n\x1a\nnot really", false, ""}, false},
        ServerCase{"SettingsServerError", Reply{500, "", false, ""}, kList, kStar, false},
        ServerCase{"SettingsSlowDrip",
                   Answer(Reply{200, std::string(40, ' ') + "5", false, ""}, kDrip), kList, kStar,
                   false},
        ServerCase{"SettingsResetMidBody",
                   Answer(Reply{200, "  5  ", false, ""}, Fault::resetAfter(2)), kList, kStar,
                   false},
        ServerCase{"SettingsNotHttp", Answer(Reply{}, Fault::bytes(kGarbage)), kList, kStar, false},
        ServerCase{"SettingsRedirectLoop", Reply{302, "", false, "/settings"}, kList, kStar, false},
        ServerCase{"ListSlowDrip", kPeriod, Answer(kList, kDrip), kStar, false},
        ServerCase{"ListClosedMidBody", kPeriod, Answer(kList, Fault::closedAfter(20)), kStar,
                   false},
        ServerCase{"ListServerError", kPeriod, Reply{500, kApps, false, ""}, kStar, false},
        ServerCase{"HugeListUnannounced", kPeriod,
                   Answer(Reply{}, Fault::bytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                                std::string(2u << 20, 'a'))),
                   kStar, false},
        ServerCase{"ListRedirectedToHttps", kPeriod,
                   Reply{302, "", false, "https://127.0.0.1:1/apps"}, kStar, false},
        ServerCase{"PicturesNotFound", kPeriod, kList, Reply{404, "", false, ""}, false},
        ServerCase{"PicturesSlowDrip", kPeriod, kList, Answer(kStar, kDrip), false},
        ServerCase{"PicturesResetMidBody", kPeriod, kList, Answer(kStar, Fault::resetAfter(30)),
                   false},
        ServerCase{"PicturesOverTheImageLimit", kPeriod, kList,
                   Reply{200, std::string(engine::WebRequest::kImageLimit + 1, 'x'), false, ""},
                   false},
        ServerCase{"PicturesRedirectLoop", kPeriod, kList, Reply{302, "", false, "/games/h.one_8"},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
