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

#ifdef SETTINGS_TEXT_SEEDS
// The seed writer: the texts the store itself saves, from none to more accounts and servers than it
// keeps, each read back by the store.
#include "Game/Player/PlayerData.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <fstream>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>("{}"), 2); // the sandbox
    MemorySettingsStore prefs;
    SetPlatformSettingsStore(&prefs);
    Game::SettingsStore* store = Game::SettingsStore::Instance();
    const char* const accounts[] = {"zhao", "guest#1", "qian@mail", "sun", "li"};
    for (int n = 0; n <= 5; ++n)
    {
        if (n > 0)
        {
            Game::PlayerData::Instance()->SetServerId(static_cast<uint16_t>(n * 3));
            store->RememberAccount(accounts[n - 1], "secret");
            store->SetOption(n * 7, true);
            store->SetShadowMode(n % 3);
        }
        store->Save();
        const std::string text = prefs.values[Game::SettingsStore::kPrefsKey];
        if (!System::New<Game::SettingsStore>()->LoadFromText(text))
        {
            std::fprintf(stderr, "the store does not read its own text: %s\n", text.c_str());
            return 1;
        }
        std::ofstream(folder + "/saved-" + std::to_string(n), std::ios::binary) << text;
    }
    SetPlatformSettingsStore(nullptr);
    return 0;
}
#endif
