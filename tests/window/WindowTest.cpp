// The game in a real window, on Xvfb: a scenario played through the first scene, the menu and
// into the prologue with pictures of each, a session recorded in the window that replays
// headless to the same log, a stop signal that ends a player's session and keeps what they
// changed, and the mouse still a finger after the pause's resume.

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "app/Launch.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/StopSignals.h"
#include "app/WindowLoop.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/PngImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// A picture and what a player would see in it.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        std::string error;
        EXPECT_TRUE(engine::PngImage::read(file, image_, error)) << error;
    }

    // Screen pixels, from the bottom-left as the UI places them.
    Pixel at(glm::vec2 point) const {
        const int x = std::clamp(static_cast<int>(point.x), 0, image_.width - 1);
        const int y =
            std::clamp(image_.height - 1 - static_cast<int>(point.y), 0, image_.height - 1);
        const std::uint8_t* p =
            &image_.pixels[(static_cast<std::size_t>(y) * image_.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // How far the brightness strays from its mean over `area`: 0 for a uniform area.
    double brightnessSpread(const engine::ScreenRect& area) const {
        std::vector<double> values;
        for (float y = area.min.y; y < area.max.y; y += 2.f) {
            for (float x = area.min.x; x < area.max.x; x += 2.f) {
                const Pixel p = at({x, y});
                values.push_back(0.299 * p.r + 0.587 * p.g + 0.114 * p.b);
            }
        }
        double mean = 0.0;
        for (double v : values)
            mean += v / static_cast<double>(values.size());
        double variance = 0.0;
        for (double v : values)
            variance += (v - mean) * (v - mean) / static_cast<double>(values.size());
        return std::sqrt(variance);
    }
    engine::ScreenRect whole() const {
        return {{0.f, 0.f}, {static_cast<float>(image_.width), static_cast<float>(image_.height)}};
    }

private:
    engine::PngImage image_;
};

LaunchOptions optionsOn(const std::filesystem::path& dataDir, bool headless) {
    LaunchOptions options;
    options.headless = headless;
    options.dataDir = dataDir;
    options.width = kWidth;
    options.height = kHeight;
    return options;
}

// Where the controls of `scene` sit once its first frame has run.
std::map<std::string, engine::ScreenRect> rectsOf(const std::string& scene,
                                                  const std::vector<std::string>& paths) {
    engine::testing::TempDir data;
    LaunchOptions options = optionsOn(data.path(), true);
    options.scene = scene;
    GameSession session(options);
    std::string error;
    EXPECT_TRUE(session.start(error)) << error;
    session.frame();
    std::map<std::string, engine::ScreenRect> rects;
    for (const std::string& path : paths) {
        engine::SceneObject* object = session.engine().find(path);
        EXPECT_NE(object, nullptr) << path;
        if (object) rects[path] = object->getComponent<engine::RectTransform>()->screenRect();
    }
    return rects;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }

    // The runs of a test share it, as its log's settings do.
    engine::Context context_;
    engine::testing::TempDir folder_;
};

TEST_F(WindowTest, AScenarioPlaysInTheWindowFromTheFirstSceneIntoThePrologueWithPictures) {
    const auto splash = folder_ / "splash.png";
    const auto menu = folder_ / "menu.png";
    const auto game = folder_ / "game.png";
    const auto script = folder_ / "tour.scn";
    // No interstitial fills, so no full-screen ad covers the game's first picture.
    engine::testing::writeBytes(script,
                                "ads interstitial nofill\n"
                                "frames 10\n"
                                "screenshot " +
                                    splash.string() +
                                    "\n"
                                    "click /Canvas/PrivacyPanel/AcceptButton\n"
                                    "click /Canvas/StartButton\n"
                                    "wait-for scene MainMenu within 5\n"
                                    "frames 30\n"
                                    "screenshot " +
                                    menu.string() +
                                    "\n"
                                    "click /Canvas/MainPanel/StartButton\n"
                                    "click \"/Canvas/ChapterSelectionPanel/Chapter 0\"\n"
                                    "wait-for scene MainGame within 5\n"
                                    "frames 60\n"
                                    "screenshot " +
                                    game.string() + "\n");
    std::ostringstream out, err;
    const int status =
        launch({"--script", script.string(), "--data-dir", (folder_ / "data").string(), "--width",
                std::to_string(kWidth), "--height", std::to_string(kHeight)},
               out, err);
    ASSERT_EQ(status, 0) << err.str();

    const std::vector<std::string> buttons = {
        "/Canvas/MainPanel/StartButton", "/Canvas/MainPanel/SettingsButton",
        "/Canvas/MainPanel/RateButton", "/Canvas/MainPanel/ExitButton"};
    std::vector<std::string> menuPaths = buttons;
    menuPaths.push_back("/Canvas/Title");
    const auto menuRects = rectsOf("MainMenu", menuPaths);
    const auto splashRects = rectsOf("Splash", {"/Canvas/PrivacyPanel/PrivacyText"});
    const auto gameRects = rectsOf("MainGame", {"/Canvas/PauseButton"});

    struct Shot {
        std::filesystem::path file;
        engine::ScreenRect textArea;
    };
    const Shot shots[] = {{splash, splashRects.at("/Canvas/PrivacyPanel/PrivacyText")},
                          {menu, menuRects.at("/Canvas/Title")},
                          {game, gameRects.at("/Canvas/PauseButton")}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file.filename().string());
        const Picture picture(shot.file);
        EXPECT_GT(picture.brightnessSpread(picture.whole()), 3.0) << "a blank picture";
        EXPECT_GT(picture.brightnessSpread(shot.textArea), 10.0) << "no text where it should be";
    }

    // Each button of the menu shows where its rect transform puts it: its middle is not the
    // background's colour, seen in the corner of the screen.
    const Picture picture(menu);
    const Pixel background = picture.at({4.f, 4.f});
    for (const std::string& button : buttons) {
        SCOPED_TRACE(button);
        const engine::ScreenRect rect = menuRects.at(button);
        EXPECT_FALSE(picture.at(rect.center()) == background);
        EXPECT_FALSE(picture.at({rect.min.x + 8.f, rect.center().y}) == background);
        EXPECT_TRUE(picture.at({rect.min.x - 8.f, rect.center().y}) == background)
            << "drawn wider than its rectangle";
    }
}

