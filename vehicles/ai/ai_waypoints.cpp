// The waypoint choice of an AI: the resolving moves when the state machine asks for one,
// and the plain moves of each behaviour when a new waypoint is requested.
#include "vehicles/ai/ai_behaviour.h"

#include "vehicles/vehicle.h"

// The first case that fits wins, so their order is their priority. Returns false without setting a
// waypoint when there is no enemy or nothing fits. The caller must have checked profile, as
// UpdateWaypoint does.
bool AIBehaviour::ResolveWaypoint() {
  const AIController::Record& enemy = PrimaryEnemy;
  if (!enemy) return false;
  const float max = profile->preferDistance.max;
  if (enemy->NearFrontBlocker()) {
    SetWaypoint(enemy->Position(), true);
  } else if (ResolveR1()) {
    SetWaypoint(GetClosestPOI(Backward, 3), true);
  } else if (BehindEnemyLines && enemy->IsPointBehind(Waypoint) && !self->NearBackBlocker()) {
    SetWaypoint(MeleeContactPoint, true);
  } else if (Controller() && Controller()->IsPlayerCamping()) {
    SetWaypoint(enemy->Position() + BackwardVec() * 2, false);
  } else if (!BehindEnemyLines && DistanceToEnemy > max && self->IsPointBehind(Waypoint)) {
    SetWaypoint(GetClosestPOI(Forward, 3), true);
  } else if (!IsLastManStanding && PrimaryAlly && DistanceToAlly > max) {
    SetWaypoint(PrimaryAlly->Position(), true);
  } else {
    return false;  // the state stays NeedingResolve
  }
  return true;
}

// Guards the moves below: they use profile and PrimaryEnemy directly and rely on the checks made
// here. A tank in NeedingResolve gets only the resolving attempt in this call, even when that
// finds nothing.
void AIBehaviour::UpdateWaypoint() {
  if (!profile) return;
  if (state == State::NeedingResolve) {
    ResolveWaypoint();
    return;
  }
  if (state != State::RequestingNewWaypoint || !PrimaryEnemy) return;
  switch (CurrentBehaviour) {
    case AI::Behaviour::Defensive: WaypointDefensive(); break;
    case AI::Behaviour::Leader: WaypointLeader(); break;
    case AI::Behaviour::Follower: WaypointFollower(); break;
    case AI::Behaviour::Aggressive:
    case AI::Behaviour::Casual: WaypointAggressive(); break;
  }
}

// Keeps the enemy within the preferred distances. With 5 to 15 and the melee point not behind, a
// tank at 3 with room at its back retreats, at 20 it closes in, and at 10 it stops if it can hit
// or else edges forward.
void AIBehaviour::WaypointDefensive() {
  const float min = profile->preferDistance.min, max = profile->preferDistance.max, D = DistanceToEnemy;
  if (self->IsPointBehind(MeleeContactPoint)) SetWaypoint(MeleeContactPoint + BackwardVec() * min, false);
  else if (D < min && !self->NearBackBlocker()) SetWaypoint(GetClosestPOI(Backward, min), false);
  else if ((D < min && PrimaryEnemy->NearFrontBlocker()) || D > max) SetWaypoint(GetClosestPOI(Forward, 3), false);
  else if (CanHitEnemy) Stop();
  else if (D < min) SetWaypoint(GetClosestPOI(Backward, 3), false);
  else SetWaypoint(GetClosestPOI(Forward, 3), false);
}

