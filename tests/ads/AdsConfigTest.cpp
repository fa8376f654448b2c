/*
 * Checks how the ads settings are read, first from JSON text and then from a path. Text that fits
 * is compared setting by setting, while a table of texts that do not fit is run through `parse`,
 * with the full error message expected for each. The last two tests go through the file system:
 * one starts an engine whose settings file is missing and counts what it logs, the other hands
 * `load` something that is not a regular file.
 */
#include <gtest/gtest.h>
#include <ostream>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/SimulatedAdsSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using engine::ads::AdFormat;
using engine::ads::AdsConfig;
using engine::ads::Fill;

TEST(AdsConfigTest, ReadsEverySetting) {
    std::string error;
    const std::optional<AdsConfig> config = AdsConfig::parse(
        R"({"adapters": [{"name": "A", "state": "notready"}, {"name": "B", "state": "ready"}],
            "initialiseSeconds": 1, "loadSeconds": 2, "fullScreenSeconds": 3,
            "fill": {"mrec": "nofill", "appopen": "failshow"},
            "consent": {"status": "required", "formAvailable": false, "choice": "required",
                        "formSeconds": 4, "loadError": "no form today"}})",
        "ads.json", error);
    // Stops the test here on a failed parse, since the lines below dereference the optional.
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->adapters.size(), 2u);
    EXPECT_EQ(config->adapters[0].name, "A");
    EXPECT_EQ(config->adapters[0].state, engine::ads::AdapterState::NotReady);
    EXPECT_EQ(config->adapters[1].state, engine::ads::AdapterState::Ready);
    EXPECT_EQ(config->initialiseSeconds, 1.0);
    EXPECT_EQ(config->loadSeconds, 2.0);
    EXPECT_EQ(config->fullScreenSeconds, 3.0);
    // The text leaves `banner` out of `fill`, so this one checks the default for a format that is
    // not listed.
    EXPECT_EQ(config->fillOf(AdFormat::Banner), Fill::Fill);
    EXPECT_EQ(config->fillOf(AdFormat::MRec), Fill::NoFill);
    EXPECT_EQ(config->fillOf(AdFormat::AppOpen), Fill::FailShow);
    EXPECT_EQ(config->consent.status, engine::ads::ConsentStatus::Required);
    EXPECT_FALSE(config->consent.formAvailable);
    EXPECT_EQ(config->consent.formSeconds, 4.0);
    EXPECT_EQ(config->consent.loadError, "no form today");
}

// One row of the table: `name` becomes the test's suffix, `text` is what gets parsed and `error`
// is the whole message expected.
struct BadConfig {
    const char* name;
    const char* text;
    const char* error;
};

// GoogleTest finds this by the argument's type and prints the row's name when a case fails, in
// place of its raw bytes.
void PrintTo(const BadConfig& c, std::ostream* os) {
    *os << c.name;
}

class BadAdsConfigTest : public ::testing::TestWithParam<BadConfig> {};

// The error names the file and the setting that does not fit.
TEST_P(BadAdsConfigTest, IsRefusedNamingTheSetting) {
    std::string error;
    EXPECT_FALSE(AdsConfig::parse(GetParam().text, "ads.json", error));
    // The message is compared in full, so the reported position counts too. In `NotJson` the
    // unexpected string runs from column 21 to 26 of the second line, and the error gives column
    // 26, where it ends.
    EXPECT_EQ(error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BadAdsConfigTest, ::testing::Values(
    BadConfig{"NotJson", "{\n  \"fill\": {\"banner\" \"fill\"}}", "ads.json: malformed JSON at line 2, column 26: syntax error while parsing object separator - unexpected string literal; expected ':'"},
    BadConfig{"NotAnObject", "[1, 2]", "ads.json: the settings must be a JSON object, not array"},
    BadConfig{"Empty", "", "ads.json: malformed JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    BadConfig{"UnknownFill", R"({"fill": {"banner": "sometimes"}})", "ads.json: fill.banner must be one of fill, nofill, failshow, not \"sometimes\""},
    BadConfig{"UnknownFormat", R"({"fill": {"video": "fill"}})", "ads.json: fill.video is not an ad format"},
    BadConfig{"NegativeTime", R"({"loadSeconds": -1})", "ads.json: loadSeconds must be a number of seconds of 0 or more"},
    BadConfig{"AdapterState", R"({"adapters": [{"name": "A", "state": "maybe"}]})", "ads.json: adapters[0].state must be ready or notready, not \"maybe\""},
    BadConfig{"ConsentStatus", R"({"consent": {"status": "perhaps"}})", "ads.json: consent.status must be one of unknown, notrequired, required, obtained, not \"perhaps\""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A file that cannot be read is one error line, and the ads run on their defaults.
TEST(AdsConfigTest, AnUnreadableFileLeavesTheDefaults) {
    engine::LogCapture log;
    engine::Log::setStderr(false);
    engine::ads::SimulatedAdsSdk::setConfigFile("/nonexistent/ads.json");
    {
        // The engine lives only in this block, so the count below also takes in anything logged
        // while it shuts down.
        engine::Engine engine;
        auto& sdk = engine.ensureSystem<engine::ads::SimulatedAdsSdk>();
        EXPECT_EQ(sdk.config().fillOf(AdFormat::Interstitial), Fill::Fill);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text,
              "cannot read the ads configuration /nonexistent/ads.json; the ads run on their "
              "defaults");
}

// A device or a pipe (--ads-config /dev/zero) is refused unopened: reading one never ends.
TEST(AdsConfigTest, OnlyARegularFileIsRead) {
    std::string error;
    // Reading `/dev/null` ends at once, so if the check were lost this test would fail rather than
    // hang, as it would on `/dev/zero`.
    EXPECT_FALSE(AdsConfig::load("/dev/null", error));
    EXPECT_EQ(error,
              "cannot read the ads configuration /dev/null: it is not a regular file (a pipe or a "
              "device)");
}

}  // namespace
