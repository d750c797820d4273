// The block list: the server's list copied from reply (8,54), kept in the preferences as JSON, the
// block and unblock requests (8,54) and the blocked players' summaries (1,5) of purpose 100.
#include "Game/Chat/ChatCtrl.h"

#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/StoredIds.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
constexpr const char* kChatBlockIdsMember = "Ids";
constexpr int8_t kChatBlockPurpose = 100;
// A request carries its count in one byte.
constexpr size_t kChatBlockIdsPerRequest = 255;

} // namespace

std::string ChatCtrl::BlockListToJson(const ChatBlockList& list)
{
    nlohmann::json j;
    j[kChatBlockIdsMember] = list.Ids;
    return j.dump();
}

bool ReadStoredIds(const nlohmann::json& array, std::vector<uint32_t>& ids)
{
    for (const nlohmann::json& id : array)
    {
        if (!id.is_number_unsigned() || id.get<uint64_t>() > UINT32_MAX)
            return false;
        ids.push_back(id.get<uint32_t>());
    }
    return true;
}

bool ChatCtrl::BlockListFromJson(const std::string& text, ChatBlockList& list)
{
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    const auto ids = j.find(kChatBlockIdsMember);
    if (ids == j.end() || !ids->is_array())
        return false;
    ChatBlockList read;
    if (!ReadStoredIds(*ids, read.Ids))
        return false;
    list = std::move(read);
    return true;
}

void ChatCtrl::LoadBlockList()
{
    const Ref<String> text = ZorvoEngine::PlayerPrefs::GetString(String::New(kBlockListKey), String::Empty());
    ChatBlockList list;
    if (String::IsNullOrEmpty(text) || !BlockListFromJson(text->ToUtf8(), list))
        list = ChatBlockList{};
    BlockList = std::move(list);
}

void ChatCtrl::SaveBlockList()
{
    ZorvoEngine::PlayerPrefs::SetString(String::New(kBlockListKey), String::New(BlockListToJson(BlockList)));
}

bool ChatCtrl::IsBlocked(uint32_t playerId) const
{
    return playerId != 0 && std::find(BlockList.Ids.begin(), BlockList.Ids.end(), playerId) != BlockList.Ids.end();
}

void ChatCtrl::SendBlockRequest(uint8_t kind, const std::vector<uint32_t>& ids)
{
    // The count travels in one byte: a longer list goes in several requests.
    size_t first = 0;
    do
    {
        const size_t count = std::min(kChatBlockIdsPerRequest, ids.size() - first);
        PacketIO::BeginRequest();
        PacketIO::WriteByte(static_cast<uint8_t>(count));
        PacketIO::WriteByte(kind);
        for (size_t i = 0; i < count; ++i)
            PacketIO::WriteUInt32(ids[first + i]);
        NetManager::SendRequest(8, 54, true);
        first += count;
    } while (first < ids.size());
}

void ChatCtrl::Unblock(uint32_t playerId)
{
    PendingBlockKind = 2;
    BlockTargetId = playerId;
    BlockRequestIds = {playerId};
    SendBlockRequest(2, BlockRequestIds);
}

void ChatCtrl::OnBlockListReply(uint8_t result, const std::vector<uint32_t>& ids)
{
    if (result == 1)
        TextArgs::NoticeText(220226);
    else if (result == 0)
    {
        BlockList.Ids.clear();
        for (uint32_t id : ids)
            if (id != 0)
                BlockList.Ids.push_back(id);
        if (PendingBlockKind == 2)
        {
            ApplyBlockChange(BlockTargetId, false);
            TextArgs::NoticeText(220069);
        }
        else if (PendingBlockKind == 1)
        {
            ApplyBlockChange(BlockTargetId, true);
            TextArgs::NoticeText(220068);
        }
        SaveBlockList();
        if (PlayerCardCalls* card = PlayerCardCalls::Find(); card != nullptr && card->IsActive())
            card->RefreshBlockLabel(Mod1Sub5Ctrl::Instance()->ProfileId);
    }
    PendingBlockKind = 0;
    RequestBlockedPlayers();
}

void ChatCtrl::ApplyBlockChange(uint32_t playerId, bool add)
{
    if (playerId == 0)
        return;
    auto it = std::find(BlockList.Ids.begin(), BlockList.Ids.end(), playerId);
    if (add)
    {
        if (it == BlockList.Ids.end())
            BlockList.Ids.insert(BlockList.Ids.begin(), playerId);
    }
    else if (it != BlockList.Ids.end())
        BlockList.Ids.erase(it);
}

void ChatCtrl::RequestBlockedPlayers()
{
    if (BlockList.Ids.empty())
    {
        if (ChatWindowCalls* window = ChatWindowCalls::Find())
            window->ShowBlockedEmptyHint();
        return;
    }
    // The count travels in one byte: a longer list is asked in several requests.
    for (size_t first = 0; first < BlockList.Ids.size(); first += kChatBlockIdsPerRequest)
    {
        const size_t count = std::min(kChatBlockIdsPerRequest, BlockList.Ids.size() - first);
        PacketIO::BeginRequest();
        PacketIO::WriteSByte(kChatBlockPurpose);
        PacketIO::WriteByte(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i)
            PacketIO::WriteUInt32(BlockList.Ids[first + i]);
        NetManager::SendRequest(1, 5, true);
    }
}

void ChatCtrl::OnBlockedPlayers(const std::vector<PlayerBrief>& briefs)
{
    BlockedPlayers = briefs;
    std::vector<PlayerBrief> sorted = briefs;
    std::sort(sorted.begin(), sorted.end(), [](const PlayerBrief& a, const PlayerBrief& b) { return a.Value46 > b.Value46; });
    BlockList.Ids.clear();
    for (const PlayerBrief& brief : sorted)
        BlockList.Ids.push_back(static_cast<uint32_t>(brief.PlayerId));
}

void ChatCtrl::RefreshBlockPanel()
{
    if (ChatWindowCalls* window = ChatWindowCalls::Find(); window != nullptr && window->IsActive())
        window->RefreshBlockedList();
}
} // namespace Game
