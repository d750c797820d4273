#include "Game/Chat/Mod1Sub5Ctrl.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kCardNoneText = 21461;
constexpr int32_t kCardFirstTitleText = 20947;
} // namespace

void Mod1Sub5Ctrl::Init() { Profile = NewRecord<PlayerBrief>(); }

void Mod1Sub5Ctrl::SetProfile(const PlayerBrief& brief) { Profile = brief; }

void Mod1Sub5Ctrl::SetProfileFromChat(int32_t mode, const PlayerBrief& brief)
{
    if (mode != 1)
        return;
    ProfileId = static_cast<int32_t>(ChatCtrl::Instance()->PartnerId);
    Profile = brief;
}

void Mod1Sub5Ctrl::SetPickTarget(const PickTarget& target) { Pick = target; }

void Mod1Sub5Ctrl::RequestPickedProfile(int32_t kind, const Ref<Object>& object)
{
    if (kind != 2 || !object)
        return;
    RequestProfile(GetChatServices().PickedPlayerId(object));
}

void Mod1Sub5Ctrl::RequestProfile(uint32_t playerId)
{
    if (playerId == 0 || playerId == PlayerData::Instance()->GetPlayerId())
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(kPurpose);
    PacketIO::WriteSByte(1);
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(1, 5, true);
}

Ref<String> Mod1Sub5Ctrl::GetTitleText(uint8_t code)
{
    return GameText::GetText(code != 0 ? kCardFirstTitleText + code : kCardNoneText);
}

Ref<String> Mod1Sub5Ctrl::GetGroupNameText(const Ref<String>& name)
{
    const Ref<String> stripped = GameText::StripPadding(name);
    return String::IsNullOrEmpty(stripped) ? GameText::GetText(kCardNoneText) : stripped;
}

Ref<String> Mod1Sub5Ctrl::GetStepText(uint32_t step)
{
    const Ref<String> name = GameUtil::GetStepName(step);
    return String::IsNullOrEmpty(name) ? GameText::GetText(kCardNoneText) : name;
}

GAME_DEFINE_CLASS(Mod1Sub5Ctrl) {}
} // namespace Game
