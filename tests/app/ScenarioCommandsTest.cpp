// Every command of the scenario language against the fixture scene "Board", passing and failing,
// with the exact message each failure gives. The scene (tests/app/fixtures/scenes/Board.json),
// on a 1280 x 720 screen:
//   /Canvas/Start         a button that logs "start pressed"
//   /Canvas/Locked        a button, not interactable, drawn at half brightness
//   /Canvas/Hidden        a button, inactive
//   /Canvas/Under         a button under /Canvas/Cover, a plain image on top of it
//   /Canvas/Twin1, Twin2  two buttons calling Probe.Twin
//   /Canvas/Volume        a slider at 0.5 whose change logs "volume V"
//   /Canvas/Muted         a slider, not interactable
//   /Canvas/Fire          an event trigger logging "fire down" and "fire up"
//   /Canvas/Stick         a joystick of radius 100
//   /Canvas/Title         the text "Gravelight"
//   /Canvas/Bar           an image: sprite Heart, red, half filled
//   /Canvas/Panel         inactive
//   /Sleeper              an inactive object with a Probe and a Dormant
//   /Logic                the running Probe (see Probe.h) and a Doubled
//   /Keeper               a disabled Probe kept across scene loads, and a second Doubled
// and the scene "Second": /Welcome with a Dormant.

#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "ScenarioHarness.h"
#include "platform/prefs/Prefs.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {
namespace {

// One row of a table: a script, the line it should fail on and the exact message of that failure.
// A row that stops after the script expects a pass, since the defaults 0 and an empty reason are
// what playCase compares with. So {"WaitNeedsANumber", "wait soon", 1, "not a number: soon"} must
// fail at its first line, while {"Click", "click ..."} must run to its end.
struct CommandCase {
    // Having a constructor makes the type no aggregate, so the braces of every table row call it
    // and its default arguments fill in what a passing row leaves out. The parameters carry the
    // members' names: inside each pair of parentheses the parameter is meant. The strings are
    // taken by value and moved from, so a statement added to the body should read the members and
    // not the parameters.
    CommandCase(const char* name, std::string script, int failedLine = 0, std::string reason = {})
        : name(name),
          script(std::move(script)),
          failedLine(failedLine),
          reason(std::move(reason)) {}

    // Not owned: the rows pass string literals, which outlive the tests. The name becomes the last
    // part of the test's name, so GoogleTest needs it unique within its table and made of letters,
    // digits and underscores. Two tables may share one, as kTimeCases and kWalkCases share
    // WithinMisspelt, because the suite prefix differs.
    const char* name;
    // The steps, separated by line breaks. A script spread over several literals is joined by the
    // compiler with nothing in between, so each piece but the last has to end in its own line
    // break; without it two commands would run together and the line numbers after them would
    // shift.
    std::string script;
    int failedLine;  // 0: the script passes
    // Compared as a whole, not searched for a part, so a changed word or number format in a
    // message breaks its row. It stays empty in a passing row, which means a passing outcome must
    // carry no reason either.
    std::string reason;
};

// GoogleTest prints a row through this operator when a test fails; without it the row would be
// shown as a dump of its bytes. It is found through the namespace of its argument, so it has to
// stay in the same namespace as CommandCase.
std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
    return out << c.name;
}

// Joins the scenario harness to a row of a table. The fixtures derived from it further down add
// nothing but a different type: a TEST_P runs with the tables instantiated for its own fixture, so
// a table that needs another scene or screen gets a fixture whose TEST_P changes the launch
// options before it calls playCase.
class CommandTest : public ScenarioTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    // Plays the current row's script and compares the whole outcome. It reads the row through
    // GetParam, which GoogleTest allows only inside a TEST_P, so the plain TEST_F tests on these
    // fixtures call play themselves.
    void playCase(const LaunchOptions& options) {
        const CommandCase& c = GetParam();
        const Scenario::Outcome outcome = play(c.script, options);
        // The three checks are EXPECTs, so a wrong row shows its verdict, line and message
        // together. The reason is streamed here because it is the quickest clue when a row that
        // should pass has failed.
        EXPECT_EQ(outcome.passed, c.failedLine == 0) << outcome.reason;
        EXPECT_EQ(outcome.line, c.failedLine);
        EXPECT_EQ(outcome.reason, c.reason);
    }
};

// Runs once for every row of the six tables instantiated for CommandTest, each on the options of
// the scene "Board". A row that needs a player, a trigger volume or real content belongs in one of
// the tables with a fixture of their own.
TEST_P(CommandTest, PassesOrFailsWithItsMessage) {
    playCase(boardOptions());
}

