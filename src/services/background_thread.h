#pragma once
// Threads that run for the rest of the process: started once, never joined, ended with
// it. One Windows body and one POSIX body.
#include <cstddef>

namespace ekranix::runtime {

// Starts body(context) on a new thread whose stack reserves stack_reserve bytes (Windows:
// a reservation, of which only what is used gets committed). False when no thread could
// be started; body is then never called.
bool StartBackgroundThread(void (*body)(void* context), void* context, std::size_t stack_reserve);

}  // namespace ekranix::runtime
