// The border posts of window 36's activity (entry 36): five posts, the first "posts/open" of them
// open (the count kept as the player's number posts.open, told as counter 136 of five); each open
// post offers three stages (the rules' "posts/offers", a set of three per post, the next set once a
// stage is collected) and runs at most one of them with a role. The posts (15,3 action 2, answered
// 15,26 kind 2), a stage started (action 1: u8 post, u8 stage, u8 role; 15,26 kind 1 with its end),
// a finished stage collected (15,4 with the post: the stage's reward group by its grade, table 47's
// low half for kind 0 and high half for the others, into the bag and purses), and the rivals (action
// 3, 15,26 kind 3): the rules' rivals (the sample's players, by name) and the state's other players whose post
// runs a stage, each with the post, its stage's grade and name, and until when. A new player's posts
// are the rules' "posts/start" (a post on a stage with a role, ending so many minutes after the
// player was made). A locked post is opened for a price (3,31 of action 135), an idle post's stages renewed for
// one (action 133), and a rival raided for one (action 134: counted in keyed counter 40, the activity's
// points, to its limit; a raided rival leaves the list). Each answer ends with (15,3) or (15,4) 1 and the entry.
//
// Refusals: 2 not now (a locked post, a post that runs a stage or has none finished, a role on
// another post or marked at work elsewhere), 3 not a request of these (a post, stage or role that is none, a payload cut short
// or too long), 4 the bag cannot take the reward; nothing changed.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PostRules
{
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS posts(player INTEGER NOT NULL, slot INTEGER NOT NULL, stage INTEGER NOT NULL,
  role INTEGER NOT NULL, ends REAL NOT NULL, offer INTEGER NOT NULL, PRIMARY KEY(player, slot));
CREATE TABLE IF NOT EXISTS post_raids(player INTEGER NOT NULL, rival INTEGER NOT NULL, slot INTEGER NOT NULL,
  until REAL NOT NULL, PRIMARY KEY(player, rival, slot, until));
)";
constexpr uint16_t kEntry = 36;
constexpr int kPosts = 5;
constexpr int kStages = 3;
constexpr uint8_t kOpenCounter = 136;
constexpr uint8_t kRerollAction = 133;
constexpr uint8_t kRaidAction = 134;
constexpr uint8_t kOpenAction = 135;
constexpr uint8_t kCollectList = 3; // (3,100) reason: the gains' list ("Items received")
// The keyed counter of the raids made on rivals (the rules start it with its limit).
constexpr int kRaidCounter = 40;
constexpr const char* kOpenKey = "posts.open";
constexpr const char* kMadeKey = "posts.made";
constexpr uint8_t kStart = 1;
constexpr uint8_t kList = 2;
constexpr uint8_t kRivals = 3;
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotNow = 2;
constexpr uint8_t kBadRequest = 3;
constexpr uint8_t kNoRoom = 4;
constexpr uint8_t kRewardTable = 47;
// A role's mark while it works on a post (the role record's flag; 0 free, others at work elsewhere).
constexpr uint8_t kOnPost = 4;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kHoursPerDay = 24.0;

struct Stage
{
    uint8_t grade = 0, kind = 0, nameRow = 0, minutes = 0, sideRow = 0;
};
struct Post
{
    int stage = 0; // the running stage, 1-3; 0 none
    int role = 0;
    double ends = 0;
    int offer = 0;
};

// The rules' offer sets: each three stages of [grade, kind, name row, minutes, side row].
std::vector<std::vector<Stage>> Offers(const GameContent& content)
{
    std::vector<std::vector<Stage>> sets;
    const Json& rule = content.Rule("posts/offers");
    if (!rule.is_array())
        return sets;
    for (const Json& set : rule)
    {
        if (!set.is_array() || set.size() != kStages)
            continue;
        std::vector<Stage> stages;
        for (const Json& s : set)
        {
            if (!s.is_array() || s.size() != 5)
                break;
            uint8_t v[5];
            for (size_t i = 0; i < 5; ++i)
                v[i] = s[i].is_number_integer() ? static_cast<uint8_t>(std::clamp<int64_t>(s[i].get<int64_t>(), 0, 255)) : 0;
            stages.push_back({v[0], v[1], v[2], v[3], v[4]});
        }
        if (stages.size() == kStages)
            sets.push_back(stages);
    }
    return sets;
}

