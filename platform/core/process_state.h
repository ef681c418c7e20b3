#pragma once
/// Process-wide state outside any world (statics that a scene load or a new world does not reset), and one way to
/// return all of it to its start-up values, for test fixtures and for tools that run several sessions in a process.
///
/// Each owner declares its reset beside the definition of its state, so the reset is linked in whenever the state is:
///
///   [[maybe_unused]] const bool kReset = AddProcessStateReset("UIManager totals", [] { totalScore = 0; });
///
/// Main thread only.
#include <string>
#include <vector>

namespace sm {

/// Adds the reset of one piece of process-wide state, known by `name`; returns true (for a static initialiser).
bool AddProcessStateReset(const char* name, void (*reset)());

/// Runs every reset added so far, in the order they were added.
void ResetProcessState();

/// The names of the process-wide state whose resets are linked into this program, in the order added.
[[nodiscard]] std::vector<std::string> ProcessStateNames();

}  // namespace sm