// clang-format off
const CommandCase kTimeCases[] = {
    {"WaitRunsGameTime", "call Probe.Later 0.5\nwait 0.45\nexpect inactive /Canvas/Panel\n"
                         "wait 0.05\nexpect active /Canvas/Panel"},
    {"FramesRunGameTime", "call Probe.Later 0.5\nframes 29\nexpect inactive /Canvas/Panel\n"
                          "frames 1\nexpect active /Canvas/Panel"},
    {"WaitNeedsANumber", "wait soon", 1, "not a number: soon"},
    {"WaitRefusesNegative", "wait -1", 1, "a negative time: -1"},
    {"FramesNeedACount", "frames -2", 1, "not a count: -2"},
    {"FramesNeedAWholeCount", "frames 1.5", 1, "not a count: 1.5"},
    {"WaitForActive", "call Probe.Later 1\nwait-for active /Canvas/Panel within 2\n"
                      "expect text /Canvas/Title Later"},
    {"WaitForActiveTimesOut", "call Probe.Later 1\nwait-for active /Canvas/Panel within 0.5", 2,
     "/Canvas/Panel is not active after 0.5 s"},
    {"WaitForActiveOfNothing", "wait-for active /Canvas/Nope within 0.1", 1,
     "no object at /Canvas/Nope after 0.1 s"},
    {"WaitForInactiveHoldsAtOnce", "wait-for inactive /Canvas/Hidden within 0"},
    {"WaitForInactiveTimesOut", "wait-for inactive /Canvas/Start within 0.1", 1,
     "/Canvas/Start is still active after 0.1 s"},
    // The scene's behaviours have started by the time the wait returns.
    {"WaitForScene", "call Probe.LoadSecond\nwait-for scene Second\n"
                     "expect field /Welcome Dormant.started true"},
    {"WaitForSceneTimesOut", "wait-for scene Second within 0.1", 1,
     "scene is \"Board\", not \"Second\" after 0.1 s"},
    {"WaitForText", "call Probe.Later 0.2\nwait-for text /Canvas/Title Later within 1"},
    {"WaitForTextTimesOut", "wait-for text /Canvas/Title Later within 0.1", 1,
     "text of /Canvas/Title is \"Gravelight\", not \"Later\" after 0.1 s"},
    {"WaitForTextOfNoText", "wait-for text /Canvas/Start Later within 0.1", 1,
     "no Text on /Canvas/Start"},
    {"WaitForLogLeavesTheLineToExpect", "call Probe.Later 0.2\nwait-for log later\nexpect log later"},
    {"WaitForLogTimesOut", "wait-for log later within 0.1", 1,
     "no line \"later\" logged after 0.1 s"},
    {"WaitForDefaultsToThirtySeconds", "wait-for log never", 1,
     "no line \"never\" logged after 30 s"},
    {"WithinMisspelt", "wait-for scene Board inside 3", 1,
     "expected \"within SECONDS\", got \"inside\""},
    {"WithinWithoutSeconds", "wait-for scene Board within", 1, "within needs SECONDS"},
    // The limit is real time: a paused game does not stretch it.
    {"WaitForIgnoresThePause", "call Probe.Pause\nwait-for log never within 1", 2,
     "no line \"never\" logged after 1 s"},
};

// click names an object, while tap names an operation and needs exactly one clickable control that
// calls it: Twin1 and Twin2 make it refuse and list both. The drags are measured against the
// stick's radius of 100: 50 to the right gives 50 / 100 = 0.5, and -300 is held at -1 instead of
// reaching -3. Once the drag has ended the finger is up, so Probe.horizontal is back at 0 and the
// deflection is read from strongestHorizontal.
const CommandCase kPointerCases[] = {
    {"Click", "click /Canvas/Start\nexpect log \"start pressed\""},
    {"ClickNotInteractable", "click /Canvas/Locked", 1, "not clickable: /Canvas/Locked"},
    {"ClickInactive", "click /Canvas/Hidden", 1, "not clickable: /Canvas/Hidden"},
    {"ClickCovered", "click /Canvas/Under", 1, "not clickable: /Canvas/Under"},
    {"ClickNoControl", "click /Logic", 1, "not clickable: /Logic"},
    {"ClickNothing", "click /Canvas/Nope", 1, "no object at /Canvas/Nope"},
    // Start, Locked and Hidden all call Probe.Say; only Start can be clicked.
    {"TapTheOneClickable", "tap Probe.Say\nexpect log \"start pressed\"\nexpect no-log locked"},
    {"TapTwo", "tap Probe.Twin", 1,
     "2 clickable controls call Probe.Twin: /Canvas/Twin1, /Canvas/Twin2"},
    {"TapNoneClickable", "tap Probe.Count", 1, "no clickable control calls Probe.Count"},
    {"TapNoneBound", "tap Probe.Pause", 1, "no clickable control calls Probe.Pause"},
    {"TapUnknownOperation", "tap Probe.Nope", 1, "unknown operation Probe.Nope"},
    {"TapUnknownClass", "tap Nope.Say", 1, "unknown behaviour class Nope"},
    {"PressAndRelease", "press /Canvas/Fire\nexpect log \"fire down\"\nexpect no-log \"fire up\"\n"
                        "release /Canvas/Fire\nexpect log \"fire up\""},
    {"PressTwice", "press /Canvas/Fire\npress /Canvas/Fire", 2, "already pressed: /Canvas/Fire"},
    {"PressCovered", "press /Canvas/Under", 1, "not pressable: /Canvas/Under"},
    {"ReleaseUnpressed", "release /Canvas/Fire", 1, "not pressed: /Canvas/Fire"},
    {"TwoFingersAtOnce", "press /Canvas/Fire\npress /Canvas/Stick\nrelease /Canvas/Fire\n"
                         "release /Canvas/Stick\nexpect log \"fire up\""},
    {"DragTheJoystick", "drag /Canvas/Stick 50 0 0.1\n"
                        "expect field /Logic Probe.strongestHorizontal 0.5\n"
                        "expect field /Logic Probe.horizontal 0"},
    {"DragPastTheRim", "drag /Canvas/Stick -300 0 0.1\n"
                       "expect field /Logic Probe.strongestHorizontal -1"},
    {"DragInactive", "drag /Canvas/Hidden 10 0 0.1", 1, "not draggable: /Canvas/Hidden"},
    {"DragNegativeTime", "drag /Canvas/Stick 10 0 -1", 1, "a negative time: -1"},
    {"Slide", "slide /Canvas/Volume 0.75\nexpect log \"volume 0.75\"\n"
              "expect value /Canvas/Volume 0.75"},
    {"SlideNotInteractable", "slide /Canvas/Muted 1", 1, "not slidable: /Canvas/Muted"},
    {"SlideNoSlider", "slide /Canvas/Start 1", 1, "no Slider on /Canvas/Start"},
};