std::vector<Stage> OfferOf(const GameContent& content, int offer)
{
    const auto sets = Offers(content);
    if (sets.empty())
        return std::vector<Stage>(kStages);
    return sets[static_cast<size_t>(offer) % sets.size()];
}

int OpenPosts(Request& r)
{
    const int64_t rule = RuleIn(r.Content(), "posts/open", 3, 0, kPosts);
    return static_cast<int>(std::clamp<int64_t>(GetNumber(r, kOpenKey).value_or(rule), 0, kPosts));
}

std::optional<Post> LoadPost(Request& r, int64_t player, int slot)
{
    Query q = r.State().Prepare("SELECT stage, role, ends, offer FROM posts WHERE player = ? AND slot = ?");
    q.Bind(1, player).Bind(2, int64_t{slot});
    if (!q.Step())
        return std::nullopt;
    return Post{static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1)), q.Real(2), static_cast<int>(q.Int(3))};
}

// A post of the player: as kept, or idle on its own offer set when nothing was kept of it yet.
Post PostOf(Request& r, int slot) { return LoadPost(r, r.Player(), slot).value_or(Post{0, 0, 0, slot}); }

void SavePost(Request& r, int slot, const Post& p)
{
    Query q = r.State().Prepare("INSERT OR REPLACE INTO posts(player, slot, stage, role, ends, offer) VALUES (?, ?, ?, ?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, int64_t{slot}).Bind(3, int64_t{p.stage}).Bind(4, int64_t{p.role});
    q.Bind(5, p.ends).Bind(6, int64_t{p.offer});
    q.Run();
}

// A post's record: u8 stage, 3 x (u8 grade, kind, name row, minutes, side row), u16 role, f64 end.
void WritePost(Request& r, ByteWriter& w, int slot)
{
    if (slot >= OpenPosts(r))
    {
        w.Raw(Bytes(1 + kStages * 5 + 2 + 8, 0));
        return;
    }
    const Post p = PostOf(r, slot);
    w.U8(static_cast<uint8_t>(p.stage));
    for (const Stage& s : OfferOf(r.Content(), p.offer))
        w.U8(s.grade).U8(s.kind).U8(s.nameRow).U8(s.minutes).U8(s.sideRow);
    w.U16(static_cast<uint16_t>(p.stage ? p.role : 0)).F64(p.stage ? p.ends : 0.0);
}

bool Answer(Request& r, uint8_t sub, uint8_t code)
{
    if (code == kDone)
        r.Send(15, sub, ByteWriter().U8(kDone).U16(kEntry));
    else
        r.Refuse(15, sub, ByteWriter().U8(code).U16(kEntry));
    return true;
}

// The five posts' records (15,26 kind 2), which window 36 shows as they come.
void SendPosts(Request& r)
{
    ByteWriter w;
    w.U8(2);
    for (int slot = 0; slot < kPosts; ++slot)
        WritePost(r, w, slot);
    r.Send(15, 26, w);
}

bool TellPosts(Request& r)
{
    SendPosts(r);
    return Answer(r, 3, kDone);
}

// Action 1: u8 post (1-5), u8 stage (1-3), u8 role.
bool Start(Request& r)
{
    const int slot = r.In().U8() - 1;
    const int stage = r.In().U8();
    const int role = r.In().U8();
    if (!r.In().End() || slot < 0 || slot >= kPosts || stage < 1 || stage > kStages || !Role(r, role))
    {
        r.Note("a post's start that is not one: post " + std::to_string(slot + 1) + ", stage " + std::to_string(stage) +
               ", role " + std::to_string(role));
        return Answer(r, 3, kBadRequest);
    }
    Post p = PostOf(r, slot);
    if (slot >= OpenPosts(r) || p.stage != 0)
    {
        r.Note("post " + std::to_string(slot + 1) + " is locked or runs a stage");
        return Answer(r, 3, kNotNow);
    }
    for (int other = 0; other < kPosts; ++other)
    {
        const Post o = PostOf(r, other);
        if (o.stage != 0 && o.role == role)
        {
            r.Note("role " + std::to_string(role) + " is on post " + std::to_string(other + 1) + " already");
            return Answer(r, 3, kNotNow);
        }
    }
    std::optional<RoleRecord> record = Role(r, role);
    if (record->flag != 0)
    {
        r.Note("role " + std::to_string(role) + " is at work (mark " + std::to_string(record->flag) + ")");
        return Answer(r, 3, kNotNow);
    }
    // The role is at work on the post: the game marks its own record so on the update below, and the
    // state keeps the mark for the next login.
    record->flag = kOnPost;
    SetRole(r, role, *record, false);
    const Stage s = OfferOf(r.Content(), p.offer)[static_cast<size_t>(stage - 1)];
    p.stage = stage;
    p.role = role;
    p.ends = r.Now() + s.minutes / kMinutesPerDay;
    SavePost(r, slot, p);
    r.Send(15, 26, ByteWriter().U8(1).U8(static_cast<uint8_t>(slot + 1)).U8(static_cast<uint8_t>(stage)).U16(static_cast<uint16_t>(role)).F64(p.ends));
    return Answer(r, 3, kDone);
}

// A rival of the player's posts: a player whose post runs a stage, which the player may raid until
// the stage ends.
struct Rival
{
    int64_t player = 0;
    int slot = 1; // 1-5
    Stage stage;
    double until = 0;
};

bool Raided(Request& r, const Rival& rival)
{
    Query q = r.State().Prepare("SELECT 1 FROM post_raids WHERE player = ? AND rival = ? AND slot = ? AND until = ?");
    q.Bind(1, r.Player()).Bind(2, rival.player).Bind(3, int64_t{rival.slot}).Bind(4, rival.until);
    return q.Step();
}

// The rules' rivals (the sample's players, by name) and the state's other players whose post runs a
// stage, until it ends; a stage the player raided already is not one any more (unless asked for).
std::vector<Rival> Rivals(Request& r, bool raidedToo = false)
{
    std::vector<Rival> rivals;
    const Json& outside = r.Content().Rule("posts/rivals");
    const double made = GetDate(r, kMadeKey).value_or(r.Now());
    if (outside.is_array())
        for (const Json& entry : outside)
        {
            // A rival of the rules is a sample player by its name (or a player by its id).
            Rival rival;
            rival.player = entry.contains("name") ? PlayerNamed(r, entry.value("name", std::string())) : GameContent::Int(entry, "id");
            if (rival.player <= 0 || rival.player > 0xFFFFFFFFll || rival.player == r.Player())
                continue;
            rival.slot = static_cast<int>(std::clamp<int64_t>(GameContent::Int(entry, "post", 1), 1, kPosts));
            rival.stage.grade = static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(entry, "grade", 1), 0, 255));
            rival.stage.nameRow = static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(entry, "nameRow", 1), 0, 255));
            rival.until = made + GameContent::Int(entry, "hours", 24) / kHoursPerDay;
            rivals.push_back(rival);
        }
    Query q = r.State().Prepare("SELECT player, slot, stage, ends, offer FROM posts WHERE player != ? AND stage > 0 AND ends > ? "
                                "ORDER BY ends, player, slot");
    q.Bind(1, r.Player()).Bind(2, r.Now());
    while (q.Step() && rivals.size() < 0xFFFF)
    {
        const int stage = static_cast<int>(q.Int(2));
        if (stage < 1 || stage > kStages)
            continue;
        rivals.push_back({q.Int(0), static_cast<int>(q.Int(1)) + 1, OfferOf(r.Content(), static_cast<int>(q.Int(4)))[static_cast<size_t>(stage - 1)],
                          q.Real(3)});
    }
    if (!raidedToo)
        std::erase_if(rivals, [&](const Rival& rival) { return Raided(r, rival); });
    return rivals;
}

