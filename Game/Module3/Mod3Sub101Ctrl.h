#pragma once
// The tier data of module 3: the points each tier needs (fetched once per run with (3,101) and
// handed with the player's tier and points to callers), the tier goods (the shop's goods of shop
// kind 26, one per tier from tier 1) and the 16-bit feature flag word of (4,131).

#include "Game/Foundation/Hook.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod3Sub101Ctrl final : public Singleton<Mod3Sub101Ctrl>
{
    ZORVO_CLASS(Mod3Sub101Ctrl, Singleton<Mod3Sub101Ctrl>)

public:
    static constexpr uint8_t kTopTier = 20;
    static constexpr uint32_t kUnreachable = 0xFFFFFFFFu;

    struct TierNeed
    {
        uint8_t value = 0;
        uint32_t points = 0;
    };
    // (tier, points, the points of the next tier, the points of the last step).
    using Callback = std::function<void(uint8_t tier, uint32_t points, uint32_t nextNeed, uint32_t topNeed)>;

    // The tier needs were asked for (cleared only when the request could not be sent).
    bool requested = false;
    // The callbacks of the requests made before the data arrived, in order; each hears the data once.
    std::vector<Callback> pendingCallbacks;
    uint16_t flagWord = 0;
    std::optional<std::vector<TierNeed>> tierNeeds;
    std::vector<GoodsRow> tierGoods;

    // The shop's goods of a shop kind and category (installed by the shop's controller; none: no
    // goods).
    static Hook<std::vector<GoodsRow>(int32_t shopKind, int32_t category)>& GoodsSource();

    void Init() override;
    // At once with the data, else queued and (3,101) sent once.
    void RequestData(Callback callback);
    // Bit n (1-16) of the flag word; false for any other n.
    bool TestFlag(int32_t n) const;
    const std::vector<GoodsRow>& GetTierGoods() const { return tierGoods; }
    GoodsRow GetTierGoodsRow(int32_t index) const;
    // (3,101): u8 n and n {u8, u32 points}; the queued callbacks hear the data. Alias: OnData.
    void OnTierNeedsReply(PacketBuffer& payload);
    void OnData(PacketBuffer& payload) { OnTierNeedsReply(payload); }
    // (4,131): the flag word. Alias: OnFlags.
    void OnFlagsReply(PacketBuffer& payload);
    void OnFlags(PacketBuffer& payload) { OnFlagsReply(payload); }
    // The points a tier needs; a tier the reply did not carry cannot be reached.
    uint32_t GetNeed(int32_t tier) const;
    // The per-account reset: nothing asked for or known, no callback kept.
    void Reset();

private:
    void Answer(const Callback& callback) const;
};
} // namespace Game