// After axis, key and button steps a row may look at the probe at once, with no frames line
// between. The input steps differ: they only queue what a recording holds, so a "frames 1" has to
// follow before the probe shows E held, one jump and a mouse movement of 3, the third number of
// "mouse-move 10 10 3 0". Space and the Jump button both count in jumpPresses, and holding Jump
// for two frames still counts one press.
const CommandCase kInputCases[] = {
    {"AxisHeldUntilChanged", "axis Horizontal 0.5\nframes 3\n"
                             "expect field /Logic Probe.horizontal 0.5\n"
                             "axis Horizontal 0\nexpect field /Logic Probe.horizontal 0"},
    {"AxisNeedsANumber", "axis Horizontal fast", 1, "not a number: fast"},
    {"KeyDownAndUp", "key down E\nexpect field /Logic Probe.eHeld true\n"
                     "key up E\nexpect field /Logic Probe.eHeld false"},
    {"KeyTapPressesOnce", "key tap Space\nframes 2\nexpect field /Logic Probe.jumpPresses 1"},
    {"UnknownKey", "key down Banana", 1, "unknown key Banana"},
    {"ButtonTap", "button tap Jump\nexpect field /Logic Probe.jumpPresses 1"},
    {"ButtonDownUp", "button down Jump\nframes 2\nbutton up Jump\n"
                     "expect field /Logic Probe.jumpPresses 1"},
    {"UnknownButton", "button tap Jupm", 1, "unknown button Jupm"},
    {"MouseForOneFrame", "mouse 3 0\nframes 2\nexpect field /Logic Probe.mouseX 3"},
    {"MouseNeedsNumbers", "mouse x 0", 1, "not a number: x"},
    // A recording's events land between the same two frames, however many there are.
    {"RecordedEventsBetweenFrames", "input key-down E\ninput key-down Space\n"
                                    "input mouse-move 10 10 3 0\nframes 1\n"
                                    "expect field /Logic Probe.eHeld true\n"
                                    "expect field /Logic Probe.jumpPresses 1\n"
                                    "expect field /Logic Probe.mouseX 3\n"
                                    "input key-up E\nframes 1\nexpect field /Logic Probe.eHeld false"},
    {"RecordedUnknownKey", "input key-up Banana", 1, "unknown key Banana"},
    {"RecordedPointerNeedsAFinger", "input touch-down one 1 2", 1, "not a count: one"},
    {"ScreenOfNoPixels", "screen 0 720", 1, "a screen of no pixels"},
};

// call and set choose their target the same way. A running behaviour is preferred, so /Logic is
// reached although /Sleeper comes first; two running ones are refused with both paths named; and
// one that is not running is used when there is no other, as with Dormant. The given steps take
// effect before the game starts, which is why levelAtWake already reads 6. After a quit, expect
// steps still work on what was logged, while steps that need another frame fail.
const CommandCase kGameCases[] = {
    {"AppBackgroundAndForeground", "app background\nframes 1\n"
                                   "expect field /Logic Probe.paused true\n"
                                   "app foreground\nframes 1\n"
                                   "expect field /Logic Probe.paused false"},
    {"Teleport", "teleport /Logic 1 2 3 90\nframes 1\n"
                 "expect field /Logic Probe.where \"1 2 3\"\nexpect field /Logic Probe.yaw 90"},
    {"TeleportNothing", "teleport /Nope 1 2 3", 1, "no object at /Nope"},
    {"TeleportNeedsNumbers", "teleport /Logic 1 two 3", 1, "not a number: two"},
    {"CallWithArgument", "call Probe.Say \"hello there\"\nexpect log \"hello there\""},
    // /Sleeper's Probe comes first in the scene, but it is not running.
    {"CallReachesTheFirstRunning", "call Probe.Count 2\nexpect field /Logic Probe.count 2\n"
                                   "expect field /Sleeper Probe.count 0\n"
                                   "expect field /Keeper Probe.count 0"},
    {"CallReachesTheOnlyOneNotRunning", "call Dormant.Poke\n"
                                        "expect field /Sleeper Dormant.pokes 1"},
    {"CallMissingArgument", "call Probe.Say", 1, "Probe.Say needs an argument (string)"},
    {"CallExtraArgument", "call Probe.Pause now", 1, "Probe.Pause takes no argument"},
    {"CallBadArgument", "call Probe.Count two", 1, "bad argument for Probe.Count (int): two"},
    {"CallUnknownOperation", "call Probe.Nope", 1, "unknown operation Probe.Nope"},
    {"CallUnknownClass", "call Nope.Say", 1, "unknown behaviour class Nope"},
    {"CallNotClassDotName", "call Say", 1, "expected Class.name, got Say"},
    {"CallNoLiveBehaviour", "call Absent.Poke", 1, "no live Absent"},
    {"ScreenshotNowhere", "screenshot /no/such/folder/shot.png", 1,
     "screenshot: cannot write /no/such/folder/shot.png: no folder /no/such/folder"},
    {"Quit", "call Probe.Say bye\nquit\nexpect log bye"},
    {"NoFrameAfterQuit", "quit\nframes 1", 2, "the game has quit"},
    {"NoFrameAfterTheGameQuits", "call Probe.Quit\nwait 1", 2, "the game has quit"},
    {"WaitForAfterQuit", "quit\nwait-for log never within 1", 2,
     "no line \"never\" logged (the game has quit)"},
    {"CallTwoRunning", "call Doubled.Poke", 1, "2 running Doubled behaviours: /Logic, /Keeper"},
    {"SetInt", "set Probe.count 4\nexpect field /Logic Probe.count 4\n"
               "expect field /Keeper Probe.count 0"},
    {"SetString", "set Probe.appId ash\nexpect field /Logic Probe.appId ash"},
    {"SetVectorAsExpectShowsIt", "set Probe.screen \"3 4\"\nexpect field /Logic Probe.screen \"3 4\""},
    {"SetReference", "set Probe.panel /Canvas/Start\nclick @Probe.panel\nexpect log \"start pressed\""},
    {"SetWrongType", "set Probe.count ash", 1,
     "/Logic: Probe.count: expected an integer in -2147483648..2147483647, got a string \"ash\""},
    {"SetUnknownSetting", "set Probe.nope 1", 1, "/Logic: Probe.nope: unknown setting"},
    {"SetReferenceToNothing", "set Probe.panel /Nope", 1,
     "/Logic: Probe.panel: no object at path \"/Nope\""},
    {"SetTwoRunning", "set Doubled.pokes 1", 1, "2 running Doubled behaviours: /Logic, /Keeper"},
    {"SetNoLiveBehaviour", "set Absent.target /Logic", 1, "no live Absent"},
    // The probe reads "Level" when it wakes, as the menu reads the chapters unlocked.
    {"GivenPrefsAreThereWhenTheGameStarts", "given pref Level 6\ngiven pref Music 0.5\n"
                                             "given pref Name ash\n"
                                             "expect field /Logic Probe.levelAtWake 6\n"
                                             "expect pref Music 0.5\nexpect pref Name ash"},
    {"GivenFloatIsAFloat", "given pref Music 1.0\nexpect field /Logic Probe.levelAtWake 0\n"
                           "expect pref Music 1"},
    {"ExpectQuit", "call Probe.Quit\nexpect quit"},
    {"ExpectQuitFails", "expect quit", 1, "the game has not quit"},
};

