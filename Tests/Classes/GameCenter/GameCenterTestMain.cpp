// The Game Center tests log through the script log, whose internal call must be registered.
#include "ScriptingAPI/Bindings/DebugBindings.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ZorvoEngine::RegisterDebugInternalCalls();
    return RUN_ALL_TESTS();
}
