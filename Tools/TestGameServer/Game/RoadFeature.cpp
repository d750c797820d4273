// The generals' road (window 12's entry mode): a row of ten entries, the first ones done, the next
// current and the rest ahead. Each entry names the role of the rules' "generalsRoad/roles" at its
// index (0: none); a new player has "generalsRoad/done" entries done. A reward of the item
// "generalsRoad/stepItem" is a step along the road: the row is told again quietly (3,50 with its
// last byte set), then the step itself (3,100), whose notice brings the road's window up; the window
// then asks for the row (3,50), answered from the state.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <algorithm>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace RoadRules
{
constexpr int64_t kEntries = 10;
constexpr const char* kDone = "road.done";
// The reason of the step's reward list: a task's reward, which the chat's notices read.
constexpr uint8_t kStepReason = 4;

std::string TakenKey(int64_t entry) { return "road.taken." + std::to_string(entry); }

int64_t RoleAt(const GameContent& content, int64_t entry)
{
    const Json& roles = content.Rule("generalsRoad/roles");
    if (!roles.is_array() || entry < 0 || static_cast<size_t>(entry) >= roles.size() || !roles[entry].is_number_integer())
        return 0;
    const int64_t role = roles[entry].get<int64_t>();
    return role > 0 && role <= 0xFFFF ? role : 0;
}

int64_t Done(Request& r) { return std::clamp<int64_t>(GetNumber(r, kDone).value_or(0), 0, kEntries); }

// u8 done, u8 n, n x (u8 entry, u16 role, u8 reward taken), u8 quiet.
void TellRow(Request& r, bool quiet)
{
    ByteWriter entries;
    uint8_t n = 0;
    for (int64_t i = 0; i < kEntries; ++i)
    {
        const int64_t role = RoleAt(r.Content(), i);
        if (role == 0)
            continue;
        entries.U8(static_cast<uint8_t>(i)).U16(static_cast<uint16_t>(role)).U8(GetNumber(r, TakenKey(i)).value_or(0) != 0 ? 1 : 0);
        ++n;
    }
    ByteWriter w;
    w.U8(static_cast<uint8_t>(Done(r))).U8(n);
    w.Raw(entries.Data());
    w.U8(quiet ? 1 : 0);
    r.Send(3, 50, w);
}

// (3,50): empty.
bool OnRow(Request& r)
{
    if (r.Player() == 0)
        return false;
    if (!r.In().End())
    {
        r.Note("the generals' road's row asked for with a payload");
        return false;
    }
    TellRow(r, false);
    return true;
}

void NewPlayer(Request& r)
{
    SetNumber(r, kDone, std::clamp<int64_t>(r.Content().RuleInt("generalsRoad/done", 0), 0, kEntries));
}
} // namespace RoadRules

bool IsRoadStep(const GameContent& content, int64_t item)
{
    const int64_t step = content.RuleInt("generalsRoad/stepItem", 0);
    return step > 0 && item == step;
}

bool StepRoad(Request& r, int64_t steps)
{
    using namespace RoadRules;
    if (steps <= 0 || r.Player() == 0)
        return false;
    // A step past the road's end is taken and changes nothing.
    const int64_t done = Done(r);
    SetNumber(r, kDone, std::min(kEntries, done + steps));
    TellRow(r, true);
    TellRewards(r, kStepReason, {{static_cast<uint16_t>(r.Content().RuleInt("generalsRoad/stepItem", 0)),
                                  static_cast<uint32_t>(std::min<int64_t>(steps, kMaxAmount))}});
    return true;
}

void RegisterRoad(GameRules& rules)
{
    using namespace RoadRules;
    rules.On(3, 50, OnRow);
    rules.NewPlayer(NewPlayer);
}
} // namespace Tools::Game