// Staying with the ally outranks the fight: the distance rules apply only when no ally trails by
// more than the preferred minimum.
void AIBehaviour::WaypointLeader() {
  const float min = profile->preferDistance.min, max = profile->preferDistance.max, D = DistanceToEnemy;
  const float range = DamageRange();
  if (PrimaryAlly && self->IsPointBehind(PrimaryAlly->Position()) && DistanceToAlly > min) {
    // With the enemy beyond the maximum the leader can afford to wait for the ally; otherwise it
    // falls back.
    if (D > max) Stop();
    else SetWaypoint(GetClosestPOI(Backward, 3), false);
  } else if (PrimaryEnemy->IsPointBehind(Waypoint) || BehindEnemyLines) {
    SetWaypoint(PrimaryEnemy->Position() + BackwardVec() * min, false);
  } else if (D < min) {
    SetWaypoint(GetClosestPOI(Backward, 3), false);
  } else if (D > max) {
    SetWaypoint(GetClosestPOI(Backward, -D), false);
  } else if (!IsCloseRangeWeapon() && boosterType != BoosterGameplayType::CircleSaw) {
    if (WeaponType() == BulletType::Missile) {
      // A missile tank holds from twice its damage range inward, without asking for a predicted
      // hit: with a range of 10 it advances at 25 and stops at 20.
      if (D > 2 * range) SetWaypoint(GetClosestPOI(Forward, 5), false);
      else Stop();
    } else if (CanHitEnemy) {
      Stop();
    } else if (self->IsStationary) {
      // Standing for a whole period without a shot means short steps are not helping, so the tank
      // heads for the melee point instead of the next point ahead.
      SetWaypoint(MeleeContactPoint, false);
    } else {
      SetWaypoint(GetClosestPOI(Forward, 3), false);
    }
  } else if (D <= range && (D == range || CanHitEnemy)) {
    // Close-range weapons and CircleSaw tanks end up here. Inside the range they need a predicted
    // hit to hold; exactly at the range they hold without one.
    Stop();
  } else {
    SetWaypoint(MeleeContactPoint + BackwardVec() * min, false);
  }
}

// Unlike the other behaviours, these moves are not exclusive: a later SetWaypoint replaces an
// earlier one. Only an ally beyond the maximum distance ends the choice early.
void AIBehaviour::WaypointFollower() {
  const float min = profile->preferDistance.min, max = profile->preferDistance.max;
  if (!PrimaryAlly) return;
  if (!WaypointSet()) SetWaypoint(PrimaryAlly->Position(), false);
  if (DistanceToAlly > max) {
    SetWaypoint(PrimaryAlly->Position(), false);
    return;
  }
  if (!CanHitEnemy) SetWaypoint(GetClosestPOI(Forward, 3), false);
  // Placed after the forward move so that it wins when both apply: a follower that has passed the
  // enemy, or would, returns to its ally's side.
  if (PrimaryEnemy->IsPointBehind(Waypoint) || BehindEnemyLines)
    SetWaypoint(PrimaryAlly->Position() + BackwardVec() * min, false);
  if (WaypointSet()) return;
  SetWaypoint(GetClosestPOI(Forward, 3), false);
}

// Chooses by equipment first and distance second. The CircleSaw test precedes the weapon tests, so
// a tank with that booster closes in whatever its gun.
void AIBehaviour::WaypointAggressive() {
  const float min = profile->preferDistance.min, max = profile->preferDistance.max, D = DistanceToEnemy;
  const float range = DamageRange();
  // With both tanks near a blocker there is little room left to manoeuvre, so the tank holds;
  // missile tanks go on to their own distance rules.
  if (PrimaryEnemy->NearBlocker() && self->NearBlocker() && WeaponType() != BulletType::Missile) {
    Stop();
  } else if (boosterType == BoosterGameplayType::CircleSaw) {
    // Drives one unit deeper than the contact distance: with a contact distance of 4 it keeps
    // closing until the enemy is 3 away.
    if (D > MeleeContactDistance - 1) SetWaypoint(MeleeContactPoint, false);
    else Stop();
  } else if (IsCloseRangeWeapon()) {
    if (D < MeleeContactDistance || D > range) SetWaypoint(MeleeContactPoint + BackwardVec() * 2, false);
    else if (CanHitEnemy || D == range) Stop();
    else SetWaypoint(MeleeContactPoint, false);
  } else if (WeaponType() == BulletType::Missile) {
    // With a minimum of 5 and a damage range of 10, the tank advances beyond 20, backs off below 5
    // and holds in between.
    if (D > 2 * range) SetWaypoint(GetClosestPOI(Forward, 5), false);
    else if (D < min) SetWaypoint(GetClosestPOI(Backward, 3), false);
    else Stop();
  } else if (D > max && !self->NearBackBlocker()) {
    SetWaypoint(GetClosestPOI(Forward, 5), false);
  } else if (CanHitEnemy) {
    Stop();
  } else {
    // No shot from here, so it shifts two units and is judged again at the next request: away from
    // the enemy below the minimum distance, toward it otherwise.
    SetWaypoint(Position() + (D < min ? BackwardVec() : ForwardVec()) * 2, false);
  }
}
