// The stage campaign (module 6), by the stage rows of campaign.json: a stage opens once the stage
// flag it names (flagId2) is set, a won battle sets its star flags (flagId, value16, value18), so that
// the next stage opens; its attempts of the day (value11, counted in step byte value10) are spent by
// won battles and sweeps and bought back for gold (6,7 and 6,8); a sweep (6,9) of a three-starred
// stage gives what its battles would; a chapter's chest (6,4) gives its reward group once every star
// of the chapter's stages is won. The map entry tells the step bytes and the stage flags (6,2).

#include "Tools/TestGameServer/Game/Campaign.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <zlib.h>

#include <algorithm>

namespace Tools::Game
{
namespace
{
constexpr const char* kCampaignSchema = R"(
CREATE TABLE IF NOT EXISTS campaign_attempts(player INTEGER NOT NULL, counter INTEGER NOT NULL, used INTEGER NOT NULL,
  day INTEGER NOT NULL, PRIMARY KEY(player, counter));
CREATE TABLE IF NOT EXISTS campaign_resets(player INTEGER NOT NULL, stage INTEGER NOT NULL, bought INTEGER NOT NULL,
  day INTEGER NOT NULL, PRIMARY KEY(player, stage));
CREATE TABLE IF NOT EXISTS campaign_clears(stage INTEGER NOT NULL, player INTEGER NOT NULL, at REAL NOT NULL,
  value INTEGER NOT NULL, PRIMARY KEY(stage, player));
)";
// The game's step bytes and second flag set: 512 bytes each.
constexpr size_t kBlockBytes = 512;
// A sweep takes at most ten runs.
constexpr int kMostRuns = 10;
// Results: (6,4), (6,8) and (6,9) take 1; anything else the game logs.
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotNow = 2;
constexpr uint8_t kBadRequest = 3;

int64_t ResetPrice(Request& r) { return r.Content().RuleInt("campaign/resetPrice", 50); }
int64_t ResetLimit(Request& r) { return r.Content().RuleInt("campaign/resetsPerDay", 3); }

int64_t ResetsBought(Request& r, const Stage& stage)
{
    Query q = r.State().Prepare("SELECT bought, day FROM campaign_resets WHERE player = ? AND stage = ?");
    q.Bind(1, r.Player()).Bind(2, stage.id);
    return q.Step() && q.Int(1) == r.Today() ? q.Int(0) : 0;
}

// The step bytes and stage flags, inflated by the game as one block of 1024 bytes.
void TellStageBlocks(Request& r)
{
    Bytes blocks(2 * kBlockBytes, 0);
    Query q = r.State().Prepare("SELECT counter, used, day FROM campaign_attempts WHERE player = ?");
    q.Bind(1, r.Player());
    while (q.Step())
        if (q.Int(0) >= 1 && q.Int(0) <= int64_t{kBlockBytes} && q.Int(2) == r.Today())
            blocks[size_t(q.Int(0) - 1)] = static_cast<uint8_t>(std::clamp<int64_t>(q.Int(1), 0, 15));
    for (int flag : Flags(r, 2))
        if (flag >= 1 && flag <= int(8 * kBlockBytes))
            blocks[kBlockBytes + size_t(flag - 1) / 8] |= static_cast<uint8_t>(1u << ((flag - 1) % 8));
    uLongf size = compressBound(static_cast<uLong>(blocks.size()));
    Bytes packed(size);
    if (compress2(packed.data(), &size, blocks.data(), static_cast<uLong>(blocks.size()), Z_BEST_COMPRESSION) != Z_OK)
        return;
    packed.resize(size);
    r.Send(6, 2, ByteWriter().U8(1).U16(static_cast<uint16_t>(packed.size())).Raw(packed));
}

// ---- Requests ----

// (6,4): u32 chapter (part x 100 + chapter), u8 difficulty.
bool OnChest(Request& r)
{
    // A player the game mode did not log in (a scenario's role) is the fallback's.
    const uint32_t chapter = r.In().U32();
    const uint8_t difficulty = r.In().U8();
    const Json* values = r.Content().Row("StageValueRow", chapter);
    if (BadRequest(r, ByteWriter().U8(kBadRequest), !values || difficulty < 1 || difficulty > 3))
        return true;
    const auto at = [&](const char* list) {
        const Json& v = (*values)[list];
        return v.is_array() && v.size() >= difficulty && v[difficulty - 1].is_number_integer() ? v[difficulty - 1].get<int64_t>() : 0;
    };
    const int64_t group = at("valuesA");
    const int64_t chestFlag = at("valuesB");
    // Every star of the chapter's stages of that difficulty.
    int stages = 0;
    bool all = true;
    for (const Json& row : r.Content().Rows("StageRow"))
    {
        const int64_t key = GameContent::Int(row, "id");
        if (key / 1000 != chapter || key % 10 != difficulty)
            continue;
        ++stages;
        if (const auto stage = FindStage(r.Content(), key); !stage || StarsOf(r, *stage) < 3)
            all = false;
    }
    if (stages == 0 || !all || group == 0 || chestFlag == 0 || HasFlag(r, int(chestFlag)))
        return BadRequest(r, ByteWriter().U8(kNotNow), true, "the chest of chapter " + std::to_string(chapter) + " cannot be claimed now");
    const Rewards rewards = RewardGroup(r.Content(), group);
    TellRewards(r, 3, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kNotNow), true, "the chest's rewards do not fit the bag");
    SetFlag(r, int(chestFlag), true);
    r.Send(6, 4, ByteWriter().U8(kDone));
    return true;
}

