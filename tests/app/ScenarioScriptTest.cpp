#include <gtest/gtest.h>

#include "app/ScenarioScript.h"

namespace gravelight::testing {
namespace {

using Words = std::vector<std::string>;

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<Words> steps;
    std::vector<int> lines;
};

class ScriptParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParseTest, SplitsStepsIntoWords) {
    std::string error;
    const std::optional<ScenarioScript> script = ScenarioScript::parse(GetParam().text, error);
    ASSERT_TRUE(script) << error;
    std::vector<Words> steps;
    std::vector<int> lines;
    for (const ScenarioStep& step : script->steps()) {
        steps.push_back(step.words);
        lines.push_back(step.line);
    }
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
    std::string error;
    EXPECT_FALSE(ScenarioScript::load("/nonexistent/none.scn", error));
    EXPECT_EQ(error, "cannot read scenario /nonexistent/none.scn");
    EXPECT_FALSE(ScenarioScript::load("/", error));
    EXPECT_EQ(error, "cannot read scenario /");
}

}  // namespace
}  // namespace gravelight::testing
