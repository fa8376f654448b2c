#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/TextWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace firstPerson::testing {
namespace {

// A writer and its text element; each frame's text is kept, to see what the player saw.
class TextWriterTest : public ::testing::Test {
protected:
    TextWriterTest() {
        line = &engine.createObject("Line").addComponent<engine::Text>();
        writer = &engine.createObject("Writer").addComponent<TextWriter>();
    }

    void frame(double seconds) {
        engine.tick(seconds);
        shown.push_back(line->text);
    }

    int dialogEnds() const {
        int count = 0;
        for (const auto& logged : log.lines())
            count += logged.text == "DialogEnd" ? 1 : 0;
        return count;
    }

    engine::Engine engine;
    engine::LogCapture log;
    engine::Text* line = nullptr;
    TextWriter* writer = nullptr;
    std::vector<std::string> shown;
};

// The first character on the first frame, then one every 0.1 s; a frame of 0.35 s writes the
// four characters it covers, in order, none skipped and none twice.
TEST_F(TextWriterTest, ALongFrameWritesEveryCharacterItCovers) {
    writer->AddWriter("GRAVEYARD", line, 0.1f);
    frame(0.04);
    frame(0.04);
    frame(0.3);
    frame(0.04);
    frame(0.33);
    frame(0.2);
    // Frames longer than a third of a second count as a third, so the long ones stay below it.
    const std::vector<std::string> expected{"G", "G", "GRAV", "GRAVE", "GRAVEYAR", "GRAVEYARD"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(writer->TextElement.get(), nullptr);
    EXPECT_EQ(dialogEnds(), 1);
}

TEST_F(TextWriterTest, NoTimePerCharacterWritesTheWholeLineInOneFrame) {
    writer->AddWriter("ALL AT ONCE", line, 0.f);
    frame(0.02);
    EXPECT_EQ(line->text, "ALL AT ONCE");
    frame(0.02);
    EXPECT_EQ(dialogEnds(), 1);
}

TEST_F(TextWriterTest, AnEmptyLineEndsAtOnce) {
    line->text = "OLD";
    writer->AddWriter("", line, 0.1f);
    frame(0.02);
    EXPECT_EQ(line->text, "");
    EXPECT_EQ(writer->TextElement.get(), nullptr);
    EXPECT_EQ(dialogEnds(), 1);
}

TEST_F(TextWriterTest, WithoutAnElementItStaysIdle) {
    writer->AddWriter("NOBODY READS THIS", nullptr, 0.1f);
    frame(1.0);
    EXPECT_EQ(dialogEnds(), 0);
}

// A long last frame of one line leaves its overrun owed to the next: the first frame of the
// next line, however short, writes two characters.
TEST_F(TextWriterTest, TimeOverrunCarriesIntoTheNextLine) {
    writer->AddWriter("AB", line, 0.1f);
    frame(0.32);
    ASSERT_EQ(line->text, "AB");
    writer->AddWriter("CDE", line, 0.1f);
    frame(0.01);
    EXPECT_EQ(line->text, "CD");
}

TEST_F(TextWriterTest, APausedGameWritesNothing) {
    writer->AddWriter("WAIT", line, 0.1f);
    frame(0.02);
    engine::Time::setTimeScale(0.f);
    frame(1.0);
    EXPECT_EQ(line->text, "W");
}

}  // namespace
}  // namespace firstPerson::testing