// Headless, a picture still comes: drawn offscreen by the same renderer.
TEST_F(WindowTest, HeadlessAPictureIsDrawnOffscreenAfterTheFramesAskedFor) {
    const auto picture = folder_ / "splash.png";
    std::ostringstream out, err;
    const int status = launch({"--headless", "--data-dir", (folder_ / "data").string(), "--frames",
                               "5", "--screenshot", picture.string()},
                              out, err);
    ASSERT_EQ(status, 0) << err.str();
    const Picture shot(picture);
    EXPECT_GT(shot.brightnessSpread(shot.whole()), 3.0);
}

// What the window system sends when the game's window loses or regains the focus.
void focus(SDL_WindowEventID change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(change);
    SDL_PushEvent(&event);
}

// The mouse's left button pressed or let go at `at`, in the UI's screen points (from the bottom
// left), as SDL's window pixels (from the top left).
void pushMouseButton(Uint32 type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<int>(at.x);
    event.button.y = kHeight - static_cast<int>(at.y);
    SDL_PushEvent(&event);
}

// The mouse moved from `from` to `to` with its left button held.
void pushMouseDrag(glm::vec2 from, glm::vec2 to) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<int>(to.x);
    event.motion.y = kHeight - static_cast<int>(to.y);
    event.motion.xrel = static_cast<int>(to.x) - static_cast<int>(from.x);
    event.motion.yrel = static_cast<int>(from.y) - static_cast<int>(to.y);
    SDL_PushEvent(&event);
}

