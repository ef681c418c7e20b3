#pragma once
// Runs the game executable as a child process for the end-to-end tests: arguments in, exit status and output out.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct ChildResult {
  int exitCode = -1;  // the exit status, or -1 when killed by a signal
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string out;    // everything it wrote to stdout
  std::string err;    // and to stderr
};

/// Runs `program` with `args`, waits for it and collects its output. `env` entries ("NAME=value") are added to the
/// environment; entries "NAME=" with nothing after the sign remove NAME.
[[nodiscard]] ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env = {});

/// A running child whose stdout is read line by line (stderr goes to a file and is read at the end).
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// The next line of stdout without its newline; false at the end of the output or after `timeoutSeconds`.
  bool ReadLine(std::string& line, double timeoutSeconds);
  /// Sends `sig` to the child.
  void Kill(int sig);
  /// Waits for the end; the rest of stdout is appended to `out` of the result.
  ChildResult Wait();

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::string buffer_;
  std::filesystem::path errFile_;
  std::string consumed_;
};

/// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// The full path of `name` found on PATH, or empty.
[[nodiscard]] std::string FindOnPath(const std::string& name);

}  // namespace e2e
