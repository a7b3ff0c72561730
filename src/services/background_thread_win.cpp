/*
 * Passes body and context to a new thread in a heap-allocated Start, freed by that thread, or by
 * the caller when creation fails.
 */
#include "services/background_thread.h"

#include <windows.h>

#include <new>

namespace ekranix::runtime {

namespace {

struct Start {
  void (*body)(void*);
  void* context;
};

DWORD WINAPI RunBody(void* parameter) {
  // Copied and freed before body runs, since body may not return until the process ends.
  const Start start = *static_cast<Start*>(parameter);
  delete static_cast<Start*>(parameter);
  start.body(start.context);
  return 0;
}

}  // namespace

bool StartBackgroundThread(void (*body)(void* context), void* context, std::size_t stack_reserve) {
  auto* start = new (std::nothrow) Start{body, context};
  if (!start) return false;
  const HANDLE thread = CreateThread(nullptr, stack_reserve, RunBody, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    delete start;
    return false;
  }
  // The thread keeps running without its handle.
  CloseHandle(thread);
  return true;
}

}  // namespace ekranix::runtime