// The rivals (15,26 kind 3): each u32 player, u8 post, u8 grade, u8 name row, f64 until.
bool TellRivals(Request& r)
{
    const std::vector<Rival> rivals = Rivals(r);
    ByteWriter w;
    w.U8(3).U16(static_cast<uint16_t>(rivals.size()));
    for (const Rival& rival : rivals)
        w.U32(static_cast<uint32_t>(rival.player)).U8(static_cast<uint8_t>(rival.slot)).U8(rival.stage.grade).U8(rival.stage.nameRow).F64(rival.until);
    r.Send(15, 26, w);
    return Answer(r, 3, kDone);
}

// (15,3): u16 entry 36, u8 action, then by action.
bool OnAction(Request& r)
{
    if (r.In().U16() != kEntry)
        return false;
    const uint8_t action = r.In().U8();
    if (action == kStart)
        return Start(r);
    if ((action == kList || action == kRivals) && r.In().End())
        return action == kList ? TellPosts(r) : TellRivals(r);
    r.Note("a post's action that is not one: " + std::to_string(action));
    return Answer(r, 3, kBadRequest);
}

// (15,4): u16 entry 36, u8 post: its finished stage's reward.
bool OnCollect(Request& r)
{
    if (r.In().U16() != kEntry)
        return false;
    const int slot = r.In().U8() - 1;
    if (!r.In().End() || slot < 0 || slot >= kPosts)
        return Answer(r, 4, kBadRequest);
    Post p = PostOf(r, slot);
    if (slot >= OpenPosts(r) || p.stage < 1 || p.stage > kStages || p.ends > r.Now())
    {
        r.Note("post " + std::to_string(slot + 1) + " has no finished stage to collect");
        return Answer(r, 4, kNotNow);
    }
    const Stage s = OfferOf(r.Content(), p.offer)[static_cast<size_t>(p.stage - 1)];
    const Json* rows = nullptr;
    const auto& table = r.Content().Rows("SimpleRow" + std::to_string(kRewardTable));
    const size_t row = s.grade == 0 ? 0 : s.grade - 1;
    if (row < table.size())
        rows = &table[row];
    const int64_t groups = rows ? GameContent::Int(*rows, "c") : 0;
    const int64_t group = s.kind == 0 ? groups & 0xFFFF : (groups >> 16) & 0xFFFF;
    const Rewards rewards = RewardGroup(r.Content(), group);
    if (!Give(r, rewards))
    {
        r.Note("post " + std::to_string(slot + 1) + "'s reward does not fit");
        return Answer(r, 4, kNoRoom);
    }
    // The gains' list, as every claim's: what the bag and the purses received.
    if (!rewards.empty())
        TellRewards(r, kCollectList, rewards);
    // The role is free again (the game clears its own mark as it asks).
    if (std::optional<RoleRecord> record = Role(r, p.role); record && record->flag == kOnPost)
    {
        record->flag = 0;
        SetRole(r, p.role, *record, false);
    }
    p.stage = 0;
    p.role = 0;
    p.ends = 0;
    p.offer += 1;
    SavePost(r, slot, p);
    Tally(r, Tallies::kRaids);
    // The window showing the posts shows the post idle on its next stages at once.
    SendPosts(r);
    return Answer(r, 4, kDone);
}

