#pragma once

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

// Chapter 0 plays in "MainGame", chapters 1 to 5 in "MainGame 1".
inline constexpr std::string_view kFirstChapterScene = "MainGame";
inline constexpr std::string_view kChaptersScene = "MainGame 1";
inline constexpr std::string_view kMenuScene = "MainMenu";
inline constexpr std::string_view kQuitScene = "QuitGame";
inline constexpr int kChapterCount = 6;

inline engine::Prefs& store() {
    return engine::Prefs::active();
}
inline int missionSelected() {
    return store().getInt(kMissionSelected);
}
inline int levelLocked() {
    return store().getInt(kLevelLocked);
}

// Finishing the highest unlocked chapter unlocks the next one; replaying an earlier chapter does
// not. Returns whether it unlocked.
inline bool unlockNextIfHighest() {
    if (missionSelected() != levelLocked()) return false;
    store().setInt(kLevelLocked, levelLocked() + 1);
    return true;
}

}  // namespace progress