// (6,6): u32 stage: the first players to clear it (three at most), each with its lord's role.
bool OnClearRecords(Request& r)
{
    const uint32_t id = r.In().U32();
    const auto stage = FindStage(r.Content(), id);
    if (BadRequest(r, ByteWriter().U8(kBadRequest), !stage))
        return true;
    struct Clear
    {
        std::string name;
        RoleRecord lord;
        int64_t value;
    };
    std::vector<Clear> clears;
    Query q = r.State().Prepare("SELECT c.player, p.name, c.value FROM campaign_clears c JOIN players p ON p.id = c.player "
                                "WHERE c.stage = ? ORDER BY c.at, c.player LIMIT 3");
    q.Bind(1, stage->id);
    while (q.Step())
    {
        Clear c{q.Text(1), RoleRecord{}, q.Int(2)};
        Query lord = r.State().Prepare("SELECT record FROM roles WHERE player = ? AND idx = 0");
        lord.Bind(1, q.Int(0));
        if (lord.Step())
            RoleRecord::FromWire(lord.Blob(0), c.lord);
        clears.push_back(c);
    }
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(clears.size()));
    for (const Clear& c : clears)
    {
        WriteFixedText(w, c.name, 16);
        w.U8(1).U16(c.lord.roleId).U16(c.lord.level).U16(0);
        w.U32(static_cast<uint32_t>(c.value));
    }
    r.Send(6, 6, w);
    return true;
}

// The attempts of a stage (6,7 and 6,8) or of window 48's activity (19,8 and 19,9) bought back.
using FindAttempts = std::optional<Stage> (*)(const GameContent&, int64_t);

// (6,7) and (19,8): u32 id: the price of its attempts bought back (kind 1, gold), the purchases of the
// day and their limit.
template<uint8_t Main, uint8_t Sub, FindAttempts Find>
bool OnResetOffer(Request& r)
{
    const uint32_t id = r.In().U32();
    const auto stage = Find(r.Content(), id);
    if (BadRequest(r, ByteWriter().U8(0), !stage || stage->dailyLimit == 0))
        return true;
    r.Send(Main, Sub, ByteWriter()
                          .U8(Kind::kGold)
                          .U32(static_cast<uint32_t>(ResetPrice(r)))
                          .U8(static_cast<uint8_t>(std::min<int64_t>(ResetsBought(r, *stage), 255)))
                          .U8(static_cast<uint8_t>(std::min<int64_t>(ResetLimit(r), 255))));
    return true;
}

