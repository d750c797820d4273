// The account: quick start (1,80) issues one, a login (1,71) enters it (an account not known yet is
// made with the password given; a social login's by the social client's user id, its token the
// credential), role creation (1,72) makes its player with the name, gender and path chosen, the
// logout (1,9) lets the connection go, and the map entry's report (2,2) tells the player's state. A player entering the game gets its roles (4,1), formations (4,12), skill pages
// (4,35), the login reply (1,71) with the account record and flags, and the map entry (2,1).
// Passwords are kept as salted PBKDF2 digests, never as they were typed, and never logged; quick
// start draws each account a password of its own, and a run of wrong passwords pauses the account.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Tools::Game
{
namespace
{
// Login results (1,71): 1 in the game, 3 no role yet, 8 refused (the password), 19 turned down for
// now (the account's pause after wrong passwords).
constexpr uint8_t kLoginIn = 1;
constexpr uint8_t kLoginNoRole = 3;
constexpr uint8_t kLoginRefused = 8;
constexpr uint8_t kLoginLater = 19;
// Role creation results (1,72): 1 made, 6 the name is taken, 10 not now (no account, a role
// already), 11 a name that cannot be used.
constexpr uint8_t kCreateMade = 1;
constexpr uint8_t kCreateNameTaken = 6;
constexpr uint8_t kCreateNotNow = 10;
constexpr uint8_t kCreateBadName = 11;
constexpr int kPasswordRounds = 20000;
constexpr int64_t kFirstPlayerId = 10001;

Bytes Digest(const std::string& password, const Bytes& salt)
{
    Bytes out(32);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                      kPasswordRounds, EVP_sha256(), static_cast<int>(out.size()), out.data());
    return out;
}

bool MakeAccount(Request& r, const std::string& name, const std::string& password, int64_t& id)
{
    Bytes salt(16);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return false;
    Query q = r.State().Prepare("INSERT INTO accounts(name, salt, hash, made) VALUES (?, ?, ?, ?)");
    q.Bind(1, name).BindBlob(2, salt).BindBlob(3, Digest(password, salt)).Bind(4, r.Now());
    if (!q.Run())
        return false;
    id = r.State().LastInsertId();
    return true;
}

// The account of the name: its id (0 when the name is not known) and what its password is checked by.
struct KnownAccount
{
    int64_t id = 0;
    Bytes salt;
    Bytes hash;
};

KnownAccount FindAccount(Request& r, const std::string& name)
{
    KnownAccount known;
    Query q = r.State().Prepare("SELECT id, salt, hash FROM accounts WHERE name = ?");
    q.Bind(1, name);
    if (q.Step())
        known = {q.Int(0), q.Blob(1), q.Blob(2)};
    return known;
}

bool PasswordMatches(const KnownAccount& account, const std::string& password)
{
    const Bytes digest = Digest(password, account.salt);
    return account.hash.size() == digest.size() && CRYPTO_memcmp(account.hash.data(), digest.data(), digest.size()) == 0;
}

// Wrong passwords given for an account one after the other: from the third on, the account takes
// no login for a while, 5 seconds after the third and twice as long after each further one (at most
// ten minutes); the right password ends the run. Kept in the state, by the game's clock.
constexpr int64_t kFreeWrongPasswords = 2;
constexpr double kFirstPauseSeconds = 5;
constexpr double kLongestPauseSeconds = 600;

struct WrongRun
{
    int64_t count = 0;
    double until = 0; // the game day (and its fraction) before which no login is taken
};

WrongRun WrongRunOf(Request& r, int64_t account)
{
    Query q = r.State().Prepare("SELECT count, until FROM login_failures WHERE account = ?");
    q.Bind(1, account);
    return q.Step() ? WrongRun{q.Int(0), q.Real(1)} : WrongRun{};
}

// One more wrong password: the run as it now is.
WrongRun CountWrongPassword(Request& r, int64_t account)
{
    WrongRun run = WrongRunOf(r, account);
    ++run.count;
    if (run.count > kFreeWrongPasswords)
    {
        const int doublings = static_cast<int>(std::min<int64_t>(run.count - kFreeWrongPasswords - 1, 20));
        const double seconds = std::min(kLongestPauseSeconds, kFirstPauseSeconds * std::ldexp(1.0, doublings));
        run.until = r.Now() + seconds / 86400.0;
    }
    Query q = r.State().Prepare("INSERT OR REPLACE INTO login_failures(account, count, until) VALUES (?, ?, ?)");
    q.Bind(1, account).Bind(2, run.count).Bind(3, run.until);
    q.Run();
    return run;
}

void EndWrongRun(Request& r, int64_t account)
{
    Query q = r.State().Prepare("DELETE FROM login_failures WHERE account = ?");
    q.Bind(1, account);
    q.Run();
}

int64_t PlayerOfAccount(Request& r, int64_t account)
{
    Query q = r.State().Prepare("SELECT id FROM players WHERE account = ?");
    q.Bind(1, account);
    return q.Step() ? q.Int(0) : 0;
}

} // namespace

