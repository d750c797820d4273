// The script API tests share one managed runtime with every internal call registered.
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

#include <gtest/gtest.h>

namespace
{
class ScriptingAPIEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ZorvoEngine::RegisterAllInternalCalls();
        System::RuntimeInitialize("ScriptingAPITests");
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingAPIEnvironment());
} // namespace
