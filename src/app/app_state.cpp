/*
 * Holds the quit flag in one file-local object, which the event loop tests after handling each
 * event.
 */
#include "app/app_state.h"

namespace ekranix::app {

namespace {

struct AppState {
  bool quitRequested = false;
};
AppState state;

}  // namespace

void ClearQuitRequest() { state.quitRequested = false; }
void RequestQuit() { state.quitRequested = true; }
bool QuitIsRequested() { return state.quitRequested; }

}  // namespace ekranix::app
