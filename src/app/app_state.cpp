#include "app/app_state.h"

namespace ekranix::app {

int QuitRequested = 0;

}  // namespace ekranix::app
