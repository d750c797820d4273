// The Game Center tests log through the script log and reach the native side through internal
// calls, so both are registered before any test runs.
#include "Classes/GameCenter/GameCenterGlue.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Threads/CurrentThread.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    RecordMainThread();
    System::RuntimeInitialize("GameCenterTests");
    ZorvoEngine::RegisterDebugInternalCalls();
    ZorvoEngine::SocialPlatforms::RegisterGameCenterInternalCalls();
    return RUN_ALL_TESTS();
}
