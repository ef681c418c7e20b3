/*
 * Starts programs with posix_spawn and gathers their output and exit status. RunProgram sends both
 * streams to files in a temporary folder, waits, then reads them back. Child instead keeps a pipe
 * on stdout so that a test can follow the program while it runs: ReadLine takes lines from a
 * buffer refilled from the pipe, and Wait joins the lines already handed out with what is left. A
 * pid_ above zero means a child that has not been waited for, and Kill, Wait and the destructor
 * all depend on that.
 */
#include "tests/apps/softmerge/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& x : extra) {
    // The name keeps its '=', so "HOME=" does not also match "HOMEDIR=x". Every entry needs that
    // sign. An old value is removed first, and "HOME=" alone adds nothing back.
    std::string name = x.substr(0, x.find('=') + 1);
    std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
    if (x.size() > name.size()) env.push_back(x);
  }
  return env;
}

// The pointers refer into the strings of v, so v must stay alive and unchanged while they are
// used. The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& v) {
  std::vector<char*> p;
  for (auto& s : v) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Returns the child's pid, or -1 if it could not be started. The program is taken as a path, with
// no search of PATH; by convention it is also the first argument.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int outFd, int errFd) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = Environment(extraEnv);
  auto argp = Pointers(argv);
  auto envp = Pointers(env);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argp.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Finish(pid_t pid, ChildResult& r) {
  int status = 0;
  // A signal arriving in this process can interrupt the wait, so it is repeated until the child
  // has been collected.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
}

}  // namespace

ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  TempDir tmp;
  // Files, unlike a pipe, let the child write any amount while nobody is reading. They must be
  // read before tmp goes out of scope and deletes them.
  fs::path outFile = tmp.path() / "out", errFile = tmp.path() / "err";
  int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ChildResult r;
  pid_t pid = Spawn(program, args, env, out, err);
  close(out);
  close(err);
  if (pid < 0) {
    r.err = "could not start " + program;
    return r;
  }
  Finish(pid, r);
  r.out = ReadFile(outFile);
  r.err = ReadFile(errFile);
  return r;
}

Child::Child(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return;
  char tmpl[] = "/tmp/softmerge-e2e-err-XXXXXX";
  int err = mkstemp(tmpl);
  // mkstemp has replaced the X's in place, so the name is copied after the call.
  errFile_ = tmpl;
  pid_ = Spawn(program, args, {}, fds[1], err);
  // The parent must give up its write end, or reading would never see the end of the output after
  // the child exits.
  close(fds[1]);
  close(err);
  outFd_ = fds[0];
}

Child::~Child() {
  if (pid_ > 0) {
    // Wait sets pid_ to -1, so this applies to a child nobody waited for. It is killed and then
    // collected so that no zombie stays behind.
    kill(pid_, SIGKILL);
    ChildResult ignored;
    Finish(pid_, ignored);
  }
  if (outFd_ >= 0) close(outFd_);
  std::error_code ec;
  if (!errFile_.empty()) fs::remove(errFile_, ec);
}

bool Child::ReadLine(std::string& line, double timeoutSeconds) {
  // One deadline covers the whole call, however many reads a line takes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // A single read may bring several lines, so the buffer is searched before polling. Text
    // without a newline stays in it and shows up later in Wait's result.
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      consumed_ += buffer_.substr(0, nl + 1);
      buffer_.erase(0, nl + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || outFd_ < 0) return false;
    pollfd p{outFd_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = read(outFd_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, size_t(n));
  }
}

void Child::Kill(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

ChildResult Child::Wait() {
  ChildResult r;
  if (pid_ <= 0) return r;
  Finish(pid_, r);
  // The system may reuse the number once the child is collected; clearing it keeps Kill and the
  // destructor from signalling another process. A second Wait returns a default result.
  pid_ = -1;
  char buf[4096];
  ssize_t n;
  while (outFd_ >= 0 && (n = read(outFd_, buf, sizeof buf)) > 0) buffer_.append(buf, size_t(n));
  r.out = consumed_ + buffer_;
  r.err = ReadFile(errFile_);
  return r;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. If the folder cannot be made, path_ stays empty
  // and the destructor removes nothing.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/softmerge-e2e-XXXXXX";
  if (mkdtemp(tmpl.data())) path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry stands for the current folder. The first executable match wins.
    fs::path p = fs::path(dir.empty() ? "." : dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace e2e
