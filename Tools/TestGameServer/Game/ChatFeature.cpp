// Chat (8,1): a line the player sends comes back on the wire channel it was sent on (a World line on
// World, a Kingdom line on Kingdom), in its reply form: the sender's record from the state, the
// kind and the content. The combined channel's 0 answers on 1, as the game sends its plain lines; a
// group line needs a group. Private lines (wire channel 4) are the fallback scenario's, whose players
// answer them.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include "Game/Records/FeatureRecords.h"

namespace Tools::Game
{
namespace ChatRules
{
constexpr uint8_t kPrivate = 4;
constexpr uint8_t kGroup = 3;
constexpr uint8_t kMostChannel = 5;
// A refused line: channel 255 and a code the game tells in words (1: the line cannot be sent, 4:
// the channel cannot be used now).
constexpr uint8_t kRefused = 255;
constexpr uint8_t kCannotSend = 1;
constexpr uint8_t kNotNow = 4;

// Reads a counted text and gives its bytes as they came (count and units); false when it is cut.
bool TextBytes(PayloadReader& in, const Bytes& payload, size_t& at, Bytes& out)
{
    const size_t before = payload.size() - in.Left();
    in.Text();
    if (in.Bad())
        return false;
    const size_t after = payload.size() - in.Left();
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(before), payload.begin() + static_cast<std::ptrdiff_t>(after));
    at = after;
    return true;
}

bool OnLine(Request& r)
{
    const Bytes& payload = r.Frame().payload;
    PayloadReader& in = r.In();
    const uint8_t channel = in.U8();
    if (!in.Bad() && channel == kPrivate)
        return false;
    in.Text();
    const uint8_t kind = in.U8();
    Bytes content;
    size_t at = 0;
    bool ok = !in.Bad() && channel <= kMostChannel && kind >= 1 && kind <= 8 && TextBytes(in, payload, at, content);
    if (ok)
    {
        if (kind == 6)
        {
            // A role link names a slot; the reply carries the role's detail record.
            in.U8();
            const Bytes role(::Game::RoleSnapshot::PackedSize(), 0);
            content.insert(content.end(), role.begin(), role.end());
        }
        else if (kind == 8 && channel != 2)
            in.U8(); // a flag outside the kingdom channel is dropped
        else
        {
            content.insert(content.end(), payload.begin() + static_cast<std::ptrdiff_t>(at), payload.end());
            while (in.Left() > 0)
                in.U8();
        }
        ok = in.End();
    }
    if (!ok)
        return BadRequest(r, ByteWriter().U8(kRefused).U8(kCannotSend), true);
    if (channel == kGroup && !PlayerGroup(r, r.Player()))
        return BadRequest(r, ByteWriter().U8(kRefused).U8(kNotNow), true, "a group line of a player without a group");
    Tally(r, Tallies::kChatLines);
    ByteWriter w;
    w.U8(channel == 0 ? 1 : channel).Raw(PlayerBrief(r, r.Player(), true)).U8(kind).Raw(content);
    r.Send(8, 1, w);
    return true;
}
} // namespace ChatRules

void RegisterChat(GameRules& rules) { rules.On(8, 1, PlayerRequest(ChatRules::OnLine)); }
} // namespace Tools::Game