const CommandCase kExpectCases[] = {
    {"Active", "expect active /Canvas/Start\nexpect inactive /Canvas/Hidden"},
    {"ActiveFails", "expect active /Canvas/Hidden", 1, "/Canvas/Hidden is inactive, expected active"},
    {"InactiveFails", "expect inactive /Canvas/Start", 1,
     "/Canvas/Start is active, expected inactive"},
    {"ActiveOfNothing", "expect active /Nope", 1, "no object at /Nope"},
    {"Interactable", "expect interactable /Canvas/Start\nexpect not-interactable /Canvas/Locked\n"
                     "expect not-interactable /Canvas/Muted"},
    {"InteractableFails", "expect interactable /Canvas/Locked", 1,
     "/Canvas/Locked is not interactable, expected interactable"},
    {"NotInteractableFails", "expect not-interactable /Canvas/Start", 1,
     "/Canvas/Start is interactable, expected not interactable"},
    {"InteractableNoControl", "expect interactable /Canvas/Title", 1,
     "no Button or Slider on /Canvas/Title"},
    {"OnTop", "expect on-top /Canvas/Cover\nexpect on-top /Canvas/Start"},
    {"OnTopFails", "expect on-top /Canvas/Under", 1, "/Canvas/Under is under /Canvas/Cover"},
    {"OnTopOutsideTheUi", "expect on-top /Logic", 1, "no RectTransform on /Logic"},
    {"Text", "expect text /Canvas/Title Gravelight"},
    {"TextFails", "expect text /Canvas/Title \"Grave light\"", 1,
     "text of /Canvas/Title is \"Gravelight\", expected \"Grave light\""},
    {"ValueWithinTolerance", "expect value /Canvas/Volume 0.5\nexpect value /Canvas/Volume 0.5009"},
    {"ValueFails", "expect value /Canvas/Volume 0.502", 1,
     "value of /Canvas/Volume is 0.5, expected 0.502"},
    {"Fill", "expect fill /Canvas/Bar 0.5"},
    {"FillFails", "expect fill /Canvas/Bar 1", 1, "fill of /Canvas/Bar is 0.5, expected 1"},
    {"FillNoImage", "expect fill /Canvas/Title 1", 1, "no Image on /Canvas/Title"},
    {"Sprite", "expect sprite /Canvas/Bar Heart\nexpect sprite /Canvas/Start none"},
    {"SpriteFails", "expect sprite /Canvas/Bar Skull", 1,
     "sprite of /Canvas/Bar is \"Heart\", expected \"Skull\""},
    {"Color", "expect color /Canvas/Title 1 0.5 0.25 1\nexpect color /Canvas/Bar 1 0 0 1"},
    {"ColorFails", "expect color /Canvas/Bar 1 1 1 1", 1,
     "color of /Canvas/Bar is 1 0 0 1, expected 1 1 1 1"},
    {"ColorNoGraphic", "expect color /Logic 1 1 1 1", 1, "no Image or Text on /Logic"},
    {"ColorNeedsNumbers", "expect color /Canvas/Bar 1 x 1 1", 1, "not a number: x"},
    {"DrawnColor", "expect drawn-color /Canvas/Locked 0.5 0.5 0.5 1\n"
                   "expect color /Canvas/Locked 1 1 1 1\nexpect drawn-color /Canvas/Start 1 1 1 1"},
    {"DrawnColorFails", "expect drawn-color /Canvas/Locked 1 1 1 1", 1,
     "drawn color of /Canvas/Locked is 0.5 0.5 0.5 1, expected 1 1 1 1"},
    {"PrefOfEachType", "expect pref Level 0\ncall Probe.SavePrefs\nexpect pref Level 3\n"
                       "expect pref Music 0.25\nexpect pref Name ash"},
    {"PrefNumberFails", "call Probe.SavePrefs\nexpect pref Level 4", 2,
     "pref Level is 3, expected 4"},
    {"PrefTextFails", "call Probe.SavePrefs\nexpect pref Name oak", 2,
     "pref Name is \"ash\", expected \"oak\""},
    {"PrefNumberNeedsANumber", "expect pref Level x", 1, "not a number: x"},
    {"Scene", "expect scene Board"},
    {"SceneFails", "expect scene Second", 1, "scene is \"Board\", expected \"Second\""},
    {"Timescale", "expect timescale 1\ncall Probe.Pause\nexpect timescale 0"},
    {"TimescaleFails", "expect timescale 0", 1, "timescale is 1, expected 0"},
    {"LogInOrder", "call Probe.Say a\ncall Probe.Say b\nexpect log a\nexpect log b"},
    {"LogNotBeforeThePreviousMatch", "call Probe.Say a\ncall Probe.Say b\nexpect log b\n"
                                     "expect log a", 4,
     "no line \"a\" logged since the last expect log"},
    {"LogOneLineOneExpectation", "call Probe.Say a\nexpect log a\nexpect log a", 3,
     "no line \"a\" logged since the last expect log"},
    {"LogExactText", "call Probe.Say \"a b\"\nexpect log a", 2,
     "no line \"a\" logged since the last expect log"},
    {"TheRunnersOwnLinesAreNotTheGames", "call Probe.Pause\n"
                                         "expect no-log \"scenario line 1: call Probe.Pause\""},
    {"NoLog", "expect no-log hello"},
    {"NoLogSinceTheStart", "call Probe.Say hello\nexpect log hello\nexpect no-log hello", 3,
     "line \"hello\" logged"},
    {"Url", "call Probe.OpenLink https://example.org/privacy\n"
            "expect url https://example.org/privacy\nexpect url-contains example.org"},
    {"UrlNoneOpened", "expect url https://x", 1, "no URL opened, expected \"https://x\""},
    {"UrlFails", "call Probe.OpenLink https://example.org/privacy\nexpect url https://x", 2,
     "last URL opened is \"https://example.org/privacy\", expected \"https://x\""},
    {"UrlContainsFails", "call Probe.OpenLink https://example.org/privacy\n"
                         "expect url-contains market:", 2,
     "last URL opened is \"https://example.org/privacy\", expected one containing \"market:\""},
    {"UrlContainsNoneOpened", "expect url-contains \"\"", 1,
     "no URL opened, expected one containing \"\""},
    {"Field", "expect field /Logic Probe.count 0\nexpect field /Logic Probe.keep false\n"
              "expect field /Logic Probe.items \"[/Canvas/Start, /Canvas/Title]\""},
    {"FieldFails", "expect field /Logic Probe.count 1", 1,
     "Probe.count of /Logic is \"0\", expected \"1\""},
    {"FieldNoBehaviour", "expect field /Canvas/Start Probe.count 0", 1, "no Probe on /Canvas/Start"},
    {"FieldUnknown", "expect field /Logic Probe.nope 0", 1, "Probe has no setting nope"},
    {"Position", "teleport /Logic 1 2 3\nexpect position /Logic 1 2 3.0009\n"
                 "expect position /Logic 1.05 2 2.95 within 0.1"},
    {"PositionFails", "teleport /Logic 1 2 3\nexpect position /Logic 1 2 3.5", 2,
     "position of /Logic is 1 2 3, expected 1 2 3.5"},
    {"PositionFartherThanTheDistance", "teleport /Logic 1 2 3\n"
                                       "expect position /Logic 1 2.5 3 within 0.4", 2,
     "position of /Logic is 1 2 3, expected 1 2.5 3 within 0.4"},
    {"PositionWithinMisspelt", "expect position /Logic 0 0 0 near 1", 1,
     "expected \"within DISTANCE\", got \"near\""},
    {"PositionNegativeDistance", "expect position /Logic 0 0 0 within -1", 1,
     "a negative distance: -1"},
    {"PositionOfNothing", "expect position /Nope 0 0 0", 1, "no object at /Nope"},
};

