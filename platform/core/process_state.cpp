#include "platform/core/process_state.h"

namespace sm {
namespace {

struct Entry {
  const char* name;
  void (*reset)();
};

// A function-local static: resets are added from other files' static initialisers, whose order is unspecified.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool AddProcessStateReset(const char* name, void (*reset)()) {
  Entries().push_back({name, reset});
  return true;
}

void ResetProcessState() {
  for (const Entry& e : Entries()) e.reset();
}

std::vector<std::string> ProcessStateNames() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.emplace_back(e.name);
  return names;
}

}  // namespace sm
