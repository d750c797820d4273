#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"

// The memory manager in service on the main thread, as the player's start-up leaves it.
namespace
{
class MemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override { GetMemoryManager().ThreadInitialize(0); }
};

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);
}