// A path starting with @ names a behaviour class and one of its settings, with an index counted
// from 0. Probe.items holds Start and Title, so [0] can be clicked, [1] has the text and [2] is
// past the end. Messages repeat the path as the script wrote it, not the object it led to. The
// behaviour is chosen as for call, so once "Second" has replaced /Logic, the disabled Probe on
// /Keeper is the one left to answer.
const CommandCase kPathCases[] = {
    {"ReferencedObjects", "expect inactive @Probe.panel\nexpect text @Probe.title Gravelight\n"
                          "expect text @Probe.items[1] Gravelight\nclick @Probe.items[0]\n"
                          "expect log \"start pressed\""},
    {"ReferenceInTheMessage", "expect active @Probe.panel", 1,
     "@Probe.panel is inactive, expected active"},
    {"IndexPastTheEnd", "expect active @Probe.items[2]", 1, "@Probe.items[2] refers to no object"},
    {"NotAReference", "expect active @Probe.keep", 1, "@Probe.keep refers to no object"},
    {"BadIndex", "expect active @Probe.items[x]", 1, "bad index in path @Probe.items[x]"},
    {"UnknownSetting", "expect active @Probe.nope", 1, "Probe has no setting nope"},
    {"UnknownClass", "expect active @Nope.panel", 1, "unknown behaviour class Nope"},
    {"NoLiveBehaviour", "expect active @Absent.target", 1, "no live Absent"},
    {"TwoRunning", "expect active @Doubled.target", 1,
     "2 running Doubled behaviours: /Logic, /Keeper"},
    {"RelativePath", "expect active Canvas/Start", 1,
     "bad path Canvas/Start (a path starts with / or @)"},
    // After a scene load the kept objects are still searched, and the first live Probe is the
    // kept one, whose panel is not set.
    {"KeptAcrossLoads", "call Probe.LoadSecond\nwait-for scene Second\nexpect active /Keeper\n"
                        "call Probe.Count 1\nexpect field /Keeper Probe.count 1"},
    {"FirstLiveAfterALoad", "call Probe.LoadSecond\nwait-for scene Second\n"
                            "expect active @Probe.panel", 3, "@Probe.panel refers to no object"},
    {"GoneAfterALoad", "call Probe.LoadSecond\nwait-for scene Second\nexpect active /Logic", 3,
     "no object at /Logic"},
};

