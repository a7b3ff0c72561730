#include "app/app_state.h"

namespace ekranix::app {

std::intptr_t BoldFont = 0;
int QuitRequested = 0;

}  // namespace ekranix::app
