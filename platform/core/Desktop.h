#pragma once

#include <filesystem>
#include <string>

namespace engine::desktop {

// The few calls that only a desktop makes, in one place: a phone build puts its own beside
// them (SDL's URL opener, its app folders) and nothing else in the game changes.

// Hands a link to the desktop's opener (xdg-open), without waiting for it; false when the
// opener cannot be started. The caller has checked the link.
bool openUrl(const std::string& url);

// Where the player's data lives: $XDG_DATA_HOME/gravelight, else
// $HOME/.local/share/gravelight, with the home from the password database when $HOME is unset,
// empty or relative; empty when no home is known. A relative $XDG_DATA_HOME is ignored, as the
// XDG rules ask.
std::filesystem::path userDataDir();

// Whether there is a display to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
bool hasDisplay();

// The font the UI's texts are drawn in when the content brings none: Debian's DejaVu Sans Bold
// (fonts-dejavu-core).
std::filesystem::path systemFont();

// The game's content: an installed game's (share/gravelight/content beside the bin folder of
// the running executable), else the build's own `built` (the source tree's content folder).
std::filesystem::path contentDir(const std::filesystem::path& built);

}  // namespace engine::desktop
