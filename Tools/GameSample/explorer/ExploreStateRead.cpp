// The reading of the game server's state and of the windows for the comparison of ExploreState.h,
// and the behaviour that compares them in the player, a frame at a time.

#include "Tools/GameSample/explorer/ExploreState.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/Text/GameText.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/MainScreen/BattleWindow/Win34View.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/StateChanges.h"
#include "Platform/iOS/Driver.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

class LoadedObjectQueue;

namespace GameExplore
{
using GameWalk::Alive;
using System::Ref;
using ZorvoEngine::GameObject;

namespace
{
// How long the screen rests after a finger or a change of the game's state before it is compared,
// and how often.
constexpr double kCompareRest = 0.5;
constexpr double kCompareEvery = 0.5;
// The windows' words for no title worn, and for a general in a formation and an idle one.
constexpr int32_t kNoTitleText = 21560;
constexpr int kFormationPosts = 6;
constexpr int32_t kDeployedText = 20360;
constexpr int32_t kIdleText = 20080;

// The state file, opened read only for each look (the server writes it meanwhile).
class StateFile
{
public:
    explicit StateFile(std::string path) : m_Path(std::move(path)) {}
    // The player's facts, when the state holds the player as the account's (empty account: any);
    // false when the file cannot be read now (the server making it, a lock) or holds no such player
    // (a player the walk's scenario answered on purpose, which the state never held).
    bool Read(int64_t player, const std::string& account, StateFacts& facts)
    {
        facts.clear();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 200);
        // One read transaction: the facts are of one moment of the state.
        bool ok = Exec(db, "BEGIN");
        ok = ok && Rows(db, "SELECT p.name, p.bag_capacity, a.name FROM players p JOIN accounts a ON a.id = p.account WHERE p.id = ?", player,
                        [&](sqlite3_stmt* s) {
                            if (!account.empty() && Column(s, 2) != account)
                                return;
                            facts["name"] = Column(s, 0);
                            facts["bag capacity"] = Column(s, 1);
                        });
        ok = ok && Rows(db, "SELECT kind, amount FROM purses WHERE player = ?", player,
                        [&](sqlite3_stmt* s) { facts["purse " + Column(s, 0)] = Column(s, 1); });
        // The generals by their names (two of one name are neither of them: a window showing that
        // name shows either), the lord by the player's.
        // The powers the server worked out of the state (by role slot, -1 the current formation's).
        std::map<int64_t, std::string> powers;
        if (HasTable(db, "powers"))
            ok = ok && Rows(db, "SELECT idx, power FROM powers WHERE player = ?", player,
                            [&](sqlite3_stmt* s) { powers[sqlite3_column_int64(s, 0)] = Column(s, 1); });
        if (const auto formation = powers.find(-1); formation != powers.end())
            facts["power"] = formation->second;
        std::set<std::string> twice;
        struct RoleNumbers
        {
            std::string name;
            std::map<std::string, std::string> numbers;
        };
        std::vector<RoleNumbers> named;
        ok = ok && Rows(db, "SELECT idx, role, level, exp FROM roles WHERE player = ? ORDER BY idx", player, [&](sqlite3_stmt* s) {
                 std::map<std::string, std::string> numbers = {{"level", Column(s, 2)}, {"exp", Column(s, 3)}};
                 if (const auto power = powers.find(sqlite3_column_int64(s, 0)); power != powers.end())
                     numbers["power"] = power->second;
                 if (sqlite3_column_int64(s, 0) == 0)
                 {
                     facts["level"] = Column(s, 2);
                     facts["exp"] = Column(s, 3);
                     if (const auto lord = facts.find("name"); lord != facts.end())
                         named.push_back({lord->second, numbers});
                 }
                 else if (Ref<System::String> name = Game::GameUtil::GetRoleName(static_cast<uint32_t>(sqlite3_column_int64(s, 1)));
                          name.Get() != nullptr && name->get_Length() > 0)
                     named.push_back({name->ToUtf8(), numbers});
             });
        for (const auto& [name, numbers] : named)
        {
            if (twice.count(name))
                continue;
            if (facts.count("role " + name + " level"))
            {
                twice.insert(name);
                for (const char* what : {"level", "exp", "power"})
                    facts.erase("role " + name + " " + what);
                continue;
            }
            for (const auto& [what, number] : numbers)
                facts["role " + name + " " + what] = number;
        }
        std::map<std::string, int64_t> values;
        ok = ok && Rows(db, "SELECT key, num FROM player_values WHERE player = ? AND num IS NOT NULL", player,
                        [&](sqlite3_stmt* s) { values[Column(s, 0)] = sqlite3_column_int64(s, 1); });
        if (const auto claimed = values.find("signin.claimed"); claimed != values.end())
            facts["signin claimed"] = std::to_string(claimed->second);
        // The formation's partner posts open: each one's row by its name.
        for (int post = 0; post < kFormationPosts; ++post)
            if (const auto row = values.find("formationPost." + std::to_string(post) + ".row"); row != values.end() && row->second != 0)
                facts["post " + std::to_string(post) + " name"] =
                    Utf8(Game::GameText::GetText(static_cast<int32_t>(Game::ConfigTables::GetPlacementRow(static_cast<uint8_t>(row->second)).nameTextId)));
        ok = ok && Rows(db, "SELECT count(*) FROM roles WHERE player = ?", player, [&](sqlite3_stmt* s) { facts["roles"] = Column(s, 0); });
        ok = ok && ReadProgress(db, player, values, facts);
        ok = ok && ReadHoldings(db, player, values.count("formation.current") ? values["formation.current"] : 0, facts);
        Exec(db, "COMMIT");
        sqlite3_close(db);
        // A player the state does not hold (not logged in yet) has nothing to compare.
        return ok && facts.count("name");
    }