void pushKey(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// A player's session, recorded: SDL's own event queue is fed what a mouse and a keyboard would
// send, at set displayed frames, and the loop runs on a clock that advances one step a frame.
class RecordedSession {
public:
    RecordedSession(GameSession& session, Display& display, InputRecorder& recorder)
        : session_(session), loop_(session, display, &recorder, [this] { return tick(); }) {}

    void run(int frames) { loop_.run(frames); }

private:
    double tick() {
        ++displayFrame_;
        if (displayFrame_ == 10) click("/Canvas/PrivacyPanel/AcceptButton");
        if (displayFrame_ == 20) click("/Canvas/StartButton");
        if (displayFrame_ == 30) pushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
        if (displayFrame_ == 34) pushKey(SDL_KEYUP, SDL_SCANCODE_W);
        if (displayFrame_ == 40) focus(SDL_WINDOWEVENT_FOCUS_LOST);
        if (displayFrame_ == 44) focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (displayFrame_ == 180) click("/Canvas/MainPanel/StartButton");
        if (displayFrame_ == 190) click("/Canvas/ChapterSelectionPanel/Chapter 0");
        return displayFrame_ * session_.options().frameStep;
    }
    void click(const std::string& path) {
        const engine::SceneObject* object = session_.engine().find(path);
        ASSERT_NE(object, nullptr) << path;
        const glm::vec2 at = object->getComponent<engine::RectTransform>()->screenRect().center();
        pushMouseButton(SDL_MOUSEBUTTONDOWN, at);
        pushMouseButton(SDL_MOUSEBUTTONUP, at);
    }
    GameSession& session_;
    WindowLoop loop_;
    int displayFrame_ = 0;
};

// Writes to the log, at the end of each frame where it changed, what the player's input did to
// the game: the scene, the pause, the keys and pointers held, where the mouse is. Two runs that
// log the same took the same input at the same frames.
class InputTrace : public engine::System {
public:
    // Last in the frame, where the drawing is: everything the frame's input did is done.
    static constexpr engine::SystemOrder order = engine::SystemOrder::Renderer;
    void render() override {
        ++frame_;
        const std::string state =
            engine::activeSceneName() + " paused " + (engine::Application::isPaused() ? "1" : "0") +
            " W " + (engine::Input::getKey(engine::Key::W) ? "1" : "0") + " pointers " +
            std::to_string(engine::Input::touchCount()) + " mouse " +
            engine::formatNumber(engine::Input::mousePosition().x) + "," +
            engine::formatNumber(engine::Input::mousePosition().y);
        if (state == last_) return;
        last_ = state;
        engine::Log::info("frame " + std::to_string(frame_) + ": " + state);
    }

private:
    int frame_ = 0;
    std::string last_;
};

// The game's own lines, without the runner's echo of its steps.
class LogLines {
public:
    LogLines() {
        sink_ = engine::Log::addSink([this](engine::LogLevel, std::string_view line) {
            if (line.rfind("scenario ", 0) != 0) lines.emplace_back(line);
        });
    }
    ~LogLines() { engine::Log::removeSink(sink_); }
    std::vector<std::string> lines;

private:
    int sink_;
};

TEST_F(WindowTest, ASessionRecordedInTheWindowReplaysHeadlessToTheSameLog) {
    constexpr int kFrames = 400;
    const auto recording = folder_ / "session.scn";
    std::vector<std::string> played;
    {
        LogLines log;
        Display display;
        std::string error;
        ASSERT_TRUE(display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error)) << error;
        GameSession session(optionsOn(folder_ / "played", false));
        session.engine().addSystem<InputTrace>();
        ASSERT_TRUE(session.start(error)) << error;
        InputRecorder recorder;
        ASSERT_TRUE(recorder.open(recording, kWidth, kHeight, error)) << error;
        RecordedSession(session, display, recorder).run(kFrames);
        EXPECT_EQ(session.engine().activeSceneName(), "MainGame");
        played = log.lines;
    }
    const std::string script = engine::testing::readBytes(recording);
    EXPECT_THAT(script, ::testing::HasSubstr("input mouse-down 0 "));
    EXPECT_THAT(script, ::testing::HasSubstr("input key-down W\n"));
    EXPECT_THAT(script, ::testing::HasSubstr("app background\n"));

    std::vector<std::string> replayed;
    {
        LogLines log;
        std::string error;
        std::optional<ScenarioScript> parsed = ScenarioScript::parse(script, error);
        ASSERT_TRUE(parsed) << error;
        ScenarioLog scenarioLog;
        GameSession session(optionsOn(folder_ / "replayed", true));
        session.engine().addSystem<InputTrace>();
        ASSERT_TRUE(session.start(error)) << error;
        Scenario scenario(session, scenarioLog);
        const Scenario::Outcome outcome = scenario.play(*parsed);
        ASSERT_TRUE(outcome.passed) << outcome.line << ": " << outcome.reason;
        EXPECT_EQ(session.framesRun(), kFrames);
        EXPECT_EQ(session.engine().activeSceneName(), "MainGame");
        replayed = log.lines;
    }
    EXPECT_THAT(played, ::testing::Contains(::testing::HasSubstr("MainGame paused 0")));
    EXPECT_THAT(played, ::testing::Contains(::testing::HasSubstr("paused 1 W 0")));
    EXPECT_THAT(played, ::testing::Contains(::testing::HasSubstr("W 1 pointers 0")));
    EXPECT_EQ(replayed, played);
}

