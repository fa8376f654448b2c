/*
 * Turns the words of the command line into a LaunchOptions and holds the help text. Parsing walks
 * the words once: flags without a value are handled in place, and other words are looked up in a
 * table that maps an option's name to a small reader, which checks the value and stores it. The
 * first problem ends the walk with a message and the half-filled options are dropped, so a reader
 * may store a value before it knows that it fits. How options combine is not looked at here:
 * --record together with --headless parses.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <functional>
#include <map>

#include "app/CommandArgs.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Time.h"

namespace gravelight {
namespace {

// Zero and negative numbers fail, and so does a NaN, because the comparison is then false. `out`
// may already hold the refused number when this returns false.
bool parsePositiveNumber(const std::string& word, double& out) {
    return parseNumber(word, out) && out > 0.0;
}

// The whole word must be the number: "12px" stops at the p and fails, although `out` is then
// already 12. An empty word, a leading plus sign and a number too large for an int fail as well,
// as from_chars does not skip or clamp anything.
bool parsePositiveInt(const std::string& word, int& out) {
    auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), out);
    return error == std::errc() && stop == word.data() + word.size() && out > 0;
}

// Reads the value of one option into `options`; false when it does not fit, with what it should
// have been in `expected`.
using ValueReader =
    std::function<bool(LaunchOptions& options, const std::string& value, std::string& expected)>;

// The table is built on the first call and shared by later ones; its readers capture nothing, so
// they keep no state between parses. A reader that can return false has to fill `expected` first,
// since parse puts it straight into the message. Names must be unique, as a map keeps one entry
// for a key.
const std::map<std::string, ValueReader>& valueOptions() {
    static const std::map<std::string, ValueReader> table = {
        {"--data-dir",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // Empty would mean the player's own folder, which no one asks for by "".
             o.dataDir = v;
             expected = "a folder";
             return !v.empty();
         }},
        {"--scene",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // Only an empty name is refused here; whether such a scene exists is not asked.
             o.scene = v;
             expected = "a scene name";
             return !v.empty();
         }},
        {"--script",
         [](LaunchOptions& o, const std::string& v, std::string&) {
             // An empty value is accepted because an empty path already means "no scenario":
             // --script "" is the same as leaving the option out.
             o.script = v;
             return true;
         }},
        {"--dt",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // The lower bound in the message follows kMinFrameStep, but "1/3" is written out and
             // has to be changed by hand together with Clock::maxFrameTime.
             expected =
                 "a number of seconds from " + engine::formatNumber(kMinFrameStep) + " to 1/3";
             // The number is parsed first, as the range tests read the field it fills. Both ends
             // are allowed: 0.0001 passes and 0.00005 does not.
             return parseNumber(v, o.frameStep) && o.frameStep >= kMinFrameStep &&
                    o.frameStep <= engine::Clock::maxFrameTime;
         }},
        {"--max-seconds",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             expected = "a number of seconds above 0";
             return parsePositiveNumber(v, o.maxSeconds);
         }},
        {"--log",
         [](LaunchOptions& o, const std::string& v, std::string&) {
             o.logFile = v;
             return true;
         }},
        {"--platform",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // The names are compared exactly, so "Android" with a capital is refused.
             o.platform = v;
             expected = "android, iphone or desktop";
             return v == "android" || v == "iphone" || v == "desktop";
         }},
        {"--app-id",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             o.appId = v;
             expected = "an application identifier";
             return !v.empty();
         }},
        {"--width",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             expected = "a whole number of pixels above 0";
             return parsePositiveInt(v, o.width);
         }},
        {"--height",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             expected = "a whole number of pixels above 0";
             return parsePositiveInt(v, o.height);
         }},
        {"--content",
         [](LaunchOptions& o, const std::string& v, std::string&) {
             o.contentDir = v;
             return true;
         }},
        {"--format-scene",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             o.sceneToFormat = v;
             expected = "a scene or prefab file";
             return !v.empty();
         }},
        {"--ads-config",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             o.adsConfig = v;
             expected = "a file";
             return !v.empty();
         }},
        {"--record",
         [](LaunchOptions& o, const std::string& v, std::string&) {
             // As with --script, an empty value is accepted and leaves the session unrecorded.
             o.recordFile = v;
             return true;
         }},
        {"--screenshot",
         [](LaunchOptions& o, const std::string& v, std::string&) {
             o.screenshotFile = v;
             return true;
         }},
        {"--frames",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // The field's 0 means "no limit", but it cannot be asked for with --frames 0; leaving
             // the option out is the way to get it.
             expected = "a whole number of frames above 0";
             return parsePositiveInt(v, o.frames);
         }},
        {"--quality",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             // The lookup gives no value for an unknown name, and that is refused below. After a
             // successful parse an empty `quality` therefore means that the option was not given.
             o.quality = engine::qualityNamed(v);
             expected = "low or high";
             return o.quality.has_value();
         }},
        {"--bench-render",
         [](LaunchOptions& o, const std::string& v, std::string& expected) {
             expected = "a whole number of frames above 0";
             return parsePositiveInt(v, o.benchRenderFrames);
         }},
    };
    return table;
}

}  // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    LaunchOptions options;
    // The index is advanced here for each option and once more below for an option's value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags are tested before the table because they take no value: the word after one is read
        // as an option of its own.
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Asking for help does not end the walk, so a wrong word after it still fails the
            // parse: "--help --bogus" gives an error, not the help.
            options.helpRequested = true;
            continue;
        }
        if (arg == "--check-content") {
            options.checkContentOnly = true;
            continue;
        }
        // The match is on the whole word, so "--width=800" is unknown; the value has to be the
        // next word. A bare file name ends up here too and is refused.
        auto reader = valueOptions().find(arg);
        if (reader == valueOptions().end()) {
            error = "unknown argument \"" + arg + "\" (try --help)";
            return std::nullopt;
        }
        // True when the option is the last word. It has to be tested before the read below, which
        // would otherwise go past the end of `args`.
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The word is taken as it stands, even when it looks like an option: "--scene --headless"
        // names a scene "--headless" and does not set the flag. An option given twice keeps its
        // later value.
        const std::string& value = args[++i];
        std::string expected;
        if (!reader->second(options, value, expected)) {
            // For example, "--width 0" gives: --width takes a whole number of pixels above 0, got
            // "0".
            error = arg + " takes " + expected + ", got \"" + value + "\"";
            return std::nullopt;
        }
    }
    // With no words at all these are the defaults of the struct.
    return options;
}

std::string LaunchOptions::helpText() {
    // The first literal is made a std::string so that + joins text; two plain character pointers
    // cannot be added. The defaults and limits in the text (1280, 720, 600, 1/60, 0.0001) are
    // typed out, so a change to them in the struct or the constants needs the same change here.
    return std::string(
               "usage: gravelight [--headless] [options]\n"
               "\n"
               "Plays the game in a window from the first scene (\"") +
           kFirstScene +
           "\"), on the same fixed frame step as\n"
           "headless, with touch, mouse and keyboard. With --headless it runs without a window "
           "until the\n"
           "scenario ends, the game quits or --max-seconds of simulated time have passed.\n"
           "\n"
           "  --data-dir DIR      where the saved preferences live (default: the user's data "
           "folder)\n"
           "  --scene NAME        the scene to start in\n"
           "  --script FILE       a scenario script to play\n"
           "  --dt SECONDS        the frame step, from 0.0001 to 1/3 (default 1/60)\n"
           "  --max-seconds N     stop after N seconds of simulated time (default 600; headless "
           "and scenarios)\n"
           "  --log FILE          also write the log to FILE\n"
           "  --platform KIND     android, iphone or desktop (default desktop)\n"
           "  --app-id ID         the application identifier\n"
           "  --width W           the screen's width in pixels (default 1280)\n"
           "  --height H          the screen's height in pixels (default 720)\n"
           "  --content DIR       the content folder (default the bundled content)\n"
           "  --check-content     only check that every scene and prefab loads, and say what is "
           "wrong\n"
           "  --format-scene FILE rewrite a scene or prefab file in the canonical compact form\n"
           "  --ads-config FILE   how the simulated ads behave (default ads.json in the "
           "content folder)\n"
           "  --record FILE       write the window's input as a scenario that replays it (not "
           "with\n"
           "                      --headless)\n"
           "  --screenshot FILE   write a PNG of the last frame on exit\n"
           "  --frames N          exit after N frames\n"
           "  --bench-render N    draw N frames and print the median and 95th-percentile frame "
           "times\n"
           "  --quality Q         the picture, low or high, for this run (default: the one saved "
           "in the\n"
           "                      settings, else low)\n"
           "\n"
           "Every scene and prefab is checked before the first scene, and what does not load is "
           "logged;\n"
           "content found clean is checked again only once it changes (its hash is kept in the "
           "data\n"
           "folder, in " +
           std::string(engine::ContentCheck::kRecordFileName) +
           ").\n"
           "Exit status: 0 on a normal end (SIGTERM, SIGHUP and SIGINT quit and save as the "
           "player's\n"
           "quit would), 1 when a step of the scenario fails, 2 for bad arguments, a file "
           "or folder\n"
           "that cannot be read or used (--ads-config, --script, --log, a data folder nothing "
           "can be\n"
           "saved in), an output file (--log, --record, --screenshot) on the store's or the lock's "
           "file,\n"
           "a data folder another game is running on, or content that does not load "
           "(--check-content).\n";
}

}  // namespace gravelight
