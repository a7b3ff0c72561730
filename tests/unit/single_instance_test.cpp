// Whether another copy runs, from what creating the session's named object told.
#include <gtest/gtest.h>

#include "app/single_instance.h"

using namespace ekranix::app;

namespace {

// The error code counts differently by whether creation succeeded: 183 (ERROR_ALREADY_EXISTS)
// comes with success, while 5 (ERROR_ACCESS_DENIED) means another copy just when creation was
// refused. So a 5 left over beside a success is still First, and a refusal with 8 or 0 gives
// Unknown.
TEST(SingleInstance, AnObjectThatExists_OrThatAnElevatedCopyMade_MeansAnotherCopyRuns) {
  const struct {
    const char* what;
    bool created;
    std::uint32_t error;
    InstanceFound found;
  } cases[] = {
      {"made here", true, 0, InstanceFound::First},
      {"opened: it existed", true, 183, InstanceFound::AnotherRuns},
      {"refused: an elevated copy made it", false, 5, InstanceFound::AnotherRuns},
      {"refused for another reason: no telling", false, 8, InstanceFound::Unknown},
      {"refused with no error", false, 0, InstanceFound::Unknown},
      {"made, with a stale access error", true, 5, InstanceFound::First},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InstanceFromCreateResult(c.created, c.error), c.found);
  }
}

}  // namespace