// A player in the window who opens the settings and drags the music slider with the mouse, and
// then the system's stop signal. Each step waits for the game to be ready for it (the button
// shown, the scene's first frame run), on a clock that advances one step a displayed frame.
class SignalledSession {
public:
    static constexpr float kDraggedTo = 0.75f;  // of the slider's width, left to right

    SignalledSession(GameSession& session, Display& display, int signal)
        : session_(session),
          signal_(signal),
          loop_(session, display, nullptr, [this] { return tick(); }) {}

    void run(int frameLimit) { loop_.run(frameLimit); }
    // The frames run when the signal was raised; -1 before.
    int raisedAt() const { return raisedAt_; }

private:
    enum class Stage { Privacy, Start, Settings, Press, Drag, Release, Signal, Done };

    double tick() {
        ++displayFrame_;
        act();
        return displayFrame_ * session_.options().frameStep;
    }
    void act() {
        if (!session_.sceneHasRunAFrame()) return;
        switch (stage_) {
            case Stage::Privacy:
                if (clickIfShown("/Canvas/PrivacyPanel/AcceptButton")) stage_ = Stage::Start;
                break;
            case Stage::Start:
                if (clickIfShown("/Canvas/StartButton")) stage_ = Stage::Settings;
                break;
            case Stage::Settings:
                if (session_.engine().activeSceneName() == "MainMenu" &&
                    clickIfShown("/Canvas/MainPanel/SettingsButton"))
                    stage_ = Stage::Press;
                break;
            case Stage::Press:
                if (!shown(kSlider)) break;
                mouseAt_ = alongSlider(0.25f);
                pushMouseButton(SDL_MOUSEBUTTONDOWN, mouseAt_);
                stage_ = Stage::Drag;
                break;
            case Stage::Drag:
                pushMouseDrag(mouseAt_, alongSlider(kDraggedTo));
                mouseAt_ = alongSlider(kDraggedTo);
                stage_ = Stage::Release;
                break;
            case Stage::Release:
                pushMouseButton(SDL_MOUSEBUTTONUP, mouseAt_);
                stage_ = Stage::Signal;
                break;
            case Stage::Signal:
                if (std::fabs(slider().value() - kDraggedTo) > 0.02f) break;
                raisedAt_ = session_.framesRun();
                std::raise(signal_);
                stage_ = Stage::Done;
                break;
            case Stage::Done:
                break;
        }
    }

    static constexpr const char* kSlider = "/Canvas/SettingPanel/MusicSlider";

