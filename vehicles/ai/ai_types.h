// The small shared vocabulary of the arena AI: the two teams, the three directions along
// the strip and the behaviour kinds a profile tunes.
#pragma once

#include <string_view>
#include <utility>

#include "core/types/enum_text.h"

namespace AI {

// Left is the player's side (it faces +x); Right is the other side (it faces -x).
enum class Team : int { Left = 0, Right = 1 };

// A direction along x: Right is toward +x.
enum class Direction : int { Right = 1, Stationary = 0, Left = -1 };

// The profile kinds of an AI-driven tank.
enum class Behaviour : int { Aggressive = 0, Defensive = 1, Casual = 2, Leader = 3, Follower = 4 };

inline float Sign(Direction d) { return static_cast<float>(static_cast<int>(d)); }
inline Direction Opposite(Direction d) { return static_cast<Direction>(-static_cast<int>(d)); }

}  // namespace AI

template <>
struct EnumText<AI::Behaviour> {
  static constexpr std::pair<AI::Behaviour, std::string_view> entries[] = {
      {AI::Behaviour::Aggressive, "Aggressive"}, {AI::Behaviour::Defensive, "Defensive"},
      {AI::Behaviour::Casual, "Casual"},         {AI::Behaviour::Leader, "Leader"},
      {AI::Behaviour::Follower, "Follower"}};
};