// On the scene "Volumes": /Player, tagged "Player", with a child trigger of its own tagged
// "Door", and volumes tagged "Door": DoorA (its centre 1.5 above its origin at x 10), DoorB
// (inactive), DoorC (its collider disabled), Wall (solid) and /Yard/DoorD (at x 50). The player
// logs "entered NAME" and "left NAME". A frame of 1/60 s may hold no physics step; two hold one.
const CommandCase kVolumeCases[] = {
    {"EnterTheFirst", "enter Door\nexpect no-log \"entered DoorA\"\nframes 2\n"
                      "expect log \"entered DoorA\"\nexpect field /Player Probe.where \"10 1.5 0\""},
    {"EnterTheNthActive", "enter Door 2\nframes 2\nexpect log \"entered DoorD\""},
    {"EnterLeavesWhereItStood", "enter Door\nframes 2\nenter Door 2\nframes 2\n"
                                "expect log \"left DoorA\"\nexpect log \"entered DoorD\""},
    {"EnterPastTheLast", "enter Door 3", 1, "no trigger volume 3 tagged Door (2 active)"},
    {"EnterNoSuchTag", "enter Well", 1, "no active trigger volume tagged Well"},
    {"EnterCountsFromOne", "enter Door 0", 1, "volumes are counted from 1: 0"},
    {"EnterNeedsACount", "enter Door two", 1, "not a count: two"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Time, CommandTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });
