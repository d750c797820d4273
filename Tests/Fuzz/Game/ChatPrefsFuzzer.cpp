// The preference texts of the chat: the block list, the mail store and the friend profile texts.
// The first byte picks the text (its value modulo 3), the rest is the text. A text that reads back
// is written again and that writing reads back to itself; the mail store also goes through its
// load: whatever was stored, what the load leaves stored reads back, and an unreadable text is
// kept under the store's backup key.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Fuzz/Game/FuzzChatPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using namespace Game;

void Expect(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "ChatPrefsFuzzer: %s\n", what);
    std::abort();
}

// Reads the text; when it reads, its writing must read back to the same writing.
template<class T, class Read, class Write>
bool Settles(const std::string& text, Read read, Write write)
{
    T first{};
    if (!read(text, first))
        return false;
    const std::string written = write(first);
    T second{};
    Expect(read(written, second), "a written text does not read back");
    Expect(write(second) == written, "a written text reads back to another");
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static MemorySettingsStore* prefs = [] {
        BehaviourTest::StartEngine();
        return FuzzChatPlayer::UseMemoryPreferences();
    }();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3)
    {
        case 0:
            Settles<ChatBlockList>(text, ChatCtrl::BlockListFromJson, ChatCtrl::BlockListToJson);
            break;
        case 1:
        {
            ReleaseChatControllers();
            prefs->values.clear();
            prefs->values[Win104Ctrl::kStoreKey] = text;
            // The store hands its texts over as strings: bytes that are not UTF-8 reach the load replaced,
            // so the load is judged on the text as the store gives it.
            const std::string given =
                ZorvoEngine::PlayerPrefs::GetString(System::String::New(Win104Ctrl::kStoreKey), System::String::Empty())->ToUtf8();
            const bool readable = Settles<MailStore>(given, Win104Ctrl::StoreFromJson, Win104Ctrl::StoreToJson);
            Win104Ctrl::Instance()->LoadStore();
            MailStore stored;
            Expect(Win104Ctrl::StoreFromJson(prefs->values[Win104Ctrl::kStoreKey], stored), "the loaded store is not kept readable");
            Expect(readable || given.empty() || prefs->values[Win104Ctrl::kStoreBackupKey] == given, "an unreadable store is not kept");
            ReleaseChatControllers();
            break;
        }
        default:
            Settles<FriendProfileTexts>(text, Win105Ctrl::ProfileTextsFromJson, Win105Ctrl::ProfileTextsToJson);
            break;
    }
    return 0;
}
