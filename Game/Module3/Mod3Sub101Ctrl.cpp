#include "Game/Module3/Mod3Sub101Ctrl.h"

#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"

#include <utility>

namespace Game
{
namespace
{
constexpr int32_t kTierGoodsKind = 26;
} // namespace

Hook<std::vector<GoodsRow>(int32_t, int32_t)>& Mod3Sub101Ctrl::GoodsSource()
{
    static Hook<std::vector<GoodsRow>(int32_t, int32_t)> source{"Mod3Sub101Ctrl", "GoodsSource"};
    return source;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kGoodsSourceMade = (Mod3Sub101Ctrl::GoodsSource(), true);

void Mod3Sub101Ctrl::Init()
{
    if (const auto& source = GoodsSource())
        tierGoods = source(kTierGoodsKind, 0);
}

void Mod3Sub101Ctrl::RequestData(Callback callback)
{
    if (tierNeeds)
    {
        Answer(callback);
        return;
    }
    if (callback)
        pendingCallbacks.push_back(std::move(callback));
    if (requested)
        return;
    requested = true;
    NetManager::SendRequest(3, 101, true);
    // Without a connection nothing went out: a later call asks again.
    if (!NetManager::IsConnected())
        requested = false;
}

bool Mod3Sub101Ctrl::TestFlag(int32_t n) const { return n >= 1 && n <= 16 && (flagWord >> (n - 1) & 1u) != 0; }

GoodsRow Mod3Sub101Ctrl::GetTierGoodsRow(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= tierGoods.size())
        return NewRecord<GoodsRow>();
    return tierGoods[static_cast<size_t>(index)];
}

uint32_t Mod3Sub101Ctrl::GetNeed(int32_t tier) const
{
    if (!tierNeeds || tier < 0 || static_cast<size_t>(tier) >= tierNeeds->size())
        return kUnreachable;
    return (*tierNeeds)[static_cast<size_t>(tier)].points;
}

void Mod3Sub101Ctrl::Answer(const Callback& callback) const
{
    if (!callback)
        return;
    const PlayerData* player = PlayerData::Instance();
    const uint8_t tier = player->GetTier();
    callback(tier, player->GetTierPoints(), tier < kTopTier ? GetNeed(tier) : kUnreachable, GetNeed(kTopTier - 1));
}

void Mod3Sub101Ctrl::OnTierNeedsReply(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<TierNeed> needs;
    for (uint8_t i = 0; i < count && payload.Remaining() >= 5; ++i)
    {
        TierNeed need;
        need.value = PacketIO::ReadByte(payload);
        need.points = PacketIO::ReadUInt32(payload);
        needs.push_back(need);
    }
    tierNeeds = std::move(needs);
    // Callbacks queued while these run wait for nothing more: the data is there.
    const std::vector<Callback> waiting = std::exchange(pendingCallbacks, {});
    for (const Callback& callback : waiting)
        Answer(callback);
}

void Mod3Sub101Ctrl::OnFlagsReply(PacketBuffer& payload) { flagWord = PacketIO::ReadUInt16(payload); }

GAME_DEFINE_CLASS(Mod3Sub101Ctrl) {}
void Mod3Sub101Ctrl::Reset()
{
    requested = false;
    pendingCallbacks.clear();
    flagWord = 0;
    tierNeeds.reset();
    // The goods are the tables', not the account's: the next account is offered them too, rather
    // than rows with nothing to buy after a second login.
    tierGoods.clear();
    Init();
}

[[maybe_unused]] static const bool gMod3Sub101CtrlReset = (ReplySink::AddSeamReset(&Mod3Sub101Ctrl::Release),
                                                           AccountResets::Register("Mod3Sub101Ctrl",
                                                                                   [] { Mod3Sub101Ctrl::Instance()->Reset(); }),
                                                           true);
} // namespace Game