    // What the player holds by the names a claim's list shows (ExploreState.h's Holdings); false
    // as Read.
    bool ReadHoldings(int64_t player, const std::string& account, Holdings& holdings)
    {
        holdings.clear();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 200);
        bool ok = Exec(db, "BEGIN"), known = false;
        ok = ok && Rows(db, "SELECT a.name FROM players p JOIN accounts a ON a.id = p.account WHERE p.id = ?", player,
                        [&](sqlite3_stmt* s) { known = account.empty() || Column(s, 0) == account; });
        const auto item = [](sqlite3_stmt* s) { return Utf8(Game::GameUtil::GetItemName(static_cast<uint16_t>(sqlite3_column_int64(s, 0)))); };
        // A piece counts one a place (a formation item's count byte is its level), the rest their count.
        ok = ok && Rows(db, "SELECT item, quantity FROM bag WHERE player = ?", player, [&](sqlite3_stmt* s) {
                 const auto id = static_cast<uint16_t>(sqlite3_column_int64(s, 0));
                 holdings[item(s)] += Game::ItemFields::IsPieceKind(Game::ConfigTables::GetItemRow(id).kind) ? 1 : sqlite3_column_int64(s, 1);
             });
        ok = ok && Rows(db, "SELECT kind, amount FROM purses WHERE player = ?", player,
                        [&](sqlite3_stmt* s) { holdings[item(s)] += sqlite3_column_int64(s, 1); });
        ok = ok && Rows(db, "SELECT role FROM roles WHERE player = ? AND idx > 0", player, [&](sqlite3_stmt* s) {
                 ++holdings[Utf8(Game::GameUtil::GetRoleName(static_cast<uint32_t>(sqlite3_column_int64(s, 0))))];
             });
        Exec(db, "COMMIT");
        sqlite3_close(db);
        return ok && known;
    }

private:
    // What the player has done by the state's rows, as the windows count it: the title worn, the
    // tasks' and the day's tasks' counts, the stages' attempts left today and the chapters' stars.
    static bool ReadProgress(sqlite3* db, int64_t player, const std::map<std::string, int64_t>& values, StateFacts& facts)
    {
        const auto value = [&](const char* key) {
            const auto v = values.find(key);
            return v != values.end() ? std::optional<int64_t>(v->second) : std::nullopt;
        };
        // The title worn by its name (none: the window's words for none).
        const int64_t title = value("tasks.title").value_or(0);
        facts["title"] = Utf8(title != 0 ? Game::ConfigTables::GetMappedText(4, static_cast<int32_t>(title)) : Game::GameText::GetText(kNoTitleText));
        // Over the head the same title by its name, and nothing for none.
        facts["head title"] = title != 0 ? facts["title"] : std::string();
        std::set<int64_t> flags, stageFlags;
        bool ok = Rows(db, "SELECT kind, flag FROM flags WHERE player = ? AND kind IN (1, 2)", player, [&](sqlite3_stmt* s) {
            (sqlite3_column_int64(s, 0) == 1 ? flags : stageFlags).insert(sqlite3_column_int64(s, 1));
        });
        // The day's counts hold for the player's day; a count of another day is read as the game
        // reads it after that day's turn, which the state does not say.
        const std::optional<int64_t> today = value("turn.day");
        std::map<int64_t, int64_t> counters, attempts;
        ok = ok && Rows(db, "SELECT id, value, day FROM counters WHERE player = ?", player, [&](sqlite3_stmt* s) {
                 if (today && sqlite3_column_int64(s, 2) == *today)
                     counters[sqlite3_column_int64(s, 0)] = sqlite3_column_int64(s, 1);
             });
        ok = ok && Rows(db, "SELECT counter, used, day FROM campaign_attempts WHERE player = ?", player, [&](sqlite3_stmt* s) {
                 attempts[sqlite3_column_int64(s, 0)] = today && sqlite3_column_int64(s, 2) == *today ? sqlite3_column_int64(s, 1) : 0;
             });
        if (!ok)
            return false;
        Named named(facts);
        // The task board's counts of what the state holds: the coins held, the lord's level.
        if (const Ref<System::Dictionary<uint16_t, Game::WatchRow>> tasks = Game::ConfigTables::ConditionWatchRows(); tasks.Get() != nullptr)
            for (auto entry : *tasks)
            {
                const Game::WatchRow& task = entry.Value;
                const char* counted = task.conditionKind == 11 ? "purse 3" : task.conditionKind == 6 ? "level" : nullptr;
                if (counted != nullptr && facts.count(counted))
                    named.Add("task " + Utf8(Game::ConfigTables::GetMappedText(2, task.id)) + " count", facts[counted]);
            }
        // The day's and the week's tasks: a flag reached, or a counter of the day.
        for (const Ref<System::List<Game::Mod4EntryRow>>& rows : {Game::ConfigTables::GetCategoryOneRows(), Game::ConfigTables::GetCategoryTwoRows(),
                                                                  Game::ConfigTables::GetCategoryTenRows(), Game::ConfigTables::GetCategoryTwentyRows()})
            for (int32_t i = 0; rows.Get() != nullptr && i < rows->Count(); ++i)
            {
                const Game::ActivityEntry task((*rows)[i]);
                const int64_t id = task.GetParam1() % 65536;
                const std::string name = "daily " + Said(static_cast<int32_t>(task.GetRow().value13)) + " progress";
                if (task.GetProgressKind() == 1)
                    named.Add(name, flags.count(id) ? "1" : "0");
                else if (task.GetProgressKind() == 2 && counters.count(id))
                    named.Add(name, std::to_string(counters[id]));
            }
        // The stages: the attempts left of a day's limit, the stars of each chapter (of a chapter
        // played at one difficulty).
        std::map<int64_t, int64_t> chapterStars;
        if (const Ref<System::Dictionary<uint32_t, Game::StageRow>> stages = Game::ConfigTables::StageRows(); stages.Get() != nullptr)
            for (auto entry : *stages)
            {
                const Game::StageRow& stage = entry.Value;
                if (stage.value11 > 0 && stage.value10 > 0)
                    named.Add("stage " + Said(static_cast<int32_t>(stage.nameTextId)) + " attempts",
                              std::to_string(std::max<int64_t>(0, int64_t{stage.value11} - attempts[stage.value10])));
                int64_t stars = 0;
                for (const uint16_t flag : {stage.flagId, stage.value16, stage.value18})
                    stars += flag != 0 && stageFlags.count(flag) ? 1 : 0;
                chapterStars[stage.id / 1000 * 10 + stage.id % 10] += stars;
            }
        if (const Ref<System::Dictionary<uint32_t, Game::StageFlagsRow>> chapters = Game::ConfigTables::StageIndexRows(); chapters.Get() != nullptr)
            for (auto entry : *chapters)
            {
                const Game::StageFlagsRow& chapter = entry.Value;
                if (chapter.flag1 == 0 || chapter.flag2 == 0 || chapter.value4 != 0 || chapter.value6 != 1)
                    continue;
                const int64_t key = (int64_t{chapter.flag1} * 100 + chapter.flag2) * 10 + 1;
                named.Add("chapter " + Said(static_cast<int32_t>(chapter.value5)) + " stars", std::to_string(chapterStars[key]));
            }
        return true;
    }