// The function at the end turns a row into its test name, giving
// Pointer/CommandTest.PassesOrFailsWithItsMessage/Click where GoogleTest would otherwise number
// the rows. A single row can then be run with a filter, and adding a row in the middle renames
// none of the others.
INSTANTIATE_TEST_SUITE_P(Pointer, CommandTest, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });
// The first argument must differ between tables of the same fixture, since it keeps their tests
// apart. A new table needs its own instantiation like these; one that is merely defined runs
// nothing.
INSTANTIATE_TEST_SUITE_P(Input, CommandTest, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Game, CommandTest, ::testing::ValuesIn(kGameCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Expect, CommandTest, ::testing::ValuesIn(kExpectCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Paths, CommandTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A type of its own so that kVolumeCases is played by the TEST_P below and not by the one of
// CommandTest, which would start its rows on "Board". Tests are not inherited along with a
// fixture, so the tables of CommandTest do not run again here.
class VolumeCommandTest : public CommandTest {};

// enter moves the player to the volume's centre, not to its origin: for DoorA that is (10, 1.5,
// 0). It does not report the contact itself. The trigger fires in a physics step, so straight
// after enter nothing is logged, and the rows run two frames before they look for "entered" or
// "left".
TEST_P(VolumeCommandTest, PassesOrFailsWithItsMessage) {
    LaunchOptions options = boardOptions();
    // The scene is the one option changed; the rest stay as "Board" is launched.
    options.scene = "Volumes";
    playCase(options);
}

// The rows pin down which volumes are counted: active triggers with the tag, from 1. DoorB is
// inactive, DoorC has its collider disabled, Wall is solid, and the trigger the player carries is
// its own, so of everything tagged "Door" two remain. "enter Door 2" therefore reaches DoorD, and
// "enter Door 3" fails with "2 active".
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeCommandTest, ::testing::ValuesIn(kVolumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test on a parameterized fixture has no row, so it must not go through playCase. It
// leaves the options at the defaults of play, because the scene "Volumes" has a player. The
// message also shows that the missing player is reported ahead of any missing volume.
TEST_F(VolumeCommandTest, EnterWithoutAPlayerFails) {
    const Scenario::Outcome outcome = play("enter Door");
    EXPECT_EQ(outcome.reason, "no active object tagged Player");
}

// Waits far longer than a run may last run until the run's time is up; counted in a type that
// wraps, they would be skipped and the wait-fors would fail at once, claiming to have waited.
class EndlessWaitTest : public ScenarioTest, public ::testing::WithParamInterface<const char*> {};

// Each script is a single step that asks for far more time than the run is given. What is checked
// is who ends it: the reason has to be the run's own limit, not the "after N s" of a wait-for that
// believes its time has passed.
TEST_P(EndlessWaitTest, RunsUntilTheTimeIsUp) {
    LaunchOptions options = boardOptions();
    // Simulated seconds, so at 1/60 s a frame the run ends after about 120 frames however long the
    // step asks for. The expected message below quotes this number; change both together.
    options.maxSeconds = 2;
    const Scenario::Outcome outcome = play(GetParam(), options);
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.reason, "out of time: --max-seconds 2 of simulated time have passed");
}

// The values pass different limits. 4e7 s at 60 frames a second are 2.4e9 frames, more than a
// 32-bit int holds (2147483647). 1e10 s are 6e11 frames, which fit in 64 bits, and 1e300 fits in
// no integer type, where converting the double would be undefined. Each kind of step that waits
// has a row: wait, both wait-fors and drag.
INSTANTIATE_TEST_SUITE_P(Table, EndlessWaitTest,
                         ::testing::Values("wait 4e7", "wait 1e300",
                                           "wait-for log never within 1e10",
                                           "wait-for scene Second within 1e300",
                                           "drag /Canvas/Stick 10 0 1e300"));

// walk-to and face in the real arena: the player starts at (0, 0) facing +z, the wall's face at z 6
// stops it at z 5.52, the low ceiling begins at z -2. After a walk the finger is up (the look
// area takes a fresh press) and the stick let go (the player stays where it arrived).
// clang-format off
const CommandCase kWalkCases[] = {
    {"WalksToAPointAhead", "wait 0.5\nwalk-to 0 4 within 10\n"
                           "expect position /Player 0 1.08 4 within 0.5\nwait 1\n"
                           "expect position /Player 0 1.08 4 within 0.5"},
    {"TurnsToAPointBehindFirst", "wait 0.5\nwalk-to 1 -1.5 within 10\n"
                                 "expect position /Player 1 1.08 -1.5 within 0.5\n"
                                 "press /Player/Canvas/TouchArea\nrelease /Player/Canvas/TouchArea\n"
                                 "wait 1\nexpect position /Player 1 1.08 -1.5 within 0.5"},
    {"StuckBehindTheWall", "wait 0.5\nwalk-to 0 9 within 5\n", 2,
     "walk-to 0 9: stuck at (0.0, 5.5) after 5 s, 3.5 units away"},
    {"NeedsNumbers", "walk-to north 4", 1, "not a number: north"},
    {"WithinMisspelt", "walk-to 1 2 inside 3", 1, "expected \"within SECONDS\", got \"inside\""},
    {"RefusesNegativeTime", "walk-to 1 2 within -1", 1, "a negative time: -1"},
    {"FacesWithoutWalking", "wait 0.5\nface -5 0\nexpect position /Player 0 1.08 0 within 0.05\n"
                            "axis Vertical 1\nwait 1\naxis Vertical 0\n"
                            "expect position /Player -3 1.08 0 within 0.3"},
    {"FaceOutOfTime", "wait 0.5\nface 0 -5 within 0\n", 2,
     "face 0 -5: stuck at (0.0, 0.0) after 0 s, 5.0 units away"},
    {"StuckOnTheWayToAPath", "wait 0.5\nwalk-to /Wall within 5\n", 2,
     "walk-to /Wall: stuck at (0.0, 5.5) after 5 s, 0.7 units away"},
    // The controller and its look speed are reached through their types, a setting that cannot
    // turn the player still named.
    {"LookSpeedThatCannotTurn", "set PlayerController.lookSpeed 0\nwalk-to 1 2", 2,
     "PlayerController.lookSpeed of /Player is 0"},
};
// clang-format on

class WalkCommandTest : public CommandTest {};

TEST_P(WalkCommandTest, PassesOrFailsWithItsMessage) {
    LaunchOptions options = boardOptions();
    // The arena is real content and not a fixture, so the folder is replaced along with the scene.
    // The macro has to be defined by the build as a path to that content.
    options.contentDir = GRAVELIGHT_CONTENT_DIR;
    options.scene = "Arena";
    playCase(options);
}

// The numbers follow from the arena. Walking toward z 9 ends at the wall at 5.52, shown as 5.5,
// with 9 - 5.52 = 3.48 shown as 3.5 units to go. One second with the stick full forward covers
// about 3 units, so a stick still held after an arrival would show: the second position check, a
// second later, would miss by far more than its 0.5. "face 0 -5 within 0" has no time to turn, so
// it reports the start and the full 5.0 units.
INSTANTIATE_TEST_SUITE_P(Walk, WalkCommandTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A finger dragged leftward across half the screen's width turns the player a quarter turn to
// its left, whatever the screen: walking on for a second, the player goes from (0, 0) along -x.
// walk-to and face, which turn by the same look, still reach their points on each screen.
TEST_F(WalkCommandTest, HalfTheScreensWidthTurnsAQuarterTurnOnEveryScreen) {
    // A wide screen, a tall one and a larger one of the first's proportions, so that a turn tied
    // to pixels or to the height would fail on at least one of them.
    const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}, {1920, 1080}};
    for (const glm::ivec2 screen : screens) {
        // Adds the size to the message of any check that fails in this round; the checks are the
        // same lines for all three screens and could not be told apart otherwise.
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        LaunchOptions options = boardOptions();
        options.contentDir = GRAVELIGHT_CONTENT_DIR;
        options.scene = "Arena";
        options.width = screen.x;
        options.height = screen.y;
        // The script's drag is in pixels, so half the width is worked out for each screen: 640,
        // 360 and 960. The widths are even, so the integer division loses nothing. The minus sign
        // stands in the script text, making the drag leftward.
        const std::string halfWidth = std::to_string(screen.x / 2);
        // The drag turns the player, then one second of full stick shows where it is facing. The
        // tolerance is tight on purpose of the angle: 0.1 over a walk of 2.75 units allows a
        // heading about 2 degrees off -x, so a turn that depended on the screen would miss the
        // point.
        Scenario::Outcome outcome = play("wait 0.5\ndrag /Player/Canvas/TouchArea -" + halfWidth +
                                             " 0 0.5\naxis Vertical 1\nwait 1\naxis Vertical 0\n"
                                             "expect position /Player -2.75 1.08 0 within 0.1",
                                         options);
        // EXPECT and not ASSERT, so that a failure here still lets the second script and the
        // remaining screens run.
        EXPECT_TRUE(outcome.passed) << outcome.line << ": " << outcome.reason;
        // First a point straight behind the start, then one to the side, so the same look has to
        // manage a half turn and a quarter turn. Both steps steer toward a target, which shows
        // that they allow for the screen's size too.
        outcome = play(
            "wait 0.5\nface 0 -5\nwalk-to 2.5 0 within 10\n"
            "expect position /Player 2.5 1.08 0 within 0.5",
            options);
        EXPECT_TRUE(outcome.passed) << outcome.line << ": " << outcome.reason;
    }
}

// walk-to and face toward an object, named by its path or by a setting that refers to it, in the
// mission scene: the player starts at (0, -4) facing +z, the volumes stand along x 0 (the dead
// bodies' at z 4, the well's solid at z 6.5, the castle key's at z 30, the lantern's at z 42), the
// crypt at (-10, 70), the zombies, inactive, at (25, 50) and, the tutorial's, at (-25, 46). The
// interacter refers to the lantern's volume, the tutorial's zombie and the trigger the player
// last entered (none at first; the castle key's after it), which it keeps on leaving.
// clang-format off
const CommandCase kWalkToObjectCases[] = {
    {"WalksToAPath", "frames 2\nwalk-to /Volumes/DeadBodies within 10\n"
                     "expect position /Player 0 1.08 4 within 0.5"},
    {"WalksToAReference", "frames 2\nwalk-to 3 6.5 within 10\n"
                          "walk-to /Volumes/MainGateKey within 20\nwalk-to 3 26 within 10\n"
                          "walk-to @Interacter.trigger within 10\n"
                          "expect position /Player 0 1.08 30 within 0.5"},
    {"FacesAPath", "frames 2\nface /Crypt\naxis Vertical 1\nwait 1\naxis Vertical 0\n"
                   "expect position /Player -0.4 1.08 -1.03 within 0.3"},
    {"FacesAReference", "frames 2\nface 5 -4\nface @Interacter.lanternPickUp\n"
                        "axis Vertical 1\nwait 1\naxis Vertical 0\n"
                        "expect position /Player 0 1.08 -1 within 0.3"},
    {"ToAnInactiveObject", "walk-to /Enemy", 1, "not active: /Enemy"},
    {"ToAnInactiveReference", "face @Interacter.tutorialZombie", 1,
     "not active: @Interacter.tutorialZombie"},
    {"UnknownPath", "frames 2\nwalk-to /Volumes/Nowhere", 2, "no object at /Volumes/Nowhere"},
    {"UnknownClass", "face @Nobody.lantern", 1, "unknown behaviour class Nobody"},
    {"UnknownSetting", "walk-to @Interacter.nowhere", 1, "Interacter has no setting nowhere"},
    {"ReferenceToNothing", "face @Interacter.trigger", 1, "@Interacter.trigger refers to no object"},
    {"NeitherPathNorPoint", "face 3", 1, "expected X Z or a PATH, got 3"},
    {"APathTakesNoSecondNumber", "walk-to /Volumes/Well 3", 1,
     "expected \"within SECONDS\", got \"3\""},
    {"NothingAfterTheTime", "walk-to /Volumes/Well within 3 more", 1, "unexpected more"},
};
// clang-format on

class WalkToObjectTest : public CommandTest {};

// Plays the object rows in the mission scene, real content like the arena. Unlike the other tables
// it also changes the length of a frame.
TEST_P(WalkToObjectTest, PassesOrFailsWithItsMessage) {
    LaunchOptions options = boardOptions();
    options.contentDir = GRAVELIGHT_CONTENT_DIR;
    options.scene = "MissionTest";
    // Seconds a frame: "wait 1" is 50 frames here and "frames 2" is 0.04 s. The positions expected
    // after a timed walk were reached at this step, so a change to it can move them.
    options.frameStep = 0.02;
    playCase(options);
}

// The expected points can be worked out. From (0, -4) the crypt at (-10, 70) lies along (-10, 74);
// 3 units that way are (-0.4, 2.97), which ends at (-0.4, -1.03). FacesAReference first turns to
// the side, as the player starts out facing the lantern and a face that did nothing would pass.
// WalksToAReference goes by x 3 to get round the well, touches the key's volume so that the
// interacter refers to it, and walks away before it returns by the reference.
INSTANTIATE_TEST_SUITE_P(WalkToObject, WalkToObjectTest, ::testing::ValuesIn(kWalkToObjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The numbers are valid, so the step gets as far as looking for the player, and its message is the
// one enter gives. As there, the default options are used because the arena has a player, and play
// is called directly because there is no row.
TEST_F(WalkCommandTest, WalkToWithoutAPlayerFails) {
    const Scenario::Outcome outcome = play("walk-to 1 2");
    EXPECT_EQ(outcome.reason, "no active object tagged Player");
}

using ScreenshotStepTest = ScenarioTest;

// A script's picture is held to the same rule as --screenshot: none of the data folder's own
// files, which the picture would overwrite.
TEST_F(ScreenshotStepTest, TheStoreIsNoPlaceForAPicture) {
    // Built from the store's own constant, so the test keeps aiming at the right file if the name
    // changes.
    const std::filesystem::path store = dataDir() / engine::Prefs::kFileName;
    // The first step makes the game save its preferences, so there is a store to lose by the time
    // the second step names it as the picture's file.
    const Scenario::Outcome outcome = play("call Probe.SavePrefs\nscreenshot " + store.string());
    // Read once the run is over, so the bytes are what the refused step left behind.
    const std::string saved = engine::testing::readBytes(store);
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.line, 2);
    // The path appears twice: first as the script wrote it, then as the store's file it was found
    // to be.
    EXPECT_EQ(outcome.reason, "screenshot " + store.string() + " is the preferences store's file " +
                                  store.string() + "; name another file");
    // An SQLite database starts with this text, and an image file does not. The check catches a
    // step that reports the refusal but has written the picture already, and it fails for a
    // missing or empty store as well.
    EXPECT_TRUE(saved.starts_with("SQLite format 3")) << "the store was overwritten";
}

using IncludedStepsTest = ScenarioTest;

TEST_F(IncludedStepsTest, AFaultInsideIsReportedAtBothLines) {
    engine::testing::writeBytes(dataDir() / "steps.scn",
                                "click /Canvas/Start\nclick /Canvas/Locked\n");
    const Scenario::Outcome outcome = play("frames 1\ninclude steps.scn\nquit");
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.reason, "steps.scn line 2: not clickable: /Canvas/Locked");

    // Replaces the same file with one whose second command is misspelt, so the include line can
    // stay as it was.
    engine::testing::writeBytes(dataDir() / "steps.scn",
                                "click /Canvas/Start\nclik /Canvas/Locked\n");
    std::string error;
    // Parsing takes the folder the include is looked up in. It accepts the misspelt command,
    // because names are compared with the command table later, in check.
    const std::optional<ScenarioScript> script =
        ScenarioScript::parse("frames 1\ninclude steps.scn", error, dataDir());
    // ASSERT, because the next line dereferences the optional and that is undefined when the parse
    // gave none.
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(Scenario::check(*script, CommandTable::standard(), error));
    EXPECT_EQ(error, "line 2: steps.scn line 2: unknown command \"clik\"");
}

}  // namespace
}  // namespace gravelight::testing
