// The war drum's bout of window 110 (timed entry 19): the entry's feature row (Win79Row of group 19)
// holds the goal (values 0) and the bouts of a day (values 1), its time windows are the records of
// the time-window row keyed by the entry (hours and minutes, start and end, four bytes each), and its
// stage list (RewardTierRow of the row's value9) the scores and the supplies each wins. The entry
// (15,3) lets the player in inside a time window while the day's bouts are not used up; the score
// reported when the bout ends (15,4) wins the supplies of the highest stage it reached, which go into
// the bag as the rules' "bout/supplies" item (the result window names the count). A new game day
// gives the day's bouts back.

#include "Tools/TestGameServer/Game/EntryRows.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <algorithm>
#include <cmath>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace BoutRules
{
constexpr uint16_t kEntry = 19;
// (15,3) and (15,4): 1 done; 2 not now; 3 a request that is not one.
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotNow = 2;
constexpr uint8_t kBadRequest = 3;
constexpr uint8_t kRewardReason = 3;
constexpr const char* kUsed = "bout.used";
constexpr const char* kEntered = "bout.entered";

struct Stage
{
    int64_t score = 0;
    int64_t supplies = 0;
};

std::vector<Stage> StagesOf(const GameContent& content, const Json* row)
{
    std::vector<Stage> stages;
    if (const Json* list = row ? content.Row("RewardTierRow", GameContent::Int(*row, "value9")) : nullptr)
        if (list->contains("tiers") && (*list)["tiers"].is_array())
            for (const Json& tier : (*list)["tiers"])
                if (GameContent::Int(tier, "rewardGroupId") != 0)
                    stages.push_back({GameContent::Int(tier, "threshold"), GameContent::Int(tier, "rewardGroupId")});
    return stages;
}

// Whether the server's clock stands inside one of the entry's time windows (ends included).
bool InWindow(Request& r)
{
    const double day = r.Now() - std::floor(r.Now());
    const int64_t minute = static_cast<int64_t>(std::floor(day * 1440.0 + 1e-6));
    for (const Json& row : r.Content().Rows("TimeWindowRow"))
    {
        if ((GameContent::Int(row, "keyWord") >> 16) != kEntry || !row.contains("records") || !row["records"].is_array())
            continue;
        const Json& records = row["records"];
        for (size_t i = 0; i + 3 < records.size() && i < 12; i += 4)
        {
            const auto at = [&](size_t k) { return records[k].is_number_integer() ? records[k].get<int64_t>() : 0; };
            if (at(i) == 0 && at(i + 1) == 0 && at(i + 2) == 0 && at(i + 3) == 0)
                continue;
            if (minute >= at(i) * 60 + at(i + 1) && minute <= at(i + 2) * 60 + at(i + 3))
                return true;
        }
        return false;
    }
    return false;
}

// (15,3): i16 19: the bout's entry.
bool OnEnter(Request& r)
{
    if (r.In().U16() != kEntry)
        return false;
    const Json* row = EntryFeatureRow(r.Content(), kEntry);
    if (BadRequest(r, ByteWriter().U8(kBadRequest).U16(kEntry), !row))
        return true;
    // A bout entered and not reported yet (the player came back to the window) is the same bout.
    if (GetNumber(r, kEntered).value_or(0) == 0)
    {
        const int64_t used = GetNumber(r, kUsed).value_or(0);
        const char* why = nullptr;
        if (!InWindow(r))
            why = "outside its time windows";
        else if (used >= RowArrayAt(row, "values", 1))
            why = "the day's bouts are used";
        if (why)
            return BadRequest(r, ByteWriter().U8(kNotNow).U16(kEntry), true, std::string("the bout's entry is refused: ") + why);
        SetNumber(r, kUsed, used + 1);
        SetNumber(r, kEntered, 1);
    }
    r.Send(15, 3, ByteWriter().U8(kDone).U16(kEntry));
    return true;
}

// (15,4): i16 19, u8 score: the bout's end.
bool OnScore(Request& r)
{
    if (r.In().U16() != kEntry)
        return false;
    const uint8_t score = r.In().U8();
    const Json* row = EntryFeatureRow(r.Content(), kEntry);
    if (BadRequest(r, ByteWriter().U8(kBadRequest).U16(kEntry), !row))
        return true;
    if (GetNumber(r, kEntered).value_or(0) == 0)
        return BadRequest(r, ByteWriter().U8(kNotNow).U16(kEntry), true, "the bout's score is refused: no bout was entered");
    int64_t supplies = 0;
    for (const Stage& stage : StagesOf(r.Content(), row))
        if (score >= stage.score)
            supplies = std::max(supplies, stage.supplies);
    const int64_t item = r.Content().RuleInt("bout/supplies", 0);
    if (supplies > 0)
    {
        const Rewards rewards = {{static_cast<uint16_t>(item), static_cast<uint32_t>(supplies)}};
        TellRewards(r, kRewardReason, rewards);
        if (item <= 0 || item > 65535 || !Give(r, rewards))
            return BadRequest(r, ByteWriter().U8(kNotNow).U16(kEntry), true, "the bout's supplies do not fit the bag");
    }
    SetNumber(r, kEntered, 0);
    r.Send(15, 4, ByteWriter().U8(kDone).U16(kEntry).U8(static_cast<uint8_t>(std::min<int64_t>(supplies, 255))));
    return true;
}

void OnDayTurn(Request& r, bool, bool) { SetNumber(r, kUsed, 0); }
} // namespace BoutRules

void RegisterBout(GameRules& rules)
{
    using namespace BoutRules;
    rules.On(15, 3, PlayerRequest(OnEnter));
    rules.On(15, 4, PlayerRequest(OnScore));
    rules.OnDayTurn(OnDayTurn);
}
} // namespace Tools::Game