    // What the player holds by name: the count of each item the bag holds in one place, and each
    // general's place (in the current formation, or in none: idle; one only in another formation is
    // neither).
    static bool ReadHoldings(sqlite3* db, int64_t player, int64_t current, StateFacts& facts)
    {
        Named named(facts);
        bool ok = Rows(db, "SELECT item, quantity FROM bag WHERE player = ?", player, [&](sqlite3_stmt* s) {
            // The cells write ten thousands and more in their own short form.
            const int64_t quantity = sqlite3_column_int64(s, 1);
            const std::string name = "item " + Utf8(Game::GameUtil::GetItemName(static_cast<uint16_t>(sqlite3_column_int64(s, 0)))) + " count";
            named.Add(name, quantity < 10000 ? std::to_string(quantity) : std::string());
        });
        std::set<int64_t> deployed, elsewhere;
        ok = ok && Rows(db, "SELECT idx, record FROM formations WHERE player = ?", player, [&](sqlite3_stmt* s) {
                 // The item's slot (4 bytes), then six places of role and grid place.
                 const auto* record = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
                 for (int i = 4; record != nullptr && i + 1 < sqlite3_column_bytes(s, 1); i += 2)
                     if (record[i] != 255)
                         (sqlite3_column_int64(s, 0) == current ? deployed : elsewhere).insert(record[i]);
             });
        const std::string lord = facts.count("name") ? facts["name"] : std::string();
        ok = ok && Rows(db, "SELECT idx, role, record FROM roles WHERE player = ?", player, [&](sqlite3_stmt* s) {
                 const int64_t index = sqlite3_column_int64(s, 0);
                 const std::string name =
                     index == 0 ? lord : Utf8(Game::GameUtil::GetRoleName(static_cast<uint32_t>(sqlite3_column_int64(s, 1))));
                 // The record's busy byte (after the role's id): another feature's hold (a timed slot,
                 // a post) names its own place.
                 const auto* record = static_cast<const uint8_t*>(sqlite3_column_blob(s, 2));
                 const int busy = record != nullptr && sqlite3_column_bytes(s, 2) > 2 ? record[2] : 0;
                 if (name.empty())
                     return;
                 if (deployed.count(index) && busy <= 1)
                     named.Add("role " + name + " place", Utf8(Game::GameText::GetText(kDeployedText)));
                 else if (!deployed.count(index) && !elsewhere.count(index) && busy == 0)
                     named.Add("role " + name + " place", Utf8(Game::GameText::GetText(kIdleText)));
                 else
                     named.Add("role " + name + " place", std::string());
             });
        return ok;
    }

