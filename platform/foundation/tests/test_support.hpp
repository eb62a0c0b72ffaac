#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace foundation::testing {

// A folder that exists for one test.
using TempDir = runtime::testing::TempDir;

using MainLoop = MainQueueLoop;

}  // namespace foundation::testing
