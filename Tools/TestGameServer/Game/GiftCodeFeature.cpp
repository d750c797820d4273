// Gift codes (4,167): a code of the rules' "giftCodes" gives its rewards to a player once, and the
// state keeps that it was given, through a second login and a restart of the server. The answer's
// code is one the game words: 1 the gift given, 2 a code it does not know, 5 a gift the player had
// already, 8 a bag too full for it.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
namespace GiftRules
{
constexpr uint8_t kGiven = 1;
constexpr uint8_t kUnknown = 2;
constexpr uint8_t kHadAlready = 5;
constexpr uint8_t kBagFull = 8;
// The reward list's reason the game shows a gift under (its items received).
constexpr uint8_t kRewardReason = 3;

void Answer(Request& r, uint8_t code, const char* why)
{
    r.Note(std::string("the gift code is not given: ") + why);
    r.Refuse(4, 167, ByteWriter().U8(code));
}

bool OnCode(Request& r)
{
    PayloadReader& in = r.In();
    const std::string code = in.Text();
    const Json& codes = r.Content().Rule("giftCodes");
    if (!in.End() || code.empty() || !codes.is_object() || !codes.contains(code) || !codes[code].is_array())
    {
        Answer(r, kUnknown, "a code the rules do not list");
        return true;
    }
    const std::string key = "gift." + code;
    if (GetNumber(r, key))
    {
        Answer(r, kHadAlready, "the player had it already");
        return true;
    }
    Rewards rewards;
    for (const Json& entry : codes[code])
        if (entry.is_object())
            rewards.emplace_back(static_cast<uint16_t>(entry.value("item", 0)), static_cast<uint32_t>(entry.value("amount", 0)));
    if (rewards.empty() || !Give(r, rewards))
    {
        Answer(r, kBagFull, "its rewards do not fit");
        return true;
    }
    SetNumber(r, key, 1);
    TellRewards(r, kRewardReason, rewards);
    r.Send(4, 167, ByteWriter().U8(kGiven));
    return true;
}
} // namespace GiftRules

void RegisterGiftCodes(GameRules& rules) { rules.On(4, 167, PlayerRequest(GiftRules::OnCode)); }
} // namespace Tools::Game
