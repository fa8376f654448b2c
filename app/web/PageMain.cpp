// The game in a browser's page: the same session, display and window loop as the desktop's
// window, driven by the browser's animation frames (emscripten_set_main_loop) instead of a loop
// of its own. The content is packed beside the page and mounted at /content; the preferences
// store lives in /data, which IDBFS keeps in the page's IndexedDB: read from it before the game
// starts, written back each time the game flushes the store on going to the background (the page
// hidden or without the focus), so a reload finds the chapters and settings as they were.
//
// The page's address may carry the render benchmark's options, as the desktop's --scene and
// --bench-render: ?scene=NAME starts in that scene, &chapter=N with the chapter "MissionSelected"
// names, &bench=FRAMES times the drawing of that many frames once the scene is shown and logs
// the figures in the desktop benchmark's words.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/RenderBench.h"
#include "app/WindowLoop.h"
#include "app/web/PageProbe.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace gravelight {
namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";

// clang-format off
EM_JS(void, gravelight_open_link, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// Writes /data to IndexedDB. A write asked for while one is under way follows it, so the last
// flush always reaches the disk; each finished write is reported back to the game's log.
EM_JS(void, gravelight_persist_store, (), {
    if (Module.storeWriting) {
        Module.storeWriteAgain = true;
        return;
    }
    Module.storeWriting = true;
    FS.syncfs(false, function(error) {
        Module.storeWriting = false;
        Module._gravelight_page_store_written(error ? 0 : 1);
        if (Module.storeWriteAgain) {
            Module.storeWriteAgain = false;
            gravelight_persist_store();
        }
    });
});

// Mounts /data on IndexedDB and reads what an earlier visit kept, then starts the game.
EM_JS(void, gravelight_mount_store, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        if (error) console.error("[error] page: cannot read the saved store: " + error);
        Module._gravelight_page_start();
    });
});

// The page address's query ("scene=MainMenu&bench=300"), in a block from malloc.
EM_JS(char*, gravelight_page_query, (), {
    const query = decodeURIComponent(location.search.slice(1));
    const size = lengthBytesUTF8(query) + 1;
    const block = _malloc(size);
    stringToUTF8(query, block, size);
    return block;
});

// A line the page shows in place of the game when it cannot start.
EM_JS(void, gravelight_show_failure, (const char* line), {
    const message = document.getElementById("failure");
    if (message) {
        message.textContent = UTF8ToString(line);
        message.hidden = false;
    }
});
// clang-format on

// The query's NAME=VALUE pairs.
std::map<std::string, std::string> pageQuery() {
    char* block = gravelight_page_query();
    std::istringstream query(block);
    std::free(block);
    std::map<std::string, std::string> pairs;
    for (std::string pair; std::getline(query, pair, '&');) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    return pairs;
}

class Page {
public:
    bool start(std::string& error) {
        options_.contentDir = kContentDir;
        options_.dataDir = kDataDir;
        std::map<std::string, std::string> query = pageQuery();
        if (!query["scene"].empty()) options_.scene = query["scene"];
        benchFrames_ = std::atoi(query["bench"].c_str());
        if (!display_.open(engine::Window::Kind::OnScreen, 0, 0, error)) return false;
        options_.width = display_.window().width();
        options_.height = display_.window().height();
        session_ = std::make_unique<GameSession>(options_);
        if (!query["chapter"].empty())
            session_->prefs().setInt("MissionSelected", std::atoi(query["chapter"].c_str()));
        // After the session's own listener, which flushes the store as the game leaves.
        storeListener_ = engine::Application::addStateListener([](bool paused) {
            if (paused) gravelight_persist_store();
        });
        engine::Application::setUrlHandler(
            [](const std::string& url) { gravelight_open_link(url.c_str()); });
        if (!session_->start(error)) return false;
        loop_ = std::make_unique<WindowLoop>(*session_, display_, nullptr);
        session_->showIn(display_, nullptr);
        std::string soundError;
        if (mixer_.open(soundError)) {
            loop_->playSoundOn(&mixer_);
        } else {
            engine::Log::warning("page: " + soundError + "; playing on without sound");
        }
        probe_ = std::make_unique<PageProbe>(*session_, display_);
        return true;
    }

    void frame() {
        if (benching()) {
            benchFrame();
            return;
        }
        if (!loop_->playFrame(0)) {
            emscripten_cancel_main_loop();
            engine::Log::info("page: the game quit");
            return;
        }
        if (!firstFrameDrawn_) {
            firstFrameDrawn_ = true;
            // The browser's clock counts from the navigation's start.
            engine::Log::info("page: first frame drawn " +
                              std::to_string(static_cast<long>(emscripten_get_now())) +
                              " ms after navigation");
        }
        noteSceneShown();
    }

private:
    bool benching() const {
        return benchFrames_ > 0 && !shownScene_.empty() &&
               static_cast<int>(benchTimes_.size()) < benchFrames_;
    }

    // One step, then the drawing alone timed, to the GPU's end (a pixel read back waits for it),
    // as the desktop's --bench-render times it.
    void benchFrame() {
        session_->frame();
        const double start = emscripten_get_now();
        display_.draw(session_->engine());
        display_.renderer().finish();
        display_.renderer().readPixels(1, 1, pixel_);
        benchTimes_.push_back(emscripten_get_now() - start);
        if (static_cast<int>(benchTimes_.size()) < benchFrames_) return;
        engine::Log::info("page: " + renderFigures(session_->engine().activeSceneName(),
                                                   benchTimes_, display_.window().width(),
                                                   display_.window().height(),
                                                   display_.renderer().worldSent()));
    }

    // The line a test of the page waits for: each scene once it has run its first frame.
    void noteSceneShown() {
        const std::string& scene = session_->engine().activeSceneName();
        if (scene == shownScene_ || !session_->sceneHasRunAFrame()) return;
        shownScene_ = scene;
        engine::Log::info("page: scene " + scene + " shown");
    }

    LaunchOptions options_;
    Display display_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowLoop> loop_;
    std::unique_ptr<PageProbe> probe_;
    engine::AudioMixer mixer_;
    int storeListener_ = 0;
    std::string shownScene_;
    bool firstFrameDrawn_ = false;
    int benchFrames_ = 0;
    std::vector<double> benchTimes_;
    std::vector<std::uint8_t> pixel_;
};

// The page's one game, for the page's lifetime: the browser ends it by closing the page.
Page* page = nullptr;

void playFrame() {
    page->frame();
}

}  // namespace
}  // namespace gravelight

extern "C" {

EMSCRIPTEN_KEEPALIVE void gravelight_page_start() {
    using gravelight::page;
    page = new gravelight::Page;
    std::string error;
    if (!page->start(error)) {
        engine::Log::error("page: cannot start the game: " + error);
        gravelight::gravelight_show_failure(("The game cannot start: " + error).c_str());
        return;
    }
    engine::Log::info("page: the game started");
    emscripten_set_main_loop(gravelight::playFrame, 0, false);
}

EMSCRIPTEN_KEEPALIVE void gravelight_page_store_written(int written) {
    if (written) {
        engine::Log::info("page: the store is saved in IndexedDB");
    } else {
        engine::Log::error("page: the store could not be saved in IndexedDB");
    }
}

}  // extern "C"

int main() {
    gravelight::gravelight_mount_store(gravelight::kDataDir);
    // The runtime stays for the main loop and the page's callbacks.
    return 0;
}
