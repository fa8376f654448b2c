#pragma once

namespace engine {

// Who dealt a hit to an enemy. The player comes first: the player's gun passes the first value.
enum class TargetKind { Player, Enemy, Environment };

}  // namespace engine