    // Facts by a name two of which may share (two stacks of one item, two generals of one name): a
    // name held twice is neither's, and an empty value is not held.
    class Named
    {
    public:
        explicit Named(StateFacts& facts) : m_Facts(facts) {}
        void Add(const std::string& name, const std::string& value)
        {
            if (m_Twice.count(name))
                return;
            if (m_Seen.insert(name).second && !value.empty())
            {
                m_Facts[name] = value;
                return;
            }
            m_Twice.insert(name);
            m_Facts.erase(name);
        }

    private:
        StateFacts& m_Facts;
        std::set<std::string> m_Seen, m_Twice;
    };

    static std::string Utf8(const Ref<System::String>& text) { return text.Get() != nullptr ? text->ToUtf8() : std::string(); }
    // A text of the content by its id, empty when the content lacks it: the comparison looks up
    // rows no window may show, and asks the table without its "no text" line.
    static std::string Said(int32_t id) { return Game::GameText::HasText(id) ? Utf8(Game::GameText::GetText(id)) : std::string(); }
    static bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Whether the state has the table (a state of an older server may lack one).
    static bool HasTable(sqlite3* db, const char* table)
    {
        sqlite3_stmt* s = nullptr;
        bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &s, nullptr) == SQLITE_OK &&
                     sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    }
    static std::string Column(sqlite3_stmt* s, int column)
    {
        const unsigned char* text = sqlite3_column_text(s, column);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                               : std::string();
    }
    template <typename Each> static bool Rows(sqlite3* db, const char* sql, int64_t player, Each each)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int64(s, 1, player);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            each(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }
    std::string m_Path;
};

std::string NameOf(const Ref<GameObject>& o)
{
    Ref<System::String> n = Alive(o.Get()) ? o->get_name() : nullptr;
    return n.Get() != nullptr ? n->ToUtf8() : std::string();
}