// (6,8) and (19,9): u32 id: its attempts of the day bought back.
template<uint8_t Main, uint8_t Sub, FindAttempts Find>
bool OnResetBuy(Request& r)
{
    const uint32_t id = r.In().U32();
    const auto stage = Find(r.Content(), id);
    if (BadRequest(r, ByteWriter().U8(kBadRequest), !stage || stage->dailyLimit == 0))
        return true;
    const int64_t bought = ResetsBought(r, *stage);
    if (bought >= ResetLimit(r) || AttemptsUsed(r, *stage) == 0)
        return BadRequest(r, ByteWriter().U8(kNotNow), true, "the attempts of " + std::to_string(id) + " cannot be bought back now");
    if (!Spend(r, Kind::kGold, ResetPrice(r)))
        return BadRequest(r, ByteWriter().U8(kNotNow), true, "too little gold to buy the attempts back");
    Query q = r.State().Prepare("INSERT INTO campaign_resets(player, stage, bought, day) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT(player, stage) DO UPDATE SET bought = excluded.bought, day = excluded.day");
    q.Bind(1, r.Player()).Bind(2, stage->id).Bind(3, bought + 1).Bind(4, r.Today());
    q.Run();
    ResetAttempts(r, *stage);
    r.Send(Main, Sub, ByteWriter().U8(kDone));
    return true;
}

// (6,9): u32 stage, u8 runs: a sweep of a three-starred stage; each run costs the stage's energy and
// one attempt and gives what a won battle gives.
bool OnSweep(Request& r)
{
    const uint32_t id = r.In().U32();
    const uint8_t runs = r.In().U8();
    const auto stage = FindStage(r.Content(), id);
    if (BadRequest(r, ByteWriter().U8(kBadRequest), !stage || runs < 1 || runs > kMostRuns))
        return true;
    const char* why = nullptr;
    if (StarsOf(r, *stage) < 3)
        why = "the stage lacks a star";
    else if (AttemptsLeft(r, *stage) < runs)
        why = "too few attempts left today";
    else if (!Spend(r, Kind::kEnergy, stage->energy * runs))
        why = "too little energy";
    if (why)
        return BadRequest(r, ByteWriter().U8(kNotNow), true, std::string("a sweep of stage ") + std::to_string(id) + " is refused: " + why);
    GiveRunRewards(r, *stage, runs, 3);
    UseAttempts(r, *stage, runs);
    r.Send(6, 9, ByteWriter().U8(kDone));
    return true;
}
} // namespace

// ---- The rules both the campaign and the battles use ----

std::optional<Stage> FindStage(const GameContent& content, int64_t id)
{
    const Json* row = content.Row("StageRow", id);
    if (!row)
        return std::nullopt;
    Stage s;
    s.id = id;
    s.energy = GameContent::Int(*row, "value5");
    s.rewardGroup = GameContent::Int(*row, "value8");
    s.setup = GameContent::Int(*row, "value9", 1);
    s.counter = GameContent::Int(*row, "value10");
    s.dailyLimit = GameContent::Int(*row, "value11");
    s.prerequisite = GameContent::Int(*row, "flagId2");
    s.stars[0] = GameContent::Int(*row, "flagId");
    s.stars[1] = GameContent::Int(*row, "value16");
    s.stars[2] = GameContent::Int(*row, "value18");
    return s;
}

bool StageOpen(Request& r, const Stage& stage) { return stage.prerequisite == 0 || HasStageFlag(r, int(stage.prerequisite)); }

int StarsOf(Request& r, const Stage& stage)
{
    int n = 0;
    for (int64_t flag : stage.stars)
        n += flag != 0 && HasStageFlag(r, int(flag)) ? 1 : 0;
    return n;
}

int64_t AttemptsUsed(Request& r, const Stage& stage)
{
    if (stage.counter <= 0)
        return 0;
    Query q = r.State().Prepare("SELECT used, day FROM campaign_attempts WHERE player = ? AND counter = ?");
    q.Bind(1, r.Player()).Bind(2, stage.counter);
    return q.Step() && q.Int(1) == r.Today() ? q.Int(0) : 0;
}

int64_t AttemptsLeft(Request& r, const Stage& stage)
{
    if (stage.dailyLimit <= 0 || stage.counter <= 0)
        return 1 << 20;
    return std::max<int64_t>(0, stage.dailyLimit - AttemptsUsed(r, stage));
}