    bool shown(const std::string& path) const {
        const engine::SceneObject* object = session_.engine().find(path);
        return object && object->activeInHierarchy();
    }
    engine::ScreenRect rectOf(const std::string& path) const {
        return session_.engine().find(path)->getComponent<engine::RectTransform>()->screenRect();
    }
    const engine::Slider& slider() const {
        return *session_.engine().find(kSlider)->getComponent<engine::Slider>();
    }
    glm::vec2 alongSlider(float share) const {
        const engine::ScreenRect rect = rectOf(kSlider);
        return {rect.min.x + share * rect.size().x, rect.center().y};
    }
    bool clickIfShown(const std::string& path) {
        if (!shown(path)) return false;
        pushMouseButton(SDL_MOUSEBUTTONDOWN, rectOf(path).center());
        pushMouseButton(SDL_MOUSEBUTTONUP, rectOf(path).center());
        return true;
    }
    GameSession& session_;
    int signal_;
    WindowLoop loop_;
    Stage stage_ = Stage::Privacy;
    int displayFrame_ = 0;
    int raisedAt_ = -1;
    glm::vec2 mouseAt_{0.f, 0.f};  // where the slider was pressed, then dragged to
};

// The system's shutdown, a closed terminal and Ctrl-C end the window's session within a frame or
// two, as the player's quit would, and the volume the player has just set is in the store.
TEST_F(WindowTest, AStopSignalQuitsTheWindowAndSavesTheVolumeJustSet) {
    for (const int signal : StopSignals::kSignals) {
        SCOPED_TRACE(StopSignals::name(signal));
        const auto data = folder_ / StopSignals::name(signal);
        int raisedAt = -1;
        int framesRun = 0;
        {
            const StopSignals stopSignals;
            Display display;
            std::string error;
            ASSERT_TRUE(display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error))
                << error;
            GameSession session(optionsOn(data, false));
            ASSERT_TRUE(session.start(error)) << error;
            SignalledSession player(session, display, signal);
            // A bound on the test, not a wait: the player is done in a few hundred frames.
            player.run(3000);
            raisedAt = player.raisedAt();
            framesRun = session.framesRun();
            EXPECT_TRUE(session.hasQuit());
        }
        ASSERT_GE(raisedAt, 0) << "the slider never reached " << SignalledSession::kDraggedTo;
        EXPECT_LE(framesRun - raisedAt, 2) << "frames run after the signal";
        const engine::Prefs store(data / engine::Prefs::kFileName);
        EXPECT_NEAR(store.getFloat("Music", -1.f), SignalledSession::kDraggedTo, 0.02f);
    }
}

// The window losing the focus is the application going to the background: the game holds, its
// real time runs on, and it goes on from where it stood when the focus comes back.
TEST_F(WindowTest, LosingTheFocusHoldsTheGameUntilItComesBack) {
    Display display;
    std::string error;
    ASSERT_TRUE(display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error)) << error;
    GameSession session(optionsOn(folder_ / "data", false));
    ASSERT_TRUE(session.start(error)) << error;
    std::map<int, engine::Clock> seen;
    int displayFrame = 0;
    WindowLoop loop(session, display, nullptr, [&] {
        ++displayFrame;
        seen[displayFrame] = session.engine().clock();
        if (displayFrame == 10) focus(SDL_WINDOWEVENT_FOCUS_LOST);
        if (displayFrame == 60) focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        return displayFrame * session.options().frameStep;
    });
    loop.run(80);
    const double step = session.options().frameStep;
    EXPECT_NEAR(seen[60].realTime - seen[12].realTime, 48 * step, 1e-6);
    EXPECT_DOUBLE_EQ(seen[60].gameTime, seen[12].gameTime);
    EXPECT_DOUBLE_EQ(seen[60].liveTime, seen[12].liveTime);
    EXPECT_TRUE(seen[59].held);
    EXPECT_FLOAT_EQ(seen[59].timeScale, 1.f);
    EXPECT_NEAR(seen[80].gameTime - seen[60].gameTime, 18 * step, 2 * step);
    EXPECT_FALSE(engine::Application::isPaused());
}

// The prologue in the window, driven by SDL's own event queue: the back key twice (a pause and
// its resume, which asks for the cursor lock), then the mouse, which must still be the player's
// finger: its drag over the look area turns the view and its click presses the pause button.
class WindowPlay {
public:
    WindowPlay(GameSession& session, Display& display)
        : session_(session), loop_(session, display, nullptr, [this] { return tick(); }) {}

