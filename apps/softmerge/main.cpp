// softmerge: the game executable. Options: see options.cpp (--help). Exit status: 0 success, 1 runtime failure,
// 2 bad options, files or content.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "apps/softmerge/check_content.h"
#include "apps/softmerge/options.h"
#include "apps/softmerge/session.h"
#include "platform/content/content.h"

namespace fs = std::filesystem;

// The start time is taken before anything else and handed to the session. The modes that end early
// are tested in turn: help, content check, showcase list; only then is a session created.
int main(int argc, char** argv) {
  auto start = softmerge::Session::Clock::now();
  std::string error;
  auto options = softmerge::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "softmerge: %s\n", error.c_str());
    return softmerge::EXIT_BAD_INPUT;
  }
  if (options->help) {
    std::fputs(softmerge::UsageText(), stdout);
    return softmerge::EXIT_OK;
  }
  if (options->checkContent) {
    // The folder given to --check-content wins over --content: with "--content a --check-content
    // b", b is checked.
    std::filesystem::path dir = !options->contentDir.empty() ? std::filesystem::path(options->contentDir)
                                : !options->content.empty() ? std::filesystem::path(options->content)
                                                            : softmerge::DefaultContentDir();
    return softmerge::RunCheckContent(dir, std::cout);
  }
  // The name "list" is taken here, so it never reaches the session as a scene to open.
  if (options->showcase == "list") {
    fs::path dir = options->content.empty() ? softmerge::DefaultContentDir() : fs::path(options->content);
    for (const std::string& name : sm::content::ListShowcases(dir)) std::printf("%s\n", name.c_str());
    return softmerge::EXIT_OK;
  }
  int code = 0;
  // When there is no session, code becomes the exit status, so a failure has to replace the 0 it
  // starts with.
  auto session = softmerge::Session::Create(*options, start, code, error);
  if (!session) {
    std::fprintf(stderr, "softmerge: %s\n", error.c_str());
    return code;
  }
  return session->Run(stdout);
}
