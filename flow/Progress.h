#pragma once

#include <algorithm>
#include <string_view>

#include "platform/prefs/Prefs.h"

// Everything the game remembers between runs, under these keys of the preferences store.
namespace progress {

inline constexpr std::string_view kLevelLocked = "LevelLocked";          // highest unlocked chapter
inline constexpr std::string_view kMissionSelected = "MissionSelected";  // the current chapter
inline constexpr std::string_view kMissionNo = "MissionNo";  // opening cut-scene; never written
inline constexpr std::string_view kNewGame = "NewGame";      // non-zero enables resuming
inline constexpr std::string_view kMusic = "Music";          // music volume 0..1
inline constexpr std::string_view kSound = "Sound";          // interface sound volume 0..1
inline constexpr std::string_view kQuality = "Quality";  // the picture: 1 low, 2 high, else default

// Chapter 0 plays in "MainGame", chapters 1 to 5 in "MainGame 1".
inline constexpr std::string_view kFirstChapterScene = "MainGame";
inline constexpr std::string_view kChaptersScene = "MainGame 1";
inline constexpr std::string_view kMenuScene = "MainMenu";
inline constexpr std::string_view kQuitScene = "QuitGame";
inline constexpr int kChapterCount = 6;
inline constexpr int kLastChapter = kChapterCount - 1;
// "LevelLocked" once the last chapter is done: one past it.
inline constexpr int kAllUnlocked = kChapterCount;

inline engine::Prefs& store() {
    return engine::Prefs::active();
}

// The chapter to play and to count on from is read kept to its range, whatever the file holds: a
// kill between the next-level action's step past the last chapter and its return to chapter 0
// leaves 6 there, a file edited by hand anything at all, and counting on from such a value would
// overflow or open a scene with no chapter in it. The menu's unlocking reads "LevelLocked" as
// stored, and only what a source plays is kept to 0 to 1.

// The current chapter; one outside 0 to 5 is chapter 0, where the game goes on after the last.
inline int missionSelected() {
    const int chapter = store().getInt(kMissionSelected);
    return chapter >= 0 && chapter <= kLastChapter ? chapter : 0;
}
inline int levelLocked() {
    return std::clamp(store().getInt(kLevelLocked), 0, kAllUnlocked);
}
// "Music" or "Sound", 0 to 1; `fallback` for a store that has none.
inline float volume(std::string_view key, float fallback) {
    return std::clamp(store().getFloat(key, fallback), 0.f, 1.f);
}

// Warns, naming the file, the key and its range, of every progress value the store holds out of
// its range. The value itself stays as stored: each reader takes it as its own rule says, and a
// value a later version reads differently is not lost.
void warnOutOfRange();

// Finishing the highest unlocked chapter unlocks the next one; replaying an earlier chapter does
// not. Returns whether it unlocked.
inline bool unlockNextIfHighest() {
    if (missionSelected() != levelLocked()) return false;
    store().setInt(kLevelLocked, levelLocked() + 1);
    return true;
}

}  // namespace progress
