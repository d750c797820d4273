#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"

// Puts the memory manager in service on the main thread before any test runs, as the player's
// start-up does.
namespace
{
class MemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override { GetMemoryManager().ThreadInitialize(0); }
};

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);
}

// Out-of-memory tests ask the system for impossible sizes; under AddressSanitizer that must answer
// null instead of stopping the program.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