// The name as names are compared: letters of the Latin alphabet in one case.
std::string NameKey(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// A role's name: 1 to the rules' most characters (7), no blank and none of the characters the game
// refuses.
bool NameCanBeUsed(Request& r, const std::string& name)
{
    const int count = CountCharacters(name);
    if (count < 1 || count > r.Content().RuleInt("names/most", 7))
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == ' ' || std::string("<>[]%@#&\\/'\"").find(static_cast<char>(c)) != std::string::npos)
            return false;
    return true;
}

namespace
{
std::string QuickStartName(Request& r)
{
    const std::string pattern = r.Content().Rule("quickStart/account").is_string()
                                    ? r.Content().Rule("quickStart/account").get<std::string>()
                                    : std::string("guest{number}");
    for (;;)
    {
        const int64_t number = std::strtoll(
            r.State().Setting("next_quick_start", std::to_string(r.Content().RuleInt("quickStart/first", 1))).c_str(), nullptr, 10);
        r.State().SetSetting("next_quick_start", std::to_string(number + 1));
        char digits[32];
        std::snprintf(digits, sizeof(digits), "%05lld", static_cast<long long>(number));
        std::string name = pattern;
        const size_t at = name.find("{number}");
        if (at != std::string::npos)
            name.replace(at, 8, digits);
        else
            name += digits;
        Query q = r.State().Prepare("SELECT 1 FROM accounts WHERE name = ?");
        q.Bind(1, name);
        if (!q.Step())
            return name;
    }
}

// A quick start's password, the account's own: ten letters and digits drawn from OpenSSL's random
// source (about 49 bits), of the characters a person does not confuse. Empty when the source fails.
std::string QuickStartPassword()
{
    static constexpr char kCharacters[] = "abcdefghjkmnpqrstuvwxyz23456789";
    constexpr unsigned kCount = sizeof(kCharacters) - 1;
    constexpr unsigned kBelow = 256 / kCount * kCount; // bytes from here on would favour the first characters
    std::string password;
    while (password.size() < 10)
    {
        uint8_t random[16];
        if (RAND_bytes(random, static_cast<int>(sizeof(random))) != 1)
            return {};
        for (const uint8_t b : random)
            if (b < kBelow && password.size() < 10)
                password += kCharacters[b % kCount];
    }
    return password;
}

uint16_t U16Of(const Json& j, const char* key, uint16_t fallback = 0)
{
    return static_cast<uint16_t>(GameContent::Int(j, key, fallback));
}
} // namespace

RoleRecord RoleFromRules(const Json& j)
{
    RoleRecord role;
    role.roleId = U16Of(j, "roleId");
    role.flag = static_cast<uint8_t>(GameContent::Int(j, "flag"));
    role.rank = static_cast<uint8_t>(GameContent::Int(j, "rank"));
    role.level = U16Of(j, "level", 1);
    role.exp = static_cast<uint32_t>(GameContent::Int(j, "exp"));
    role.level2 = U16Of(j, "level2", 1);
    role.exp2 = static_cast<uint32_t>(GameContent::Int(j, "exp2"));
    if (j.contains("skills") && j["skills"].is_array())
        for (size_t i = 0; i < role.skills.size() && i < j["skills"].size(); ++i)
            if (j["skills"][i].is_array() && j["skills"][i].size() == 2)
                role.skills[i] = {static_cast<uint16_t>(j["skills"][i][0].get<int64_t>()),
                                  static_cast<uint16_t>(j["skills"][i][1].get<int64_t>())};
    GameContent::Ints(j, "points", role.points);
    GameContent::Ints(j, "base2", role.base2);
    role.step = static_cast<uint8_t>(GameContent::Int(j, "step", 1));
    return role;
}