// The texts the window shows, by their places (the window's id, then the names down to the label, a
// name's second copy among its siblings as NAME[1]).
WindowTexts ShownTexts(const Ref<Game::UIWindow>& window)
{
    WindowTexts texts;
    if (!Alive(window.Get()))
        return texts;
    std::vector<std::pair<Ref<ZorvoEngine::Transform>, std::string>> stack{{window->CachedTransform(), std::to_string(window->GetWindowId())}};
    while (!stack.empty())
    {
        auto [t, place] = std::move(stack.back());
        stack.pop_back();
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            continue;
        if (Ref<ZorvoEngine::UI::Text> text = o->GetComponent<ZorvoEngine::UI::Text>();
            Alive(text.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(text.Get())))
            if (Ref<System::String> words = text->get_text(); words.Get() != nullptr && words->get_Length() > 0)
                texts[place] = words->ToUtf8();
        std::map<std::string, int32_t> names;
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
            {
                const std::string name = NameOf(child->get_gameObject());
                stack.push_back({child, place + "/" + GameWalk::IndexedName(name, names[name]++)});
            }
    }
    return texts;
}

// A label's text as it reads, its rich text's tags (a colour) left out.
std::string PlainText(const Ref<ZorvoEngine::UI::Text>& label)
{
    Ref<System::String> words = Alive(label.Get()) ? label->get_text() : nullptr;
    const std::string text = words.Get() != nullptr ? words->ToUtf8() : std::string();
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '<')
            if (const size_t end = text.find('>', i); end != std::string::npos)
            {
                i = end;
                continue;
            }
        plain += text[i];
    }
    return plain;
}

// What the name plate over the player's own character shows (ExploreState.h's kHeadPlate): its name
// and, while the settings show titles over heads, its title (empty when none shows). Nothing while
// the character or its plate is not there.
WindowTexts HeadPlateTexts()
{
    WindowTexts texts;
    Game::SceneActor* actor = Game::SceneActorManager::HasInstance() ? Game::SceneActorManager::Instance()->GetPlayerActor() : nullptr;
    if (actor == nullptr || actor->GetId() == 0 || !actor->HasModel() || !Alive(actor->GetModel()->headDisplay.Get()))
        return texts;
    const Ref<Game::HeadDisplay>& plate = actor->GetModel()->headDisplay;
    if (!plate->IsAttached())
        return texts;
    const std::string place = std::to_string(kHeadPlate) + "/head/";
    if (plate->nameShown && Alive(plate->nameText.Get()))
        texts[place + "Name"] = PlainText(plate->nameText);
    if (Game::HeadDisplay::Options() && Game::HeadDisplay::Options()(Game::HeadDisplay::kTitlesOption))
    {
        const bool shown = Alive(plate->titleObject.Get()) && plate->titleObject->get_gameObject()->get_activeSelf();
        texts[place + "Title"] = shown ? PlainText(plate->titleText) : std::string();
    }
    return texts;
}

// The general a window shows: the one of the state's roster whose name one of its labels holds, alone.
std::string GeneralShown(const WindowTexts& texts, const StateFacts& facts)
{
    std::string shown;
    for (const auto& [fact, value] : facts)
    {
        if (fact.rfind("role ", 0) != 0 || fact.size() < 11 || fact.compare(fact.size() - 6, 6, " level") != 0)
            continue;
        const std::string name = fact.substr(5, fact.size() - 11);
        for (const auto& [place, text] : texts)
            if (text == name)
            {
                if (!shown.empty() && shown != name)
                    return {};
                shown = name;
            }
    }
    return shown;
}

std::string Utf8Of(const Ref<System::String>& text) { return text.Get() != nullptr ? text->ToUtf8() : std::string(); }

bool WindowInFront(int32_t id)
{
    if (!Game::UIManager::IsShown(id))
        return false;
    Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
    return Alive(window.Get()) && window->CachedGameObject()->get_activeInHierarchy();
}

