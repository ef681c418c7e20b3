/*
 * Keeps one process-wide quit flag; Quit interrupts nothing, drivers poll it.
 */
#include "platform/app/application.h"

namespace sm {
namespace {
bool g_quit = false;
}  // namespace

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }

}  // namespace sm
