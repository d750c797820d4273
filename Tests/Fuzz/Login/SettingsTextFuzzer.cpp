// The settings store's stored text, arbitrary JSON-like bytes: a text that is not a settings object
// is refused, any other is read with its limits (three accounts, two servers each, ten option
// bytes). Credentials go to a keychain under a temporary sandbox.

#include "Game/Login/SettingsStore.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/TestFolders.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        std::string patternText = TestFolderPattern("zorvo-settings-fuzz");
        char* pattern = patternText.data();
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        ios::SetApplicationHome(pattern);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    System::Ref<Game::SettingsStore> store = System::New<Game::SettingsStore>();
    try
    {
        if (store->LoadFromText(text))
        {
            if (store->GetAccounts()->Count() > Game::SettingsStore::kMaxAccounts)
                std::abort();
            for (const System::Ref<Game::AccountEntry>& e : *store->GetAccounts())
                if (e->ServerIds->Count() > Game::SettingsStore::kMaxRecentServers)
                    std::abort();
        }
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