ItemRecord ItemFromRules(const Json& j)
{
    ItemRecord item;
    item.itemId = U16Of(j, "item");
    item.quantity = static_cast<uint8_t>(GameContent::Int(j, "quantity", 1));
    item.markFlag = static_cast<uint8_t>(GameContent::Int(j, "mark"));
    GameContent::Ints(j, "mainValues", item.mainValues);
    item.holder = static_cast<uint8_t>(GameContent::Int(j, "holder", 255));
    item.bonus = static_cast<uint8_t>(GameContent::Int(j, "bonus"));
    return item;
}

// A formation as (4,12) carries it: the bag index of its item (-1: none), then six places of (role
// slot, grid place), 255 for an empty one.
Bytes FormationFromRules(const Json& j)
{
    ByteWriter w;
    w.I32(static_cast<int32_t>(GameContent::Int(j, "value", -1)));
    const Json places = j.contains("places") && j["places"].is_array() ? j["places"] : Json::array();
    for (size_t i = 0; i < 6; ++i)
    {
        if (i < places.size() && places[i].is_array() && places[i].size() == 2)
            w.U8(static_cast<uint8_t>(places[i][0].get<int64_t>())).U8(static_cast<uint8_t>(places[i][1].get<int64_t>()));
        else
            w.U8(255).U8(255);
    }
    return w;
}