namespace
{
void StoreAttempts(Request& r, const Stage& stage, int64_t used)
{
    Query q = r.State().Prepare("INSERT INTO campaign_attempts(player, counter, used, day) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT(player, counter) DO UPDATE SET used = excluded.used, day = excluded.day");
    q.Bind(1, r.Player()).Bind(2, stage.counter).Bind(3, used).Bind(4, r.Today());
    q.Run();
    // The step byte's low half counts the day's attempts.
    r.Send(6, 3, ByteWriter().U16(static_cast<uint16_t>(stage.counter - 1)).U8(static_cast<uint8_t>(std::clamp<int64_t>(used, 0, 15))));
}
} // namespace

void UseAttempts(Request& r, const Stage& stage, int64_t n)
{
    if (stage.counter <= 0 || stage.counter > int64_t{kBlockBytes})
        return;
    StoreAttempts(r, stage, AttemptsUsed(r, stage) + n);
}

void ResetAttempts(Request& r, const Stage& stage)
{
    if (stage.counter <= 0 || stage.counter > int64_t{kBlockBytes})
        return;
    StoreAttempts(r, stage, 0);
}

namespace
{
// The clear records keep the first clear of each player, with its power as the game counts it.
void RecordClear(Request& r, const Stage& stage)
{
    const int64_t value = PlayerPower(r);
    Query q = r.State().Prepare("INSERT OR IGNORE INTO campaign_clears(stage, player, at, value) VALUES (?, ?, ?, ?)");
    q.Bind(1, stage.id).Bind(2, r.Player()).Bind(3, r.Now()).Bind(4, value);
    q.Run();
}
} // namespace

void WinStage(Request& r, const Stage& stage, bool thirdStar)
{
    for (int i = 0; i < 3; ++i)
    {
        const int64_t flag = stage.stars[i];
        if (flag == 0 || (i == 2 && !thirdStar) || HasStageFlag(r, int(flag)))
            continue;
        SetStageFlag(r, int(flag), true);
    }
    RecordClear(r, stage);
}

void GiveRunRewards(Request& r, const Stage& stage, int runs, uint8_t reason)
{
    Rewards all;
    for (const auto& [item, amount] : RewardGroup(r.Content(), stage.rewardGroup))
    {
        const uint64_t total = uint64_t{amount} * uint64_t(std::max(runs, 0));
        if (total > 0 && total <= uint64_t(kMaxAmount))
            all.emplace_back(item, static_cast<uint32_t>(total));
    }
    // What fits is given; a reward the bag has no room for is left out of the list as well.
    const size_t listAt = r.SentCount();
    Rewards given;
    for (const auto& reward : all)
        if (Give(r, {reward}))
            given.push_back(reward);
    const std::vector<Request::Out> pushes(r.Sent().begin() + static_cast<std::ptrdiff_t>(listAt), r.Sent().end());
    r.DropSentFrom(listAt);
    TellRewards(r, reason, given);
    for (const Request::Out& o : pushes)
        r.Send(o.frame[4], o.frame[5], Bytes(o.frame.begin() + 6, o.frame.end()), o.afterMs);
}

namespace
{
// A new player's stages cleared before the game mode saw it (the introduction's battle) are its clears.
void RecordFirstClears(Request& r)
{
    for (const Json& row : r.Content().Rows("StageRow"))
    {
        const auto stage = FindStage(r.Content(), GameContent::Int(row, "id"));
        if (!stage || stage->stars[0] == 0 || !HasStageFlag(r, int(stage->stars[0])))
            continue;
        RecordClear(r, *stage);
    }
}
} // namespace

void RegisterCampaign(GameRules& rules)
{
    rules.Schema(kCampaignSchema);
    rules.NewPlayer(RecordFirstClears);
    rules.EnterGame(TellStageBlocks);
    rules.On(6, 4, PlayerRequest(OnChest));
    rules.On(6, 6, PlayerRequest(OnClearRecords));
    rules.On(6, 7, PlayerRequest(OnResetOffer<6, 7, FindStage>));
    rules.On(6, 8, PlayerRequest(OnResetBuy<6, 8, FindStage>));
    rules.On(19, 8, PlayerRequest(OnResetOffer<19, 8, ActivityAttempts>));
    rules.On(19, 9, PlayerRequest(OnResetBuy<19, 9, ActivityAttempts>));
    rules.On(6, 9, PlayerRequest(OnSweep));
}
} // namespace Tools::Game
