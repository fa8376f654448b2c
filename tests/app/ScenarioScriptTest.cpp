/*
 * Checks how script text becomes steps: a table of texts that parse, a table of texts refused with
 * a set message, scripts read from disk, and scripts that include others. The first two hand text
 * straight to parse, while the rest go through load and so need a path, for which the include
 * tests write real files into a temporary folder before loading. Error messages are compared
 * whole, so a change of wording, line number or limit in the parser has to be matched here.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "app/ScenarioScript.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {
namespace {

using Words = std::vector<std::string>;

// One row of the table. The vectors steps and lines run in parallel: lines[i] is where steps[i]
// stands in text, so both need the same length.
struct ParseCase {
    // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    std::string text;
    std::vector<Words> steps;
    std::vector<int> lines;
};

class ScriptParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParseTest, SplitsStepsIntoWords) {
    std::string error;
    const std::optional<ScenarioScript> script = ScenarioScript::parse(GetParam().text, error);
    // Stops the test here on a failed parse, since the loop below reads through the optional.
    ASSERT_TRUE(script) << error;
    std::vector<Words> steps;
    std::vector<int> lines;
    for (const ScenarioStep& step : script->steps()) {
        steps.push_back(step.words);
        lines.push_back(step.line);
    }
    // Compares whole vectors, so a surplus step fails too, as does a dropped empty word: the last
    // word of `expect text /A ""` has to arrive as an empty string.
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(lines, GetParam().lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ScriptParseTest, ::testing::Values(
    ParseCase{"Plain", "click /Canvas/Start", {{"click", "/Canvas/Start"}}, {1}},
    ParseCase{"CommentsAndBlankLinesKeepLineNumbers",
              "# the menu\n\n  wait 1   # a second\n\t\nframes 2\n",
              {{"wait", "1"}, {"frames", "2"}}, {3, 5}},
    ParseCase{"QuotedWordWithSpaces", "expect text /A \"Find the key\"",
              {{"expect", "text", "/A", "Find the key"}}, {1}},
    ParseCase{"Escapes", R"(expect log "say \"hi\" \\ now")",
              {{"expect", "log", R"(say "hi" \ now)"}}, {1}},
    ParseCase{"HashInsideQuotes", "expect log \"#1 fan\" # comment",
              {{"expect", "log", "#1 fan"}}, {1}},
    ParseCase{"CommentRightAfterAWord", "wait 1# soon", {{"wait", "1"}}, {1}},
    ParseCase{"EmptyQuotedWord", "expect text /A \"\"", {{"expect", "text", "/A", ""}}, {1}},
    ParseCase{"WindowsLineEnds", "wait 1\r\nframes 2\r\n", {{"wait", "1"}, {"frames", "2"}}, {1, 2}},
    ParseCase{"OldMacLineEnds", "wait 1\r\rframes 2\r", {{"wait", "1"}, {"frames", "2"}}, {1, 3}},
    ParseCase{"MixedLineEnds", "wait 1\rframes 2\r\nquit\n", {{"wait", "1"}, {"frames", "2"}, {"quit"}}, {1, 2, 3}},
    ParseCase{"ByteOrderMark", "\xEF\xBB\xBFwait 1\nframes 2", {{"wait", "1"}, {"frames", "2"}}, {1, 2}},
    ParseCase{"Empty", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct BadScript {
    const char* name;
    std::string text;
    std::string error;
};

class ScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrorTest, NamesTheLineAndTheFault) {
    std::string error;
    EXPECT_FALSE(ScenarioScript::parse(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrorTest, ::testing::Values(
    BadScript{"Unterminated", "wait 1\nexpect text /A \"open", "line 2: unterminated quote"},
    BadScript{"UnknownEscape", R"(expect log "a\nb")",
              R"(line 1: unknown escape in a quoted word (only \" and \\ are escapes))"},
    BadScript{"QuoteInsideAWord", "expect log a\"b\"", "line 1: a quote inside a word (quote the whole word)"},
    BadScript{"TextAfterAClosingQuote", "expect log \"a\"b", "line 1: text right after a closing quote"},
    BadScript{"BackslashAtTheEnd", "expect log \"a\\", R"(line 1: unknown escape in a quoted word (only \" and \\ are escapes))"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ScriptFile, UnreadableFileIsAnError) {
    // Shared by the three loads on purpose: the exact comparisons hold only if each failure
    // replaces the earlier message instead of adding to it.
    std::string error;
    EXPECT_FALSE(ScenarioScript::load("/nonexistent/none.scn", error));
    EXPECT_EQ(error, "cannot read scenario /nonexistent/none.scn");
    // A folder exists but has no text to read, and gets the same short message as a missing file.
    EXPECT_FALSE(ScenarioScript::load("/", error));
    EXPECT_EQ(error, "cannot read scenario /");
    // A file without end is never opened, not read until memory runs out.
    EXPECT_FALSE(ScenarioScript::load("/dev/zero", error));
    EXPECT_EQ(error,
              "cannot read scenario /dev/zero: it is not a regular file (a pipe or a device)");
}

TEST(ScriptFile, AFileLargerThanTheLimitIsAnError) {
    engine::testing::TempDir folder;
    const std::filesystem::path file = folder / "long.scn";
    // One byte past the limit, and newlines only: the text holds no step and no syntax error, so
    // its size is the one thing that can be refused.
    engine::testing::writeBytes(file, std::string(ScenarioScript::kMaxBytes + 1, '\n'));
    std::string error;
    EXPECT_FALSE(ScenarioScript::load(file, error));
    EXPECT_EQ(error, "scenario " + file.string() +
                         " is larger than 1048576 bytes, the most a script may hold");
}

// Scripts that include others, in a folder of their own:
//   main.scn            the script played
//   steps/boot.scn      two steps, then steps/inner.scn (relative to its own folder)
//   steps/inner.scn     one step
class IncludeTest : public ::testing::Test {
protected:
    // Makes the parent folder first, since a name may lie in a subfolder such as steps/boot.scn.
    // For main.scn the parent is the temporary folder itself, and creating a folder that exists is
    // no error.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder_ / name).parent_path());
        engine::testing::writeBytes(folder_ / name, text);
    }
    // Reads main.scn from disk, so a test has to write its files before calling this.
    std::optional<ScenarioScript> load(std::string& error) {
        return ScenarioScript::load(folder_ / "main.scn", error);
    }
    std::string mainFile() const { return (folder_ / "main.scn").string(); }

    engine::testing::TempDir folder_;
};

TEST_F(IncludeTest, StepsComeInPlaceAtTheIncludesLineWithTheirOwnPlace) {
    write("main.scn", "expect scene Splash\ninclude steps/boot.scn\nquit");
    write("steps/boot.scn", "# boot\nclick /A\nclick /B\ninclude inner.scn");
    write("steps/inner.scn", "\nwait-for scene MainMenu");
    std::string error;
    const std::optional<ScenarioScript> script = load(error);
    ASSERT_TRUE(script) << error;
    std::vector<std::tuple<int, Words, std::string>> steps;
    for (const ScenarioStep& step : script->steps())
        steps.emplace_back(step.line, step.words, step.origin);
    const std::vector<std::tuple<int, Words, std::string>> expected = {
        {1, {"expect", "scene", "Splash"}, ""},
        {2, {"click", "/A"}, "steps/boot.scn line 2"},
        {2, {"click", "/B"}, "steps/boot.scn line 3"},
        {2, {"wait-for", "scene", "MainMenu"}, "steps/boot.scn line 4: inner.scn line 2"},
        {3, {"quit"}, ""},
    };
    EXPECT_EQ(steps, expected);
}

struct BadInclude {
    // Lets a row leave out inner. The parameters have the members' names: inside the parentheses
    // of the initialisers they mean the parameter, outside the member.
    BadInclude(const char* name, std::string boot, std::string error, std::string inner = {})
        : name(name), boot(std::move(boot)), error(std::move(error)), inner(std::move(inner)) {}

    const char* name;
    // When empty, the file is not written at all, which is how the "Missing" row gets its missing
    // file.
    std::string boot;   // steps/boot.scn, included from line 2 of main.scn
    // May contain FOLDER, which stands for the temporary folder, as its path is known only when
    // the test runs.
    std::string error;  // after "MAIN: "
    std::string inner;  // steps/inner.scn, when boot.scn includes it
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Takes only the parameter interface beside the fixture, because TestWithParam would bring in
// ::testing::Test a second time.
class BadIncludeTest : public IncludeTest, public ::testing::WithParamInterface<BadInclude> {};

TEST_P(BadIncludeTest, NamesBothLines) {
    write("main.scn", "expect scene Splash\ninclude steps/boot.scn\nquit");
    if (!GetParam().boot.empty()) write("steps/boot.scn", GetParam().boot);
    // In the byte limit row this file is 600002 bytes long: included once it fits, included twice
    // it makes 1200004, over 1048576, so the error names the second include.
    if (!GetParam().inner.empty()) write("steps/inner.scn", GetParam().inner);
    std::string error;
    EXPECT_FALSE(load(error));
    std::string expected = GetParam().error;
    const std::size_t folder = expected.find("FOLDER");
    // Replaces the six letters of FOLDER, once; rows without the word are compared as they stand.
    if (folder != std::string::npos) expected.replace(folder, 6, folder_.path().string());
    EXPECT_EQ(error, mainFile() + ": " + expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BadIncludeTest, ::testing::Values(
    BadInclude{"Missing", "", "line 2: cannot read scenario FOLDER/steps/boot.scn"},
    BadInclude{"BadLineInside", "click /A\nexpect log \"open", "line 2: steps/boot.scn line 2: unterminated quote"},
    BadInclude{"ItselfAgain", "click /A\ninclude boot.scn", "line 2: steps/boot.scn line 2: include boot.scn includes itself"},
    BadInclude{"TheIncludingScript", "include ../main.scn", "line 2: steps/boot.scn line 1: include ../main.scn includes itself"},
    BadInclude{"NoFile", "include", "line 2: steps/boot.scn line 1: usage: include FILE"},
    BadInclude{"TwoFiles", "include a.scn b.scn", "line 2: steps/boot.scn line 1: usage: include FILE"},
    BadInclude{"IncludedTwiceMakesTooManyBytes", "include inner.scn\ninclude inner.scn",
               "line 2: steps/boot.scn line 2: include inner.scn takes the script with its includes past 1048576 bytes, the most it may hold",
               "# " + std::string(600'000, '-')},
    BadInclude{"IncludedOftenMakesTooManySteps", repeated("include inner.scn\n", 257),
               "line 2: steps/boot.scn line 256: inner.scn line 1024: the script with its includes passes 262144 steps, the most it may hold",
               repeated("q\n", 1024)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace gravelight::testing