namespace
{
// The new player's state of the core: the rules' "newPlayer".
void FillCore(Request& r)
{
    const Json& start = r.Content().Rule("newPlayer");
    if (start.contains("purses") && start["purses"].is_object())
        for (auto it = start["purses"].begin(); it != start["purses"].end(); ++it)
            if (it.value().is_number_integer())
                SetAmount(r, std::atoi(it.key().c_str()), it.value().get<int64_t>());
    if (start.contains("roles") && start["roles"].is_array())
        for (size_t i = 0; i < start["roles"].size(); ++i)
        {
            const Json& role = start["roles"][i];
            SetRole(r, static_cast<int>(GameContent::Int(role, "index", static_cast<int64_t>(i))), RoleFromRules(role), false);
        }
    if (start.contains("bag") && start["bag"].is_array())
        for (const Json& item : start["bag"])
            SetSlot(r, static_cast<int>(GameContent::Int(item, "slot")), ItemFromRules(item), false);
    if (start.contains("formations") && start["formations"].is_array())
        for (size_t i = 0; i < start["formations"].size(); ++i)
        {
            Query q = r.State().Prepare("INSERT OR REPLACE INTO formations(player, idx, record) VALUES (?, ?, ?)");
            q.Bind(1, r.Player()).Bind(2, static_cast<int64_t>(i)).BindBlob(3, FormationFromRules(start["formations"][i]));
            q.Run();
        }
    for (const char* set : {"flags", "stageFlags"})
        if (start.contains(set) && start[set].is_array())
            for (const Json& flag : start[set])
                if (flag.is_number_integer())
                    (std::string(set) == "flags" ? SetFlag : SetStageFlag)(r, static_cast<int>(flag.get<int64_t>()), true, false);
}

bool MakePlayer(Request& r, const std::string& name, int gender, int choice)
{
    const Json& start = r.Content().Rule("newPlayer");
    // The sample's other players hold ids of their own, past those of the players who log in.
    Query next = r.State().Prepare("SELECT max(id) FROM players WHERE id < ?");
    next.Bind(1, kFirstSamplePlayer);
    const int64_t id = next.Step() && !next.IsNull(0) ? next.Int(0) + 1 : kFirstPlayerId;
    Query q = r.State().Prepare("INSERT INTO players(id, account, name, name_key, gender, category, bag_capacity, profile) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, id).Bind(2, r.Who().account).Bind(3, name).Bind(4, NameKey(name)).Bind(5, int64_t{gender});
    // The path chosen (Valour, Wisdom, Virtue) is the player's category 1 to 3.
    q.Bind(6, int64_t{choice + 1}).Bind(7, GameContent::Int(start, "bagCapacity", 30));
    q.Bind(8, (start.contains("profile") ? start["profile"] : Json::object()).dump());
    if (!q.Run())
        return false;
    r.Who().player = id;
    FillCore(r);
    // The lord is made as the gender and path chosen (the rules' "lords", by gender then path).
    const Json& lords = r.Content().Rule("newPlayer/lords");
    if (auto lord = Role(r, 0); lord && lords.is_array() && size_t(gender) < lords.size() && lords[size_t(gender)].is_array() &&
                                size_t(choice) < lords[size_t(gender)].size() && lords[size_t(gender)][size_t(choice)].is_number_integer())
    {
        lord->roleId = static_cast<uint16_t>(lords[size_t(gender)][size_t(choice)].get<int64_t>());
        SetRole(r, 0, *lord, false);
    }
    // A role the rules name ("newPlayer/named": a role name, the flags it starts with and its lord's
    // level) starts so: a walk's role made with its guides off, a veteran whose level opens more.
    if (const Json& named = r.Content().Rule("newPlayer/named"); named.is_object() && named.contains(name) && named[name].is_object())
    {
        for (const Json& flag : named[name].value("flags", Json::array()))
            if (flag.is_number_integer())
                SetFlag(r, static_cast<int>(flag.get<int64_t>()), true, false);
        if (auto lord = Role(r, 0); lord && named[name].contains("level") && named[name]["level"].is_number_integer())
        {
            lord->level = static_cast<uint16_t>(std::clamp<int64_t>(named[name]["level"].get<int64_t>(), 1, 300));
            SetRole(r, 0, *lord, false);
        }
    }
    r.Game().FillNewPlayer(r);
    return true;
}

uint32_t AmountOf(Request& r, int kind) { return static_cast<uint32_t>(Amount(r, kind)); }

AccountRecord AccountOf(Request& r, const PlayerInfo& p)
{
    const Json& pr = p.profile;
    const auto value = [&pr](const char* key, int64_t fallback = 0) { return GameContent::Int(pr, key, fallback); };
    AccountRecord a;
    a.playerId = static_cast<uint32_t>(p.id);
    a.playerValue = static_cast<uint8_t>(value("playerValue"));
    a.name = p.name;
    a.gender = static_cast<uint8_t>(p.gender);
    a.category = static_cast<uint8_t>(p.category);
    a.currency1 = AmountOf(r, Kind::kGold);
    a.currency3 = AmountOf(r, Kind::kCoins);
    a.amount20 = static_cast<uint32_t>(value("amount20"));
    a.currency4 = AmountOf(r, Kind::kGeneralsExp);
    a.tier = static_cast<uint8_t>(value("tier"));
    a.tierPoints = AmountOf(r, 22);
    a.amount14 = AmountOf(r, Kind::kBonusPoints);
    a.amount15 = static_cast<uint8_t>(value("amount15"));
    a.amount16 = AmountOf(r, 28);
    a.amount17 = AmountOf(r, 27);
    a.amount18 = AmountOf(r, 5);
    a.amount19 = AmountOf(r, 49);
    a.groupId = static_cast<uint16_t>(value("groupId"));
    a.side = static_cast<uint8_t>(value("side", 1));
    a.amount21 = AmountOf(r, Kind::kRenown);
    a.amount23 = static_cast<uint32_t>(value("amount23"));
    a.amount24 = static_cast<uint32_t>(value("amount24"));
    a.groupValue = static_cast<uint32_t>(value("groupValue"));
    a.groupValue2 = static_cast<uint16_t>(value("groupValue2"));
    a.text = pr.contains("text") && pr["text"].is_string() ? pr["text"].get<std::string>() : "";
    a.text2 = pr.contains("text2") && pr["text2"].is_string() ? pr["text2"].get<std::string>() : "";
    return a;
}

// Into the game: the roles, formations, skill pages, the login reply and a moment later the map.
// ---- The map's lines ----
// The rules' "map/lines" say which lines of the map are open (their count the list's); the player's
// line is kept in the state ("map.line"), the rules' "map/mode" until the player moves.
std::vector<bool> Lines(Request& r)
{
    std::vector<bool> lines;
    const Json& list = r.Content().Rule("map/lines");
    if (list.is_array())
        for (const Json& open : list)
            lines.push_back(open.is_boolean() ? open.get<bool>() : false);
    return lines;
}

int64_t LineOf(Request& r) { return GetNumber(r, "map.line").value_or(r.Content().RuleInt("map/mode", 1)); }

// (2,1): the map, the player's place on it, its line, the target the game walks on to (type, id) and
// the map's name.
Bytes MapEntryFrame(Request& r, uint8_t targetType = 0, uint16_t targetId = 0)
{
    const Json& map = r.Content().Rule("map");
    float x = 0, z = 0;
    EntryPlace(r, x, z);
    ByteWriter entry;
    entry.U16(static_cast<uint16_t>(GameContent::Int(map, "id", 101)));
    WriteF32(entry, x);
    WriteF32(entry, z);
    entry.U8(static_cast<uint8_t>(LineOf(r))).U32(static_cast<uint32_t>(GameContent::Int(map, "value")));
    entry.U8(targetType).U16(targetId).U8(0);
    WriteText(entry, map.value("name", std::string()));
    return entry.Data();
}

// (2,18): the count of the map's lines and whether each is open.
bool OnLines(Request& r)
{
    const std::vector<bool> lines = Lines(r);
    if (lines.empty())
        return false;
    ByteWriter w;
    w.U8(static_cast<uint8_t>(lines.size()));
    for (const bool open : lines)
        w.U8(open ? 1 : 0);
    r.Send(2, 18, w);
    return true;
}

// (2,17): u8 line. An open line of the map that is not the player's own: the player moves to it
// (answer 0, then the map entry on that line); a line that is not open or not the map's: 2.
bool OnMoveLine(Request& r)
{
    const std::vector<bool> lines = Lines(r);
    if (lines.empty())
        return false;
    const uint8_t line = r.In().U8();
    constexpr uint8_t kMoved = 0, kNotOpen = 2, kNotNow = 4;
    if (BadRequest(r, ByteWriter().U8(kNotOpen), line < 1 || line > lines.size() || !lines[line - 1u],
                   "the line " + std::to_string(line) + " is not open"))
        return true;
    if (line == LineOf(r))
        return BadRequest(r, ByteWriter().U8(kNotNow), true);
    SetNumber(r, "map.line", line);
    r.Send(2, 17, ByteWriter().U8(kMoved));
    r.Send(2, 1, MapEntryFrame(r));
    return true;
}

void EnterGame(Request& r)
{
    const auto self = Self(r);
    if (!self)
        return;
    // A new game day since the last request resets the day's counts before the login tells them.
    TurnDay(r, false);
    const std::map<int, RoleRecord> roles = Roles(r);
    ByteWriter list;
    list.U16(static_cast<uint16_t>(r.Content().RuleInt("newPlayer/roleCapacity", 30))).U16(static_cast<uint16_t>(roles.size()));
    for (const auto& [index, role] : roles)
        list.U16(static_cast<uint16_t>(index)).Raw(role.Wire());
    r.Send(4, 1, list);
    ByteWriter formations;
    Query q = r.State().Prepare("SELECT idx, record FROM formations WHERE player = ? ORDER BY idx");
    q.Bind(1, r.Player());
    std::map<int64_t, Bytes> kept;
    while (q.Step())
        kept[q.Int(0)] = q.Blob(1);
    // The current formation's index, then the three formations.
    formations.U8(static_cast<uint8_t>(GetNumber(r, "formation.current").value_or(0)));
    for (int64_t i = 0; i < 3; ++i)
    {
        const auto it = kept.find(i);
        formations.Raw(it != kept.end() ? it->second : FormationFromRules(Json::object()));
    }
    r.Send(4, 12, formations);
    // The partner posts count in the generals' figures, which the game computes at the login reply.
    TellFormationPosts(r);
    const std::optional<Bytes> pages = GetBytes(r, "account.skillPages");
    ByteWriter skills;
    skills.U8(1).U8(5);
    skills.Raw(pages && pages->size() == 240 ? *pages : Bytes(240, 0));
    r.Send(4, 35, skills);
    ByteWriter login;
    login.U8(kLoginIn).U16(1).I32(-1).Raw(AccountOf(r, *self).Wire());
    WriteFlagBytes(login, Flags(r, 1));
    login.U8(0).F64(r.Now()).U16(2).U16(3);
    r.Send(1, 71, login, 30);
    r.Send(2, 1, MapEntryFrame(r), 330);
}

bool OnQuickStart(Request& r)
{
    r.In().I32();
    r.In().U8();
    if (!r.In().End())
        return false;
    const std::string name = QuickStartName(r);
    const std::string password = QuickStartPassword();
    int64_t account = 0;
    if (password.empty() || !MakeAccount(r, name, password, account))
        return BadRequest(r, ByteWriter().U8(2), true);
    r.Who().account = account;
    r.Who().player = 0;
    r.Who().memory = Json::object();
    ByteWriter w;
    w.U8(1);
    WriteText(w, name);
    WriteText(w, password);
    w.U8(1);
    r.Send(1, 80, w);
    // The account has no role yet: the login reply that opens role creation follows.
    r.Send(1, 71, ByteWriter().U8(kLoginNoRole), 30);
    return true;
}

// A social login's account: the social client's user id names it (under a prefix no account typed
// in may take), and the token that client issued for the user is its credential, kept as a password
// is, so that a user id alone logs no one in.
constexpr const char* kSocialPrefix = "social:";
constexpr size_t kMostSocialUnits = 64;

bool IsSocialName(const std::string& name) { return name.rfind(kSocialPrefix, 0) == 0; }

bool OnLogin(Request& r)
{
    PayloadReader& in = r.In();
    in.I32();
    in.U8();
    const uint8_t type = in.U8();
    const std::string id = in.Text();
    const std::string password = in.Text();
    in.U8();
    // 0 an account and its password, 1 a social client's user and token.
    std::u16string units;
    if (!in.End() || type > 1 || id.empty() || (type == 1 && (password.empty() || !Utf8ToUnits(id, units) || units.size() > kMostSocialUnits)))
        return BadRequest(r, ByteWriter().U8(kLoginRefused), true, "a login that is not one (its kind, its account or its token)");
    if (type == 0 && IsSocialName(id))
        return BadRequest(r, ByteWriter().U8(kLoginRefused), true, "the account " + id + " is a social login's");
    const std::string name = type == 1 ? kSocialPrefix + id : id;
    // A social token bound to an account (1,73) logs that account in: the token is its credential.
    const int64_t bound = type == 1 ? SocialBoundAccount(r, password) : 0;
    const KnownAccount known = bound != 0 ? KnownAccount{} : FindAccount(r, name);
    int64_t account = bound != 0 ? bound : known.id;
    if (known.id != 0)
    {
        // In a run of wrong passwords the account takes no login, right or wrong, until its pause ends.
        const double now = r.Now();
        if (const WrongRun run = WrongRunOf(r, known.id); now < run.until)
        {
            r.Note("the account " + name + " takes no login for " + std::to_string(static_cast<int>(std::ceil((run.until - now) * 86400))) +
                   " s more, after " + std::to_string(run.count) + " wrong passwords in a row");
            r.Refuse(1, 71, ByteWriter().U8(kLoginLater));
            return true;
        }
        if (!PasswordMatches(known, password))
        {
            const WrongRun run = CountWrongPassword(r, known.id);
            std::string pause;
            if (run.until > now)
                pause = "; " + std::to_string(run.count) + " wrong in a row, it takes no login for " +
                        std::to_string(static_cast<int>(std::lround((run.until - now) * 86400))) + " s";
            r.Note((type == 1 ? "the token of social user " + id + " is not the one its account was made with"
                              : "the password of " + name + " is not the account's") +
                   pause);
            // Sent rather than refused: the count of the run is kept.
            r.Send(1, 71, ByteWriter().U8(kLoginRefused));
            return true;
        }
        EndWrongRun(r, known.id);
    }
    if (account == 0 && !MakeAccount(r, name, password, account))
        return BadRequest(r, ByteWriter().U8(kLoginRefused), true);
    r.Who().account = account;
    r.Who().player = PlayerOfAccount(r, account);
    r.Who().memory = Json::object();
    if (r.Who().player == 0)
    {
        r.Send(1, 71, ByteWriter().U8(kLoginNoRole));
        return true;
    }
    EnterGame(r);
    return true;
}

bool OnCreateRole(Request& r)
{
    PayloadReader& in = r.In();
    const std::string name = in.Text();
    const uint8_t gender = in.U8();
    const uint8_t choice = in.U8();
    if (!in.End() || gender > 1 || choice > 2 || r.Who().account == 0 || r.Who().player != 0 ||
        PlayerOfAccount(r, r.Who().account) != 0)
    {
        r.Refuse(1, 72, ByteWriter().U8(kCreateNotNow));
        return true;
    }
    if (!NameCanBeUsed(r, name))
        return BadRequest(r, ByteWriter().U8(kCreateBadName), true);
    Query taken = r.State().Prepare("SELECT 1 FROM players WHERE name_key = ?");
    taken.Bind(1, NameKey(name));
    if (taken.Step())
        return BadRequest(r, ByteWriter().U8(kCreateNameTaken), true, "the name " + name + " is taken");
    if (!MakePlayer(r, name, gender, choice))
        return BadRequest(r, ByteWriter().U8(kCreateNotNow), true);
    r.Send(1, 72, ByteWriter().U8(kCreateMade));
    EnterGame(r);
    return true;
}

bool OnLogout(Request& r)
{
    r.Game().TellLeave(r);
    r.Who() = Session();
    return true;
}

// The map entry's report: the player's own actor on the map, its purses and bag, and what the
// features tell of their state; the fallback scenario's answer brings the rest of the world.
bool OnMapEntry(Request& r)
{
    const auto self = Self(r);
    if (!self)
        return false;
    r.Send(2, 2, {});
    TellAmount(r, Kind::kCoins);
    TellAmount(r, Kind::kRenown);
    TellAmount(r, Kind::kGold);
    float x = 0, z = 0;
    EntryPlace(r, x, z);
    ByteWriter actors;
    actors.U16(1).I32(static_cast<int32_t>(self->id));
    WriteFixedText(actors, self->name, 16);
    actors.U8(0);
    WriteF32(actors, x);
    WriteF32(actors, z);
    actors.U16(0).U32(LookOf(r, r.Player())).U32(0).U32(0);
    WriteFixedText(actors, "", 16);
    actors.U8(0).U16(0);
    r.Send(2, 3, actors);
    TellBag(r);
    r.Game().TellEnterGame(r);
    const GameRules& rules = r.Game().Rules();
    r.AlsoScenario([&rules](const Bytes& frame) { return !rules.ReplacedAtEntry(frame); });
    return true;
}

// What the map entry's report tells of the core: the answer itself, the own actor, the bag, gold and
// the amounts the game mode keeps (the coins, 13, and the renown, 21), energy (4,101 kind 1 and its
// counters) and the stage flags.
bool CoreReplacesAtEntry(const Bytes& frame)
{
    const auto [main, sub] = PairOf(frame);
    if ((main == 2 && (sub == 2 || sub == 3)) || (main == 3 && (sub == 1 || sub == 2)) || (main == 4 && sub == 100) ||
        (main == 6 && sub == 2))
        return true;
    return main == 4 && sub == 101 && frame.size() > 6 && (frame[6] == 13 || frame[6] == 21 || frame[6] == 1);
}
} // namespace

Bytes MapEntryAt(Request& r, uint8_t targetType, uint16_t targetId) { return MapEntryFrame(r, targetType, targetId); }

// The player's flags as the login reply carries them: the bytes of the flag set that are not 0.
void WriteFlagBytes(ByteWriter& w, const std::vector<int>& flags)
{
    std::map<int, uint8_t> bytes;
    for (int flag : flags)
        if (flag >= 1 && flag <= 8192)
            bytes[(flag - 1) / 8] = static_cast<uint8_t>(bytes[(flag - 1) / 8] | (1u << ((flag - 1) % 8)));
    w.U16(static_cast<uint16_t>(bytes.size()));
    for (const auto& [position, value] : bytes)
        w.U16(static_cast<uint16_t>(position)).U8(value);
}

void RegisterAccount(GameRules& rules)
{
    rules.Schema("CREATE TABLE IF NOT EXISTS login_failures(account INTEGER PRIMARY KEY REFERENCES accounts(id), "
                 "count INTEGER NOT NULL, until REAL NOT NULL)");
    rules.On(1, 80, OnQuickStart);
    rules.On(1, 71, OnLogin);
    rules.On(1, 72, OnCreateRole);
    rules.On(1, 9, OnLogout);
    rules.On(2, 2, OnMapEntry);
    rules.On(2, 18, PlayerRequest(OnLines));
    rules.On(2, 17, PlayerRequest(OnMoveLine));
    rules.EnterGameReplaces(CoreReplacesAtEntry);
}
} // namespace Tools::Game