    // The frames of `count` fixed steps, the events pushed since the last call taken in first.
    void play(int count) { loop_.run(session_.framesRun() + count); }

    static void key(SDL_Scancode scancode) {
        SDL_Event event{};
        event.key.keysym.scancode = scancode;
        event.type = SDL_KEYDOWN;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
    }

private:
    double tick() { return ++displayFrame_ * session_.options().frameStep; }

    GameSession& session_;
    WindowLoop loop_;
    int displayFrame_ = 0;
};

TEST_F(WindowTest, AfterTheBackKeyTwiceTheMouseStillTurnsTheViewAndPressesTheButtons) {
    Display display;
    std::string error;
    ASSERT_TRUE(display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error)) << error;
    // Started in the prologue's scene: what is tried here is the window's mouse, not the way in.
    LaunchOptions options = optionsOn(folder_ / "data", false);
    options.scene = "MainGame";
    GameSession session(options);
    ASSERT_TRUE(session.start(error)) << error;
    WindowPlay play(session, display);
    play.play(10 * 60);  // the opening cut-scene, then the player wakes
    engine::SceneObject* player = session.engine().find("/Chapters/Chapter 0/Player");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->activeInHierarchy());
    const engine::SceneObject* panel = session.engine().find("/PauseCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);

    WindowPlay::key(SDL_SCANCODE_ESCAPE);
    play.play(3);
    EXPECT_TRUE(panel->activeInHierarchy()) << "the back key pauses";
    WindowPlay::key(SDL_SCANCODE_ESCAPE);
    play.play(3);
    EXPECT_FALSE(panel->activeInHierarchy()) << "and resumes";
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the pointer follows the mouse";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "and is shown";

    // A drag of a quarter of the screen's width to the right over the look area, the right half
    // of the screen: an eighth of a turn.
    const glm::vec3 facing = player->transform().forward();
    const glm::vec2 from{700.f, 360.f};
    const glm::vec2 to{1020.f, 360.f};
    pushMouseButton(SDL_MOUSEBUTTONDOWN, from);
    play.play(2);
    pushMouseDrag(from, to);
    play.play(2);
    pushMouseButton(SDL_MOUSEBUTTONUP, to);
    play.play(2);
    const float turned = glm::degrees(
        std::acos(std::clamp(glm::dot(facing, player->transform().forward()), -1.f, 1.f)));
    EXPECT_GT(turned, 20.f) << "the drag turns the view";

    const glm::vec2 pause = session.engine()
                                .find("/Canvas/PauseButton")
                                ->getComponent<engine::RectTransform>()
                                ->screenRect()
                                .center();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, pause);
    play.play(2);
    pushMouseButton(SDL_MOUSEBUTTONUP, pause);
    play.play(2);
    EXPECT_TRUE(panel->activeInHierarchy()) << "the click presses the pause button";
}

// The game in a window on a display four times as fast as the game's step: a clock a quarter of
// a step on at each look, and a wait that sleeps not at all but counts the times it was asked.
// reach() brings the game to a state by `steps` played headless.
class PacedGame {
public:
    void reach(const std::filesystem::path& data, const char* scene, const std::string& steps) {
        std::string error;
        ASSERT_TRUE(display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error)) << error;
        LaunchOptions options = optionsOn(data, false);
        options.scene = scene;
        session_ = std::make_unique<GameSession>(options);
        ASSERT_TRUE(session_->start(error)) << error;
        ScenarioLog log;
        const std::optional<ScenarioScript> script = ScenarioScript::parse(steps, error);
        ASSERT_TRUE(script) << error;
        const Scenario::Outcome reached = Scenario(*session_, log).play(*script);
        ASSERT_TRUE(reached.passed) << reached.line << ": " << reached.reason;
        loop_ = std::make_unique<WindowLoop>(
            *session_, display, nullptr,
            [this] { return ++looks_ * session_->options().frameStep / 4.0; },
            [this](double) { ++waits_; });
    }

    // The frames presented over `steps` more steps.
    int presentsOver(int steps) {
        const int before = display.presents();
        loop_->run(session_->framesRun() + steps);
        return display.presents() - before;
    }
    int waits() const { return waits_; }
    GameSession& session() { return *session_; }

    Display display;

