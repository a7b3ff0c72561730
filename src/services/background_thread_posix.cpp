// The POSIX body of StartBackgroundThread, for the host build.
#if !defined(_WIN32)
#include "services/background_thread.h"

#include <system_error>
#include <thread>

namespace ekranix::runtime {

bool StartBackgroundThread(void (*body)(void* context), void* context, std::size_t /*stack_reserve*/) {
  try {
    std::thread(body, context).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace ekranix::runtime

#endif