// A cell's name and count as a list's cell fills them from its record; a general by a role token,
// a currency by its kind's item (kept in a purse), a step of the generals' road (item 50) kept as the
// road's, not the bag's.
ListedCell CellOf(const Game::CellReward& reward, uint16_t itemId, bool role)
{
    ListedCell cell;
    cell.name = reward.name.Get() != nullptr ? reward.name->ToUtf8() : std::string();
    Ref<System::String> count = Game::ItemCellFiller::RewardCountText(reward, false);
    cell.count = count.Get() != nullptr ? count->ToUtf8() : std::string();
    if (role)
        cell.kept = ListedCell::Kept::Yes;
    else if (itemId < 100 && reward.kind == itemId)
        cell.kept = ListedCell::Kept::IfHeld;
    else if (itemId == 50 || itemId == 0)
        cell.kept = ListedCell::Kept::No;
    return cell;
}

// A won battle's result (window 34): the items its cells show, and the merit and the generals'
// experience it sums in words of their own (the lord's experience, the first sum, is no purse).
bool BattleResultShown(std::string& title, std::vector<ListedCell>& cells)
{
    constexpr uint16_t kMeritItem = 7, kGeneralsExpItem = 16;
    if (!Game::Win34Ctrl::HasInstance() || !WindowInFront(Game::Win34View::kWindowId))
        return false;
    const Game::Win34Ctrl* result = Game::Win34Ctrl::Instance();
    title = "the battle's result";
    cells.clear();
    for (int32_t i = 0; i < result->GetRewardCount(); ++i)
    {
        const Game::Win34RewardEntry entry = result->GetReward(i);
        cells.push_back(CellOf(Game::Win34RewardCell::BuildRewardRecord(entry.itemId, entry.amount), entry.itemId, entry.itemId == 15));
    }
    for (const auto& [item, sum] : {std::pair{kMeritItem, result->secondSum}, std::pair{kGeneralsExpItem, result->thirdSum}})
        if (sum != 0)
            cells.push_back({Utf8Of(Game::GameUtil::GetItemName(item)), std::to_string(sum), ListedCell::Kept::IfHeld});
    return true;
}

// A claim's list in front (window 6 under the title of a claim's gains, not a list of what a chest
// may hold, or a battle's result): its title and the cells it shows, as its cells fill them.
bool ClaimListShown(std::string& title, std::vector<ListedCell>& cells)
{
    using Game::ItemListPopupCtrl;
    if (!ItemListPopupCtrl::HasInstance() || !WindowInFront(ItemListPopupCtrl::kWindowId))
        return BattleResultShown(title, cells);
    const ItemListPopupCtrl* list = ItemListPopupCtrl::Instance();
    title = list->title.Get() != nullptr ? list->title->ToUtf8() : std::string();
    // Items received, Draw results, and the chests' and gifts' Rewards.
    static constexpr int32_t kClaimTitles[] = {20634, 20109, 20181, 28021};
    if (std::none_of(std::begin(kClaimTitles), std::end(kClaimTitles),
                     [&](int32_t id) { return Game::GameText::HasText(id) && Game::GameText::GetText(id)->ToUtf8() == title; }))
        return false;
    cells.clear();
    for (const Game::ItemDisplayEntry& entry : list->entries)
        cells.push_back(CellOf(Game::ItemCellFiller::RewardOf(entry), entry.itemId, entry.isRole));
    return true;
}

class Comparison
{
public:
    explicit Comparison(std::string path) : m_File(std::move(path)) {}

