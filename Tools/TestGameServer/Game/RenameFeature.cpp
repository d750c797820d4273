// A new name for the player (priced action 81 of window 14, the rules' "priced/81"): the use carries
// the name as a counted text; a name of the role creation's rules that no other player of the state
// bears is paid for, kept and told (4,134), then the use's answer. Refused, nothing changed: 15 a
// name too long, 16 one that cannot be used, 14 one taken (the player's own name too), 7 short of
// the price.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace RenameRules
{
constexpr uint8_t kRenameAction = 81;
constexpr uint8_t kTaken = 14;
constexpr uint8_t kTooLong = 15;
constexpr uint8_t kCannotBeUsed = 16;

uint8_t UseRename(Request& r, const PricedOffer& offer)
{
    const std::string name = r.In().Text();
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (CountCharacters(name) > r.Content().RuleInt("names/most", 7))
        return kTooLong;
    if (!NameCanBeUsed(r, name))
        return kCannotBeUsed;
    Query taken = r.State().Prepare("SELECT 1 FROM players WHERE name_key = ?");
    taken.Bind(1, NameKey(name));
    if (taken.Step())
        return kTaken;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    Query q = r.State().Prepare("UPDATE players SET name = ?, name_key = ? WHERE id = ?");
    q.Bind(1, name).Bind(2, NameKey(name)).Bind(3, r.Player());
    q.Run();
    ByteWriter told;
    WriteText(told, name);
    r.Send(4, 134, told);
    return PricedResult::kDone;
}
} // namespace RenameRules

void RegisterRename(GameRules& rules)
{
    using namespace RenameRules;
    rules.Priced(kRenameAction, {[](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), kRenameAction, o); },
                                 [](Request& r, uint16_t, const PricedOffer& o) { return UseRename(r, o); }});
}
} // namespace Tools::Game
