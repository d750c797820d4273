// The login and account handlers over any payload: the first byte picks the handler.

#include "Game/Network/NetManager.h"
#include "Game/Network/Replies/HandlerTable.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/TestFolders.h"

#include <cstdlib>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size < 1)
        return 0;
    static bool ready = [] {
        // Login replies read and write the game's settings through the player preferences.
        ZorvoEngine::RegisterAllInternalCalls();
        NetManager::RegisterHandlers();
        // Accounts the handlers remember keep their credentials in a sandbox of the harness's own.
        std::string homeText = TestFolderPattern("zorvo-login-fuzz");
        char* home = homeText.data();
        if (mkdtemp(home) != nullptr)
            ios::SetApplicationHome(home);
        return true;
    }();
    (void)ready;
    static const uint8_t subs[] = {5, 8, 10, 19, 50, 51, 60, 68, 71, 72, 73, 78, 80, 86, 99, 100, 101};
    FuzzReplies::Handle<System::ManagedException>(1, subs[data[0] % sizeof(subs)], data + 1, size - 1);
    return 0;
}