private:
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowLoop> loop_;
    int looks_ = 0;
    int waits_ = 0;
};

// The prologue is started in its own scene, as what is tried is the window's loop; the menu is
// reached as a player reaches it, its banner and cross-promotion shown.
const std::string kToMenu =
    "click /Canvas/PrivacyPanel/AcceptButton\nclick /Canvas/StartButton\n"
    "wait-for scene MainMenu within 5\nframes 120\n";
const std::string kAwake = "frames 600\n";  // the prologue's opening cut-scene over

bool shown(GameSession& session, const std::string& path) {
    const engine::SceneObject* object = session.engine().find(path);
    return object && object->activeInHierarchy();
}

// What the loop presents in each state a phone spends its battery in: at most a frame a step,
// and nothing where nothing moves, once the state has settled (the pause panel opened, the last
// frame before the focus went drawn).
TEST_F(WindowTest, TheWindowPresentsAtMostAFrameAStepAndNothingWhereNothingMoves) {
    constexpr int kSteps = 120;
    struct Case {
        const char* name;
        const char* scene;
        std::string headless;
        std::function<void()> input;
        std::function<bool(GameSession&)> reached;
        bool moving;
    };
    const auto always = [](GameSession&) { return true; };
    const Case cases[] = {
        {"the prologue's opening cut-scene", "MainGame", "frames 1\n", nullptr, always, true},
        {"the prologue played, W held", "MainGame", kAwake,
         [] { pushKey(SDL_KEYDOWN, SDL_SCANCODE_W); },
         [](GameSession&) { return engine::Input::getKey(engine::Key::W); }, true},
        {"the prologue paused", "MainGame", kAwake,
         [] {
             pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
             pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
         },
         [](GameSession& game) { return shown(game, "/PauseCanvas/PausePanel"); }, false},
        {"the menu at rest", kFirstScene, kToMenu, nullptr,
         [](GameSession& game) { return shown(game, "/Canvas/MainPanel"); }, false},
        {"the menu in the background", kFirstScene, kToMenu,
         [] { focus(SDL_WINDOWEVENT_FOCUS_LOST); },
         [](GameSession& game) { return game.engine().clock().held; }, false},
    };
    for (const Case& state : cases) {
        SCOPED_TRACE(state.name);
        PacedGame game;
        game.reach(folder_ / state.name, state.scene, state.headless);
        ASSERT_FALSE(HasFatalFailure());
        if (state.input) state.input();
        game.presentsOver(60);
        EXPECT_TRUE(state.reached(game.session()));
        const int waitsBefore = game.waits();
        const int presents = game.presentsOver(kSteps);
        EXPECT_LE(presents, kSteps);
        if (state.moving) {
            EXPECT_GT(presents, kSteps / 2);
        } else {
            EXPECT_EQ(presents, 0);
        }
        EXPECT_GE(game.waits() - waitsBefore, kSteps) << "between the steps, the loop sleeps";
        pushKey(SDL_KEYUP, SDL_SCANCODE_W);
        focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
}

// The menu at rest draws nothing, but a tap on it is taken at the next step and what it opens
// is drawn at once.
TEST_F(WindowTest, ATapOnTheMenuAtRestIsAnsweredAtTheNextSteps) {
    PacedGame game;
    game.reach(folder_ / "data", kFirstScene, kToMenu);
    ASSERT_FALSE(HasFatalFailure());
    game.presentsOver(60);
    ASSERT_EQ(game.presentsOver(60), 0);
    const glm::vec2 settings = game.session()
                                   .engine()
                                   .find("/Canvas/MainPanel/SettingsButton")
                                   ->getComponent<engine::RectTransform>()
                                   ->screenRect()
                                   .center();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, settings);
    pushMouseButton(SDL_MOUSEBUTTONUP, settings);
    EXPECT_GE(game.presentsOver(2), 1);
    EXPECT_TRUE(shown(game.session(), "/Canvas/SettingPanel"));
}

}  // namespace
}  // namespace gravelight::testing