// Action 135 opens the next locked post for the rules' "posts/openPrice" ({"kind": K, "price": P}),
// the open count told beside it (counter 136).
bool OpenOffer(Request& r, PricedOffer& offer)
{
    const Json& price = r.Content().Rule("posts/openPrice");
    if (!price.is_object())
        return false;
    offer.costKind = static_cast<uint8_t>(RuleIn(r.Content(), "posts/openPrice/kind", Kind::kGold, 1, 255));
    offer.price = static_cast<uint32_t>(RuleIn(r.Content(), "posts/openPrice/price", 0, 0, kMaxAmount));
    offer.counter2[0] = kOpenCounter;
    offer.counter2[1] = static_cast<uint8_t>(OpenPosts(r));
    offer.counter2[2] = kPosts;
    return true;
}

uint8_t UseOpen(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const int open = OpenPosts(r);
    if (open >= kPosts)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetNumber(r, kOpenKey, open + 1);
    TellCounter(r, kOpenCounter, Counter{open + 1, kPosts});
    return PricedResult::kDone;
}

// Action 134, a raid on a rival: u32 player, u8 post, as the rivals' list names them. It is paid as
// the rules price it and counted in the keyed counter 40 (the raids made, which are the activity's
// points), up to its limit; a rival raided is off the list.
uint8_t UseRaid(Request& r, const PricedOffer& offer)
{
    const int64_t player = r.In().U32();
    const int slot = r.In().U8();
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const std::vector<Rival> rivals = Rivals(r, true);
    const auto rival = std::find_if(rivals.begin(), rivals.end(), [&](const Rival& c) { return c.player == player && c.slot == slot; });
    if (rival == rivals.end())
    {
        r.Note("player " + std::to_string(player) + "'s post " + std::to_string(slot) + " is not a rival to raid");
        return PricedResult::kBadRequest;
    }
    if (Raided(r, *rival))
    {
        r.Note("that rival was raided already");
        return PricedResult::kDoneAlready;
    }
    Counter raids;
    if (!KeptCounter(r, kRaidCounter, raids))
        return PricedResult::kNotModelled;
    if (rival->until <= r.Now() || raids.value >= raids.limit)
    {
        r.Note(rival->until <= r.Now() ? "the rival's stage has ended" : "no raids are left");
        return PricedResult::kNotNow;
    }
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    Query q = r.State().Prepare("INSERT OR REPLACE INTO post_raids(player, rival, slot, until) VALUES (?, ?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, rival->player).Bind(3, int64_t{rival->slot}).Bind(4, rival->until);
    q.Run();
    ++raids.value;
    SetCounter(r, kRaidCounter, raids);
    return PricedResult::kDone;
}

// Action 133, new stages for an idle post: u8 post (1-5). The posts' records follow, as the window
// shows them.
uint8_t UseReroll(Request& r, const PricedOffer& offer)
{
    const int slot = r.In().U8() - 1;
    if (!r.In().End() || slot < 0 || slot >= kPosts)
        return PricedResult::kBadRequest;
    Post p = PostOf(r, slot);
    if (slot >= OpenPosts(r) || p.stage != 0)
    {
        r.Note("post " + std::to_string(slot + 1) + " is locked or runs a stage");
        return PricedResult::kNotNow;
    }
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    p.offer += 1;
    SavePost(r, slot, p);
    SendPosts(r);
    return PricedResult::kDone;
}

// The rules' start: posts on a stage with a role, ending so many minutes from now. Each is held as a
// start by play holds it: a free role (none at work elsewhere, on no other post), marked at work on
// the post; a start that names a role at work already is left out.
void NewPlayer(Request& r)
{
    SetDate(r, kMadeKey, r.Now());
    const Json& start = r.Content().Rule("posts/start");
    if (!start.is_array())
        return;
    for (const Json& s : start)
    {
        const int64_t slot = GameContent::Int(s, "post", 0) - 1;
        const int64_t stage = GameContent::Int(s, "stage", 0);
        const int64_t role = GameContent::Int(s, "role", 0);
        if (slot < 0 || slot >= kPosts || stage < 1 || stage > kStages || role < 0 || role > 255)
            continue;
        std::optional<RoleRecord> record = Role(r, static_cast<int>(role));
        if (!record || record->flag != 0 || PostOf(r, static_cast<int>(slot)).stage != 0)
            continue;
        record->flag = kOnPost;
        SetRole(r, static_cast<int>(role), *record, false);
        SavePost(r, static_cast<int>(slot), Post{static_cast<int>(stage), static_cast<int>(role),
                                                 r.Now() + GameContent::Int(s, "minutes", 0) / kMinutesPerDay, static_cast<int>(slot)});
    }
}
} // namespace PostRules

void RegisterPosts(GameRules& rules)
{
    using namespace PostRules;
    rules.Schema(kSchema);
    rules.NewPlayer(NewPlayer);
    rules.On(15, 3, PlayerRequest(OnAction));
    rules.On(15, 4, PlayerRequest(OnCollect));
    rules.Priced(kRaidAction, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kRaidAction, o); },
                               [](Request& r, uint16_t, const PricedOffer& o) { return UseRaid(r, o); }});
    rules.Priced(kRerollAction, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kRerollAction, o); },
                                 [](Request& r, uint16_t, const PricedOffer& o) { return UseReroll(r, o); }});
    rules.Priced(kOpenAction, {[](Request& r, uint16_t, PricedOffer& o) { return OpenOffer(r, o); },
                               [](Request& r, uint16_t, const PricedOffer& o) { return UseOpen(r, o); }});
    rules.Counter(kOpenCounter, [](Request& r, uint8_t, uint8_t& value, uint8_t& limit) {
        value = static_cast<uint8_t>(OpenPosts(r));
        limit = kPosts;
        return true;
    });
}
} // namespace Tools::Game
