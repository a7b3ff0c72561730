#include "app/single_instance.h"

namespace ekranix::app {

namespace {

constexpr std::uint32_t kAccessDenied = 5;     // ERROR_ACCESS_DENIED
constexpr std::uint32_t kAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

}  // namespace

InstanceFound InstanceFromCreateResult(bool created, std::uint32_t error) {
  if (created) return error == kAlreadyExists ? InstanceFound::AnotherRuns : InstanceFound::First;
  // An object made by an elevated copy cannot be opened by a normal one: it exists.
  return error == kAccessDenied ? InstanceFound::AnotherRuns : InstanceFound::Unknown;
}

}  // namespace ekranix::app
