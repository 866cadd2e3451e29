// Runs the routines of one engine. Each frame phase calls Resume(phase), which resumes
// every routine whose wait ended in that phase; routines started meanwhile wait for the
// next pass. Finished and stopped routines are dropped after each pass.
#pragma once

#include <memory>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

enum class FramePhase : int {
  FrameStart = 0, PhysicsStep = 1, Update = 2, FrameWaits = 3, LateUpdate = 4, Render = 5,
  EndOfFrame = 6, Cleanup = 7
};

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Owner may be null for engine-level routines.
  std::shared_ptr<RoutineState> Start(Routine routine, Component* owner);
  void Stop(RoutineState& state);
  void StopAll();

  // Resumes routines waiting on this phase: FrameWaits, EndOfFrame or PhysicsStep.
  void Resume(FramePhase phase);
  size_t Count() const { return routines_.size(); }

 private:
  bool Ready(const RoutineState& s, FramePhase phase) const;
  void Run(RoutineState& s);
  void Finish(RoutineState& s);
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool needsCompact_ = false;
};

}  // namespace engine