    void Frame()
    {
        if (!Game::Ui::UIManager::HasInstance() || Game::PlayerData::Instance() == nullptr)
            return;
        const double now = ios::ActiveDriver().Now();
        const GameWalk::DownRecord& down = GameWalk::LastDown();
        if (const uint64_t generation = Game::StateChanges::Generation(); generation != m_Generation || down.count != m_Downs)
        {
            m_Generation = generation;
            m_Downs = down.count;
            m_ChangedAt = now;
        }
        Game::RequestWaitCtrl* waits = Game::RequestWaitCtrl::Instance();
        const bool waiting = waits != nullptr && waits->Count() > 0;
        std::string title;
        std::vector<ListedCell> cells;
        const bool listed = ClaimListShown(title, cells);
        if (listed ? m_Claims.Due(now, title, cells) && !waiting : m_Claims.Gone())
            JudgeClaimList(now);
        if (now - m_ChangedAt < kCompareRest || now - m_LookedAt < kCompareEvery || (waits != nullptr && waits->Count() > 0) ||
            Game::UIManager::IsShown(Game::kWindowLoading) || Game::UIManager::IsShown(Game::kWindowWaiting))
            return;
        m_LookedAt = now;
        const int64_t player = Game::PlayerData::Instance()->GetPlayerId();
        StateFacts facts;
        if (player == 0 || !m_File.Read(player, Account(), facts))
        {
            m_Agreement.Reset();
            return;
        }
        if (!listed)
            if (Holdings holdings; m_File.ReadHoldings(player, Account(), holdings))
                m_Claims.Before(now, holdings);
        std::set<int32_t> windows;
        for (const ShownFact& row : ShownFacts())
            windows.insert(row.window);
        std::vector<std::string> found;
        for (int32_t id : windows)
        {
            if (!Game::UIManager::IsShown(id))
                continue;
            Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
            if (!Alive(window.Get()) || !window->CachedGameObject()->get_activeInHierarchy() || window->CachedTransform()->get_localScale().x < 0.999f)
                continue;
            WindowTexts texts = ShownTexts(window);
            // The generals' list picking for a formation says whether each is in the formation
            // picked for, which may be another than the one the state's places name.
            if (id == Game::Win16View::kWindowId)
                if (Ref<Game::Win16View> list = Game::UIManager::GetWindowAs<Game::Win16View>(id);
                    Alive(list.Get()) && (list->Model().mode == 2 || list->Model().mode == 3))
                    std::erase_if(texts, [](const auto& text) { return text.first.ends_with("/Status"); });
            if (std::string general = GeneralShown(texts, facts); !general.empty())
                texts[kShownSubject] = general;
            for (std::string& d : Disagreements(id, texts, facts))
                found.push_back(std::move(d));
        }
        // The name plate over the lord, once the scene shows him.
        if (const WindowTexts head = HeadPlateTexts(); !head.empty())
            for (std::string& d : Disagreements(kHeadPlate, head, facts))
                found.push_back(std::move(d));
        for (const std::string& fault : m_Agreement.Held(now, found))
            if (m_Told.insert(fault).second)
                LogString("State differs: " + fault);
    }

    // A finger went down: the state before what its tap may claim.
    void Down()
    {
        const int64_t player = Game::PlayerData::Instance() != nullptr ? Game::PlayerData::Instance()->GetPlayerId() : 0;
        if (Holdings holdings; player != 0 && m_File.ReadHoldings(player, Account(), holdings))
            m_Claims.Before(ios::ActiveDriver().Now(), holdings);
    }

private:
    static std::string Account() { return Game::LoginCtrl::Instance() != nullptr ? Game::LoginCtrl::Instance()->Account() : std::string(); }

    void JudgeClaimList(double now)
    {
        const int64_t player = Game::PlayerData::Instance()->GetPlayerId();
        Holdings holdings;
        if (player == 0 || !m_File.ReadHoldings(player, Account(), holdings))
        {
            m_Claims.Reset();
            return;
        }
        for (const std::string& fault : m_Claims.Judge(now, holdings))
            if (m_Told.insert(fault).second)
                LogString("State differs: " + fault);
    }

    StateFile m_File;
    StateAgreement m_Agreement;
    ClaimListWatch m_Claims;
    std::set<std::string> m_Told;
    uint64_t m_Generation = 0, m_Downs = 0;
    double m_ChangedAt = 0, m_LookedAt = 0;
};

Comparison* gComparison = nullptr;
} // namespace

// The behaviour that compares, one frame each update.
class StateComparisonDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(StateComparisonDriver, ZorvoEngine::MonoBehaviour)

    void Update()
    {
        if (gComparison != nullptr)
            gComparison->Frame();
    }
};

ZORVO_DEFINE_CLASS_IN(StateComparisonDriver, "Assembly-CSharp.dll", "GameExplore", "StateComparisonDriver")
{
    ZORVO_METHOD(Update)
}

namespace
{
void StartComparison(int, LoadedObjectQueue*, int)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Ref<GameObject> object = System::New<GameObject>(System::String::New("StateComparison"));
    object->AddComponent<StateComparisonDriver>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace

bool InstallStateComparison(const std::string& path, std::string& error)
{
    if (path.empty())
    {
        error = "-exploreState needs the game server's state file";
        return false;
    }
    if (gComparison != nullptr)
        return true;
    gComparison = new Comparison(path);
    GameWalk::AddDownObserver([](const GameWalk::DownRecord&) {
        if (gComparison != nullptr && Game::Ui::UIManager::HasInstance())
            gComparison->Down();
    });
    StateComparisonDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartComparison);
    return true;
}
} // namespace GameExplore
