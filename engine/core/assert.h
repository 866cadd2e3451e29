// TF_ASSERT: the check for programmer errors, written down with the error policy in
// engine/core/log.h. It stays on in every build this project makes (tests, sanitizer
// runs, the game itself); only a build configured with TREADFIRE_ASSERTS=OFF drops it.
// A failed check logs the condition with its file and line as an error and aborts: a
// broken invariant must stop the run where it broke, never limp on.
#pragma once

namespace engine {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine

#if defined(TREADFIRE_ASSERTS) && TREADFIRE_ASSERTS == 0
#define TF_ASSERT(condition, message) ((void)0)
#else
#define TF_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
