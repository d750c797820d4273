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

// Out-of-memory tests ask the system for impossible sizes.
#include "Tests/Support/AllocatorMayReturnNull.h"
