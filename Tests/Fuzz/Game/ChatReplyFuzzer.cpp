// The replies of modules 1, 7, 8 and 10 in any order and over any payload, against the chat, mail,
// friends and party controllers kept from one reply to the next. The input is a run of records:
// a module byte (its value modulo 4 picks 1, 7, 8 or 10), a sub byte (the reply it names, else the
// module's reply at its value modulo the module's count), a length byte and that many payload
// bytes. After each reply the controllers keep their shape: at most 10 messages a list and 40 in
// the combined list, 30 conversation slots, at most 4 recommended players, a party of at most
// three members and a list mode of one byte, and a read position inside the payload.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/Game/FuzzChatPlayer.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/MemorySettingsStore.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace
{
using namespace Game;

constexpr std::array<uint8_t, 4> kModules = {1, 7, 8, 10};

std::array<std::vector<uint8_t>, kModules.size()>& Subs()
{
    static std::array<std::vector<uint8_t>, kModules.size()> subs;
    return subs;
}

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("ChatReplyFuzzer", ok, what, value); }

void CheckShape()
{
    const ChatCtrl* chat = ChatCtrl::Instance();
    for (int32_t list = 0; list < ChatCtrl::kListCount; ++list)
        Expect(chat->ChannelLists[static_cast<size_t>(list)].size() <= static_cast<size_t>(ChatCtrl::kListCapacity), "list length",
               static_cast<int64_t>(chat->ChannelLists[static_cast<size_t>(list)].size()));
    Expect(chat->AllMessages.size() <= 4u * ChatCtrl::kListCapacity, "combined list", static_cast<int64_t>(chat->AllMessages.size()));
    Expect(chat->Conversations.size() == static_cast<size_t>(ChatCtrl::kConversationCount), "conversation slots",
           static_cast<int64_t>(chat->Conversations.size()));
    const Win105Ctrl* friends = Win105Ctrl::Instance();
    Expect(friends->Recommended.size() <= 4, "recommended players", static_cast<int64_t>(friends->Recommended.size()));
    const Mod7Ctrl* party = Mod7Ctrl::Instance();
    Expect(party->CountMembers() >= 0 && party->CountMembers() <= Mod7Ctrl::kSlots, "party members", party->CountMembers());
    // The mode is the kind byte of the last candidate list (1 parties, anything else players).
    Expect(party->ListMode >= 0 && party->ListMode <= 255, "list mode", party->ListMode);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemorySettingsStore* prefs = [] {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        for (size_t m = 0; m < kModules.size(); ++m)
            for (int sub = 0; sub < NetMessageQueue::kTableSize; ++sub)
                if (NetManager::Queue()->HandlerAt(kModules[m], sub))
                    Subs()[m].push_back(static_cast<uint8_t>(sub));
        SetGameUi(new FuzzGameUi());
        MemorySettingsStore* store = FuzzChatPlayer::UseMemoryPreferences();
        return store;
    }();

    // Fresh controllers, player and preferences for each input.
    FuzzChatPlayer::Fresh(*prefs);

    for (size_t at = 0; at + 3 <= size;)
    {
        const size_t module = data[at] % kModules.size();
        const std::vector<uint8_t>& subs = Subs()[module];
        uint8_t sub = data[at + 1];
        if (std::find(subs.begin(), subs.end(), sub) == subs.end())
            sub = subs[sub % subs.size()];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const NetMessage m = FuzzReplies::Handle(kModules[module], sub, data + at + 3, length);
        at += 3 + length;
        Expect(m.Payload.Pos >= 0 && m.Payload.Pos <= m.Payload.Length, "read position", m.Payload.Pos);
        CheckShape();
    }
    ReplySink::Take();
    return 0;
}
