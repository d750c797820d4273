// Mail (window 104): the server's system mails (8,11 kind 1; their attachments collected into the
// bag once with kind 2, after which the mail is gone, and what a collect gave listed, 3,100 of
// reason 3, before its answer), the letters of other players (8,11 kind 3;
// collected or removed with kind 4) and the messages of the device's store (8,53), each delivered
// once to its player, so that a message the player read or deleted on the device is not brought
// again by a second login, another device's login or the server started again. A letter (8,10) goes
// to the player of the name as a letter of its mailbox: its title the sender's name, its body the
// words; a receiver in the game is told of it at once. A new player's mail is the rules' "mail".

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace Tools::Game
{
namespace MailRules
{
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS mail_system(id INTEGER PRIMARY KEY, player INTEGER NOT NULL, sent REAL NOT NULL,
  use_group INTEGER NOT NULL, title INTEGER NOT NULL, body INTEGER NOT NULL, items TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mail_letters(id INTEGER PRIMARY KEY, player INTEGER NOT NULL, sender INTEGER NOT NULL,
  sent REAL NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, items TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mail_messages(id INTEGER PRIMARY KEY, player INTEGER NOT NULL, kind INTEGER NOT NULL,
  title INTEGER NOT NULL, body INTEGER NOT NULL, args TEXT NOT NULL, sent REAL NOT NULL, text TEXT NOT NULL,
  delivered INTEGER NOT NULL);
)";
// (8,11) kinds; results of kinds 2 and 4: 0 done, 2 no such mail, 4 the bag is full.
constexpr uint8_t kSystemList = 1;
constexpr uint8_t kSystemCollect = 2;
constexpr uint8_t kLetterList = 3;
constexpr uint8_t kLetterCollect = 4;
constexpr uint8_t kTaken = 0;
constexpr uint8_t kNoSuchMail = 2;
constexpr uint8_t kBagFull = 4;
// The list of what a collect gave (3,100 of this reason: the game's "Items received").
constexpr uint8_t kReceivedList = 3;
// (8,10): 0 sent, 1 not sent, 2 no player of the name, 4 the words too long or none.
constexpr uint8_t kSent = 0;
constexpr uint8_t kNotSent = 1;
constexpr uint8_t kNoSuchPlayer = 2;
constexpr uint8_t kBadWords = 4;
// A letter's words, in UTF-16 units, and what its record holds of the title and the body.
constexpr size_t kMostWords = 100;
constexpr int kTitleUnits = 16;
constexpr int kBodyUnits = 50;
constexpr int kMessageUnits = 16;
constexpr size_t kAttachments = 4;

// The device shows a message by its own clock, which is the real one: messages are dated by it.
double RealDays()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return 25569.0 + std::chrono::duration<double>(since).count() / 86400.0;
}

Rewards ItemsOf(const std::string& text)
{
    Rewards items;
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_array())
        for (const Json& e : j)
            if (e.is_array() && e.size() == 2 && e[0].is_number_integer() && e[1].is_number_integer())
                items.emplace_back(static_cast<uint16_t>(e[0].get<int64_t>()), static_cast<uint32_t>(e[1].get<int64_t>()));
    return items;
}

std::string ItemsText(const Json& list)
{
    Json out = Json::array();
    if (list.is_array())
        for (const Json& e : list)
            if (e.is_array() && e.size() == 2 && e[0].is_number_integer() && e[1].is_number_integer() && out.size() < kAttachments)
                out.push_back(e);
    return out.dump();
}

void WriteItems(ByteWriter& w, const Rewards& items)
{
    for (size_t i = 0; i < kAttachments; ++i)
        if (i < items.size())
            w.U16(items[i].first).I32(static_cast<int32_t>(items[i].second));
        else
            w.U16(0).I32(0);
}

void TellSystemMails(Request& r)
{
    Query q = r.State().Prepare("SELECT id, sent, use_group, title, body, items FROM mail_system WHERE player = ? ORDER BY id");
    q.Bind(1, r.Player());
    ByteWriter list;
    uint16_t n = 0;
    while (q.Step())
    {
        ++n;
        list.U8(static_cast<uint8_t>(q.Int(2))).I32(0).I32(static_cast<int32_t>(q.Int(0))).F64(q.Real(1));
        list.U8(0).I32(static_cast<int32_t>(q.Int(3))).I32(static_cast<int32_t>(q.Int(4))).U32(0).U32(0).U32(0);
        WriteItems(list, ItemsOf(q.Text(5)));
    }
    if (n > 0)
        r.Send(8, 11, ByteWriter().U8(kSystemList).U16(n).Raw(list));
}

// The player's letters (8,11 kind 3; only one of them with only): none when it has none.
std::optional<Bytes> LetterList(Request& r, int64_t player, int64_t only = 0)
{
    Query q = r.State().Prepare("SELECT id, sent, title, body, items FROM mail_letters WHERE player = ? AND (? = 0 OR id = ?) ORDER BY id");
    q.Bind(1, player).Bind(2, only).Bind(3, only);
    ByteWriter list;
    uint16_t n = 0;
    while (q.Step())
    {
        ++n;
        list.I32(0).I32(static_cast<int32_t>(q.Int(0))).F64(q.Real(1));
        WriteFixedText(list, q.Text(2), kTitleUnits);
        WriteFixedText(list, q.Text(3), kBodyUnits);
        WriteItems(list, ItemsOf(q.Text(4)));
    }
    if (n == 0)
        return std::nullopt;
    return ByteWriter().U8(kLetterList).U16(n).Raw(list).Data();
}

void TellLetters(Request& r, int64_t only = 0)
{
    if (const auto list = LetterList(r, r.Player(), only))
        r.Send(8, 11, *list);
}

// The messages not delivered yet, each once.
void TellMessages(Request& r)
{
    Query q = r.State().Prepare("SELECT id, kind, title, body, args, sent, text FROM mail_messages WHERE player = ? AND delivered = 0 ORDER BY id");
    q.Bind(1, r.Player());
    ByteWriter list;
    uint16_t n = 0;
    while (q.Step())
    {
        ++n;
        list.I32(static_cast<int32_t>(r.Player())).U8(static_cast<uint8_t>(q.Int(1))).I32(static_cast<int32_t>(q.Int(2)));
        list.I32(static_cast<int32_t>(q.Int(3)));
        const Json args = Json::parse(q.Text(4), nullptr, false);
        for (size_t i = 0; i < 3; ++i)
            list.U32(args.is_array() && i < args.size() && args[i].is_number_integer() ? static_cast<uint32_t>(args[i].get<int64_t>()) : 0);
        list.F64(q.Real(5));
        WriteFixedText(list, q.Text(6), kMessageUnits);
    }
    if (n == 0)
        return;
    Query done = r.State().Prepare("UPDATE mail_messages SET delivered = 1 WHERE player = ?");
    done.Bind(1, r.Player());
    done.Run();
    r.Send(8, 53, ByteWriter().U16(n).Raw(list));
}

// Once a connection: the game keeps what it was told until the next login.
void TellMail(Request& r)
{
    if (r.Who().memory.value("mail.told", false))
        return;
    r.Who().memory["mail.told"] = true;
    TellSystemMails(r);
    TellLetters(r);
    TellMessages(r);
}

// The rules' "mail": {"system": [{"title", "body", "rewardGroup" | "items": [[item, count]...]}],
// "messages": [{"kind", "title", "body", "args"}]}.
void FillMail(Request& r)
{
    const Json& mail = r.Content().Rule("mail");
    if (!mail.is_object())
        return;
    if (mail.contains("system") && mail["system"].is_array())
        for (const Json& m : mail["system"])
        {
            const int64_t group = GameContent::Int(m, "rewardGroup");
            Query q = r.State().Prepare("INSERT INTO mail_system(player, sent, use_group, title, body, items) VALUES (?, ?, ?, ?, ?, ?)");
            q.Bind(1, r.Player()).Bind(2, r.Now()).Bind(3, int64_t{group != 0 ? 1 : 0}).Bind(4, GameContent::Int(m, "title"));
            q.Bind(5, GameContent::Int(m, "body"));
            q.Bind(6, group != 0 ? Json::array({Json::array({group, 1})}).dump() : ItemsText(m.contains("items") ? m["items"] : Json()));
            q.Run();
        }
    if (mail.contains("messages") && mail["messages"].is_array())
        for (const Json& m : mail["messages"])
        {
            Query q = r.State().Prepare(
                "INSERT INTO mail_messages(player, kind, title, body, args, sent, text, delivered) VALUES (?, ?, ?, ?, ?, ?, ?, 0)");
            q.Bind(1, r.Player()).Bind(2, GameContent::Int(m, "kind")).Bind(3, GameContent::Int(m, "title"));
            q.Bind(4, GameContent::Int(m, "body")).Bind(5, (m.contains("args") ? m["args"] : Json::array()).dump());
            q.Bind(6, RealDays()).Bind(7, m.value("text", std::string()));
            q.Run();
        }
}

// A system mail's attachments: the reward group's entries, or its items.
Rewards Attachments(Request& r, bool useGroup, const Rewards& items)
{
    if (!useGroup)
        return items;
    return items.empty() ? Rewards() : RewardGroup(r.Content(), items[0].first);
}

// (8,11): u8 kind (2 or 4), u8 n, n x u32 mail: each collected (its attachments into the bag) and
// gone; each answered with its code.
bool OnCollect(Request& r)
{
    PayloadReader& in = r.In();
    const uint8_t kind = in.U8();
    const uint8_t n = in.U8();
    std::vector<uint32_t> ids;
    for (uint8_t i = 0; i < n; ++i)
        ids.push_back(in.U32());
    if (!in.End() || (kind != kSystemCollect && kind != kLetterCollect))
        return BadRequest(r, ByteWriter().U8(kind == kLetterCollect ? kLetterCollect : kSystemCollect).U8(0), true);
    ByteWriter results;
    // What the collected mails gave, as the bag and purses received it: one entry an item, with
    // every mail's amount of it, in the order first given.
    Rewards received;
    for (uint32_t id : ids)
    {
        const bool system = kind == kSystemCollect;
        Query q = r.State().Prepare(system ? "SELECT use_group, items FROM mail_system WHERE id = ? AND player = ?"
                                           : "SELECT 0, items FROM mail_letters WHERE id = ? AND player = ?");
        q.Bind(1, int64_t{id}).Bind(2, r.Player());
        uint8_t code = kNoSuchMail;
        if (q.Step())
        {
            const Rewards given = Attachments(r, q.Int(0) != 0, ItemsOf(q.Text(1)));
            if (Give(r, given))
            {
                Query gone = r.State().Prepare(system ? "DELETE FROM mail_system WHERE id = ?" : "DELETE FROM mail_letters WHERE id = ?");
                gone.Bind(1, int64_t{id});
                gone.Run();
                code = kTaken;
                for (const auto& [item, amount] : given)
                {
                    const auto same = std::find_if(received.begin(), received.end(), [item = item](const auto& e) { return e.first == item; });
                    if (same != received.end())
                        same->second += amount;
                    else
                        received.emplace_back(item, amount);
                }
            }
            else
                code = kBagFull;
        }
        if (code != kTaken)
            r.Note("mail " + std::to_string(id) + (code == kBagFull ? " does not fit the bag" : " is not the player's"));
        results.U32(id).U8(code);
    }
    if (!received.empty())
        TellRewards(r, kReceivedList, received);
    r.Send(8, 11, ByteWriter().U8(kind).U8(static_cast<uint8_t>(ids.size())).Raw(results));
    return true;
}

// (8,10): string receiver, string words: a letter to the player of the name.
bool OnSend(Request& r)
{
    const std::string name = r.In().Text();
    const std::string words = r.In().Text();
    std::u16string units;
    if (BadRequest(r, ByteWriter().U8(kBadWords), !Utf8ToUnits(words, units) || units.empty() || units.size() > kMostWords))
        return true;
    const int64_t receiver = PlayerNamed(r, name);
    if (receiver == 0 || receiver == r.Player())
        return BadRequest(r, ByteWriter().U8(receiver == 0 ? kNoSuchPlayer : kNotSent), true,
                          "a letter to " + name + ", who is " + (receiver == 0 ? "no player" : "the sender"));
    const auto self = Self(r);
    Query q = r.State().Prepare("INSERT INTO mail_letters(player, sender, sent, title, body, items) VALUES (?, ?, ?, ?, ?, '[]')");
    q.Bind(1, receiver).Bind(2, r.Player()).Bind(3, r.Now()).Bind(4, self ? self->name : std::string()).Bind(5, words);
    q.Run();
    const int64_t letter = r.State().LastInsertId();
    Tally(r, Tallies::kLettersSent);
    // A receiver in the game has the letter at once (the mailbox adds each letter it is told of).
    if (const auto list = LetterList(r, receiver, letter))
        r.SendToPlayer(receiver, 8, 11, *list);
    r.Send(8, 10, ByteWriter().U8(kSent));
    return true;
}
} // namespace MailRules

void RegisterMail(GameRules& rules)
{
    using namespace MailRules;
    rules.Schema(kSchema);
    rules.NewPlayer(FillMail);
    rules.EnterGame(TellMail);
    // The device's store is this feature's, which delivers each message once.
    rules.EnterGameReplaces([](const Bytes& frame) { return PairOf(frame) == std::pair<uint8_t, uint8_t>(8, 53); });
    rules.On(8, 11, PlayerRequest(OnCollect));
    rules.On(8, 10, PlayerRequest(OnSend));
}
} // namespace Tools::Game
