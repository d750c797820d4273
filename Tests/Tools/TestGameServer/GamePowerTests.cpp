// The power the game mode counts for a player (the rankings' rows, a power task's condition, a
// stage's clear records) is the game's own: the records a player of the state gets at the map entry,
// handed to the game's player state and computed by the game's role calculator over the same content
// tables, give the same power role by role and for the current formation, for the states that feed
// the calculation (formations, titles, worn and enhanced gear, a role's talents, a formation's item,
// the lord's learnt skills, steps and ranks, the formation window's partner posts, the collection's
// entries and sets).

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/RolePower.h"
#include "Tools/TestGameServer/Game/BattleTurn.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"

#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleStatCtrl.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace GameModeTest;
using Tools::TestGameServer;
using Tools::Game::GameContent;
using Tools::Game::GameMode;
using Tools::Game::Json;
using Tools::Game::Request;

// The sample's content with a few rows changed so that every part of the calculation has something
// to count: Guan Yu's first talent asks for the helm he wears, the first formation item's bonuses
// count for every role it stands behind, and the lord's second option (an action of the skill pages
// too) is a passive one that adds to a primary sum and to a percentage of the bonus block.
GameContent PowerContent()
{
    GameContent sample;
    std::string error;
    EXPECT_TRUE(sample.Load(GAME_MODE_RULES, error)) << error;
    std::map<std::string, std::vector<Json>> tables;
    for (const std::string& name : sample.TableNames())
        tables[name] = sample.Rows(name);
    for (Json& row : tables["TalentRow"])
        if (row["id"] == 501)
            row["value4"] = Json::array({3110, 0, 0, 0, 0, 0});
    for (Json& row : tables["SpecialBonusRow"])
        if (row["id"] == 1)
            for (Json& entry : row["entries"])
                if (entry.is_object() && entry.contains("type"))
                    entry["type"] = 0;
    for (Json& row : tables["BattleActionRow"])
        if (row["id"] == 102)
        {
            row["kind"] = 9;
            row["effectSetId"] = 9001;
        }
    tables["EffectSetRow"].push_back({{"id", 9001},
                                      {"entries", Json::array({{{"op", 13}, {"attr", 6}, {"base", 10}, {"perLevel", 5}},
                                                               {{"op", 14}, {"attr", 35}, {"base", 4}, {"perLevel", 2}},
                                                               {{"op", 13}, {"attr", 2}, {"base", 7}, {"perLevel", 1}},
                                                               Json::object()})}});
    // The collection's entries give bonuses at their stages (the sample's give points only).
    for (Json& row : tables["Win127Row"])
        if (row["id"] == 1 || row["id"] == 2)
            for (size_t j = 0; j < 2 && j < row["stages"].size(); ++j)
                row["stages"][j]["bonuses"] = Json::array({{{"attr", 1}, {"value", 15 + int(j)}}, {{"attr", 35}, {"value", 6}}});
    // A wave with the set-up's overrides over two bandits, a place whose unit the content lacks and
    // one whose look it lacks (the client leaves both empty), and a skilled unit.
    tables["BattleSetupRow"].push_back(
        {{"id", 9},
         {"slots", Json::array({{{"marker", 960}, {"unitId", 40}, {"override1", 70000}, {"override3", 123456}, {"override5", 77}},
                                {{"marker", 961}, {"unitId", 41}, {"override2", 9}, {"override4", 4321}},
                                {{"marker", 962}, {"unitId", 4999}},
                                {{"marker", 9999}, {"unitId", 42}},
                                Json::object(),
                                {{"marker", 962}, {"unitId", 46}}})}});
    // Its templates give every battle stat, two products past their stats' widths.
    Json every = {{"id", 9}};
    int n = 0;
    for (const char* field : {"attr6", "attr7", "attr8", "attr9", "attr10", "attr11", "attr12", "attr13", "attr14", "attr15", "attr16",
                              "attr17", "attr18", "attr19", "attr20", "attr21", "attr22", "attr23", "attr24", "attr26", "attr28", "value23"})
        every[field] = 3 + n++;
    Json growth = every;
    growth["id"] = 10;
    growth["attr8"] = 60000;
    growth["attr14"] = 200;
    tables["RoleAttrRow"].push_back(every);
    tables["RoleAttrRow"].push_back(growth);
    tables["BattleUnitRow"].push_back({{"id", 46}, {"level", 5}, {"attrRowId", 9}, {"attrRowId2", 10}, {"value13", 5},
                                       {"entries", Json::array({{{"value1", 6}, {"value2", 1}}, Json::object(), {{"value1", 2}}})}});
    Json rules = sample.Rules();
    // The test opens the content directly: the rules' content folder is not read again.
    GameContent content;
    content.Set(rules, tables);
    return content;
}

// The content's tables in the game's tables, filled as start-up fills them from the same rows.
void LoadGameTables(const GameContent& content)
{
    Game::ConfigTables::ResetRowsForTests();
    for (const std::string& name : content.TableNames())
    {
        const Game::RowTableFormat* format = Game::FindRowTableFormat(name);
        if (format == nullptr)
            continue;
        const std::string text = Json(content.Rows(name)).dump();
        Game::ConfigTables::FillStartupTable(name, format->readJsonRows(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
}

Game::PacketBuffer BufferOf(const Bytes& payload)
{
    Game::PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), b.Data->Data());
    b.Pos = 0;
    b.Length = static_cast<int32_t>(payload.size());
    return b;
}

// The game's player state filled from the map entry's frames as the game's reply handlers fill it,
// the hooks the player's composition gives the calculation (the lord's options, the talents), then
// every role's detail computed.
// What a role's detail holds of the calculation: attributes 1 to 28, the talent bits, the power and
// the bag slots worn by position.
struct DetailValues
{
    std::vector<int64_t> attrs;
    uint8_t talentBits = 0;
    int32_t power = 0;
    std::vector<uint16_t> equipSlots;
    bool operator==(const DetailValues&) const = default;
};

DetailValues ValuesOf(const Game::RoleDetailRecord& detail)
{
    DetailValues v;
    for (int32_t k = 1; k <= 28; ++k)
        v.attrs.push_back(Game::RoleCalc::DetailValue(detail, k));
    v.talentBits = detail.talentBits;
    v.power = detail.power;
    if (detail.equipSlots.Get())
        v.equipSlots.assign(detail.equipSlots->Data(), detail.equipSlots->Data() + detail.equipSlots->GetLength());
    return v;
}

void PrintTo(const DetailValues& v, std::ostream* os)
{
    *os << "power " << v.power << ", talents " << int(v.talentBits) << ", attributes";
    for (int64_t a : v.attrs)
        *os << ' ' << a;
    *os << ", worn";
    for (uint16_t s : v.equipSlots)
        *os << ' ' << s;
}

struct GameSide
{
    std::map<int, DetailValues> details;
    std::map<int, int32_t> roles;
    int32_t formation = 0;
    // The current formation's roles by their battle slot (1-9) with their figures 6-28 as a fighter
    // record carries them (the game's detail, 50 bytes).
    std::vector<std::pair<uint8_t, Bytes>> figures;
};

Bytes Figures(const Game::SecondaryAttrs& a)
{
    ByteWriter w;
    w.U32(static_cast<uint32_t>(a.attr6)).U32(static_cast<uint32_t>(a.attr7)).U16(a.attr8).U32(static_cast<uint32_t>(a.attr9)).U32(a.attr10);
    w.U16(a.attr11).U16(a.attr12).U16(a.attr13).U8(a.attr14).U8(a.attr15);
    for (uint16_t v : {a.attr16, a.attr17, a.attr18, a.attr19, a.attr20, a.attr21, a.attr22, a.attr23, a.attr24})
        w.U16(v);
    return w.U16(a.attr26).U16(a.attr28).U8(0).U8(0);
}

GameSide Compute(const std::vector<Frame>& frames)
{
    using namespace Game;
    PlayerData::Release();
    Mod4Sub23Ctrl::Release();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Tables() = TableBackedPlayerTables();
    PlayerHooks& hooks = PlayerData::Hooks();
    hooks.CanUseOption = [](uint16_t option) { return Mod4Sub23Ctrl::Instance()->CanUseOption(option); };
    hooks.SelectOptionRole = [](int32_t index) { Mod4Sub23Ctrl::Instance()->SelectRole(static_cast<uint8_t>(index)); };
    RoleStatCtrl::InstallHooks();
    // The collection as the game keeps it, from the frames that tell it.
    Win127Ctrl::ResetForTests();
    Win127Ctrl::InstallHooks();
    // The partner posts as the formation window keeps them from (4,66), for the roles of the current
    // formation.
    auto posts = std::make_shared<std::vector<PartnerListEntry>>();
    hooks.PartnerList = [posts] { return *posts; };
    hooks.IsRoleInFormation = [](int32_t index) {
        const PlayerData* p = PlayerData::Instance();
        const FormationRecord f = p->GetFormation(p->GetCurrentFormationIndex());
        bool in = false;
        for (int32_t i = 0; f.Slots && i < f.Slots->GetLength(); ++i)
            in = in || (*f.Slots)[i].RoleIndex == index;
        return in;
    };
    hooks.PowerChanged = [](int32_t, int32_t) {};
    PlayerData* player = PlayerData::Instance();
    std::vector<int> indices;
    for (const Frame& f : frames)
    {
        PacketBuffer b = BufferOf(f.payload);
        if (f.main == 1 && f.sub == 71 && PacketIO::ReadByte(b) == 1)
        {
            PacketIO::ReadUInt16(b);
            PacketIO::ReadInt32(b);
            PlayerProfile account = NewRecord<PlayerProfile>();
            EXPECT_TRUE(PacketIO::ReadRecord(b, account));
            player->SetProfile(account);
            const uint16_t n = PacketIO::ReadUInt16(b);
            for (uint16_t i = 0; i < n; ++i)
            {
                const uint16_t position = PacketIO::ReadUInt16(b);
                player->SetFlagByte(position, PacketIO::ReadByte(b));
            }
        }
        else if (f.main == 4 && f.sub == 1)
        {
            player->ResetRoles();
            player->SetRoleCapacity(PacketIO::ReadUInt16(b));
            const uint16_t n = PacketIO::ReadUInt16(b);
            for (uint16_t i = 0; i < n; ++i)
            {
                const uint8_t index = static_cast<uint8_t>(PacketIO::ReadUInt16(b));
                RoleRecord role{};
                EXPECT_TRUE(PacketIO::ReadRecord(b, role));
                player->SetRole(index, role, false);
                indices.push_back(index);
            }
        }
        else if (f.main == 3 && f.sub == 1)
        {
            PacketIO::ReadUInt16(b);
            const uint16_t n = PacketIO::ReadUInt16(b);
            for (uint16_t i = 0; i < n; ++i)
            {
                const uint16_t slot = PacketIO::ReadUInt16(b);
                ItemRecord item{};
                EXPECT_TRUE(PacketIO::ReadRecord(b, item));
                player->SetEquipRecord(slot, item);
            }
        }
        else if (f.main == 4 && f.sub == 12)
        {
            player->ResetFormations();
            const uint8_t current = PacketIO::ReadByte(b);
            for (int32_t k = 0; k < PlayerData::kFormationCount; ++k)
            {
                player->SetFormationValue(k, PacketIO::ReadInt32(b));
                for (int32_t s = 0; s < PlayerData::kFormationSlots; ++s)
                {
                    FormationSlot place{};
                    EXPECT_TRUE(PacketIO::ReadRecord(b, place));
                    player->SetFormationSlotRaw(k, s, place);
                }
            }
            player->SetLoaded(true);
            player->SetCurrentFormationIndex(current);
            player->MarkFormationRolesBusy();
        }
        else if (f.main == 3 && f.sub == 70)
        {
            const uint8_t kind = PacketIO::ReadByte(b);
            if (kind == 2)
                for (uint8_t i = 0, n = PacketIO::ReadByte(b); i < n; ++i)
                {
                    const uint8_t entry = PacketIO::ReadByte(b);
                    Win127Ctrl::SetEntryValue(entry, PacketIO::ReadUInt16(b));
                }
            else if (kind == 3)
            {
                PacketIO::ReadByte(b);
                uint8_t sets[3];
                for (uint8_t& set : sets)
                    set = PacketIO::ReadByte(b);
                Win127Ctrl::Instance()->OnSlotsUpdated(0, sets);
            }
        }
        else if (f.main == 4 && f.sub == 66)
        {
            posts->clear();
            for (int32_t i = 0; i < 6; ++i)
            {
                PartnerListEntry e;
                e.rowId = PacketIO::ReadByte(b);
                e.value = PacketIO::ReadByte(b);
                e.partnerIndex = PacketIO::ReadByte(b);
                posts->push_back(e);
            }
        }
        else if (f.main == 4 && f.sub == 35 && PacketIO::ReadByte(b) == 1)
        {
            const uint8_t n = PacketIO::ReadByte(b);
            for (uint8_t i = 0; i < n; ++i)
            {
                System::Ref<System::Array<uint8_t>> page = System::Array<uint8_t>::New(48);
                for (int32_t k = 0; k < 48; ++k)
                    (*page)[k] = PacketIO::ReadByte(b);
                player->SetSkillPage(i, page);
            }
        }
    }
    player->RefreshAllWithPowerNotice();
    GameSide side;
    for (int index : indices)
    {
        side.roles[index] = player->GetRoleDetail(index).power;
        side.details[index] = ValuesOf(player->GetRoleDetail(index));
    }
    side.formation = player->GetFormationPower();
    for (int32_t i = 0; i < 6; ++i)
    {
        const uint16_t word = player->GetFormationSlotValue(player->GetCurrentFormationIndex(), i);
        const int32_t index = word & 0xFF;
        if (index != 255 && (word >> 8) <= 8 && player->GetRole(index).roleId != 0)
            side.figures.emplace_back(static_cast<uint8_t>((word >> 8) + 1), Figures(player->GetRoleDetail(index).secondaries));
    }
    PlayerData::Release();
    Mod4Sub23Ctrl::Release();
    Win127Ctrl::ResetForTests();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Tables() = PlayerTables{};
    return side;
}

Bytes Login(const std::string& account) { return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(GameModeTest::IssuedPassword(account)).U8(1); }

Bytes Named(const std::string& name)
{
    ByteWriter w;
    Tools::Game::WriteText(w, name);
    return w.U8(1).U8(1);
}

Tools::Game::ItemRecord Piece(uint16_t item, uint8_t holder, uint8_t bonus = 0, uint8_t bonusIndex = 0)
{
    Tools::Game::ItemRecord r;
    r.itemId = item;
    r.quantity = 1;
    r.holder = holder;
    r.bonus = bonus;
    r.bonusIndex = bonusIndex;
    return r;
}

class GamePower : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content = PowerContent();
        LoadGameTables(content);
        game = std::make_unique<GameMode>();
        std::string error;
        ASSERT_TRUE(game->Open(content, folder / "state.db", error)) << error;
        server = std::make_unique<TestGameServer>();
        EchoEnds(*server);
        game->Install(*server, nullptr, nullptr, {});
        ASSERT_TRUE(server->Start(0));
    }
    void TearDown() override
    {
        server->Stop();
        Game::ConfigTables::ResetRowsForTests();
    }

    TestFolder folder;
    GameContent content;
    std::unique_ptr<GameMode> game;
    std::unique_ptr<TestGameServer> server;
};

// Each state as a change of the new player's; the player logs in again after it, and the powers the
// server counts, the power ranking's own row and the game's computation of the frames it got agree.
TEST_F(GamePower, TheServersPowerIsTheGamesForEveryStateThatFeedsIt)
{
    using namespace Tools::Game;
    struct Case
    {
        const char* what;
        std::function<void(Request&)> change;
    };
    const Case cases[] = {
        {"a new player: the lord alone in the first formation", [](Request&) {}},
        {"the second formation current: the lord, Guan Yu and Zhang Fei", [](Request& r) { SetNumber(r, "formation.current", 1); }},
        {"a title owned (its flag set)", [](Request& r) { SetFlag(r, 5301, true, false); }},
        {"gear worn: the blade enhanced on the lord, the helm that Guan Yu's talent asks for, a ring with an extra value",
         [](Request& r) {
             SetNumber(r, "formation.current", 1);
             ItemRecord blade = Piece(3101, 0, 2, 3);
             blade.mainValues = {140, 0};
             SetSlot(r, 0, blade, false);
             ItemRecord helm = Piece(3110, 1);
             helm.mainValues = {50, 0};
             SetSlot(r, 1, helm, false);
             ItemRecord ring = Piece(3114, 2, 1, 7);
             ring.mainValues = {42, 0};
             ring.extraAttrs[0] = 6;
             ring.extraAttrs[2] = 30;
             SetSlot(r, 2, ring, false);
         }},
        {"a formation item of the special kind behind the current formation",
         [](Request& r) {
             SetNumber(r, "formation.current", 1);
             ItemRecord special = Piece(5101, 255, 2);
             special.quantity = 3;
             SetSlot(r, 5, special, false);
             Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ? AND idx = 1");
             q.Bind(1, r.Player());
             ASSERT_TRUE(q.Step());
             Bytes record = q.Blob(0);
             record[0] = 5;
             record[1] = record[2] = record[3] = 0;
             Query u = r.State().Prepare("UPDATE formations SET record = ? WHERE player = ? AND idx = 1");
             u.BindBlob(1, record).Bind(2, r.Player());
             u.Run();
         }},
        {"the lord's skills learnt on every page, a general of a higher rank and step",
         [](Request& r) {
             SetNumber(r, "formation.current", 1);
             SetBytes(r, "account.skillPages", Bytes(240, 3));
             auto guan = Role(r, 1);
             ASSERT_TRUE(guan);
             guan->rank = 6;
             guan->step = 20;
             guan->level = 45;
             SetRole(r, 1, *guan, false);
         }},
        {"the lord's formation current again, no post open", [](Request& r) { SetNumber(r, "formation.current", 0); }},
        {"partner posts: Guan Yu on the post that prefers him, Zhang Fei on one that prefers another, the lord's formation",
         [](Request& r) {
             SetNumber(r, "formation.current", 0);
             const auto post = [&r](int index, int row, int role) {
                 SetNumber(r, "formationPost." + std::to_string(index) + ".row", row);
                 SetNumber(r, "formationPost." + std::to_string(index) + ".level", 1);
                 SetNumber(r, "formationPost." + std::to_string(index) + ".role", role);
             };
             post(0, 1, 1);
             post(3, 3, 2);
         }},
        {"partner posts beside the second formation: a post's general in the formation counts for the others too",
         [](Request& r) { SetNumber(r, "formation.current", 1); }},
        {"the collection: two entries owned at their second and first stages (the points open both count rows), two sets placed",
         [](Request& r) {
             SetNumber(r, "formation.current", 1);
             SetFlag(r, 501, true, false);
             SetFlag(r, 502, true, false);
             SetNumber(r, "collection.value.1", 35);
             SetNumber(r, "collection.value.2", 12);
             SetBytes(r, "collection.slots", Bytes{1, 2, 0});
         }},
    };
    auto c = std::make_unique<FrameClient>(server->Port());
    c->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    c->Ask(1, 72, Named("Qiao"), 2, 1);
    const int connection = 1;
    int64_t player = 0;
    game->Transact(connection, [&](Request& r) { player = r.Player(); });
    ASSERT_NE(player, 0);
    uint8_t kind = 0;
    for (const Json& row : content.Rows("Win106Row"))
        if (GameContent::Int(row, "value6") == 7)
            kind = static_cast<uint8_t>(GameContent::Int(row, "value5"));
    std::vector<int64_t> formations;
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(game->Transact(connection, [&](Request& r) { each.change(r); }));
        auto again = std::make_unique<FrameClient>(server->Port());
        std::vector<Frame> frames = again->Ask(1, 71, Login("demo00007#guest"), 2, 1, 400);
        const std::vector<Frame> entry = again->Ask(2, 2, {}, 6, 2, 100);
        frames.insert(frames.end(), entry.begin(), entry.end());
        const GameSide expected = Compute(frames);
        std::map<int, int32_t> powers;
        int64_t formation = 0;
        std::vector<std::pair<uint8_t, Bytes>> figures;
        // The state keeps the powers as they stood after the change: by role, -1 the formation's.
        std::map<int, int32_t> kept;
        game->Transact(connection, [&](Request& r) {
            Query q = r.State().Prepare("SELECT idx, power FROM powers WHERE player = ?");
            q.Bind(1, player);
            while (q.Step())
                kept[static_cast<int>(q.Int(0))] = static_cast<int32_t>(q.Int(1));
            powers = RolePowers(r, player);
            formation = FormationPower(r, player);
            // The fighters another player's battle meets: their figures at offset 12 of the record.
            for (const auto& [slot, record] : FormationFighters(r, player))
                figures.emplace_back(slot, Bytes(record.begin() + 12, record.begin() + 62));
        });
        EXPECT_FALSE(figures.empty());
        EXPECT_EQ(figures, expected.figures) << "the fighters' figures are the game's own";
        EXPECT_EQ(powers, expected.roles);
        std::map<int, int32_t> keptExpected = expected.roles;
        keptExpected[-1] = expected.formation;
        EXPECT_EQ(kept, keptExpected) << "the state's table of powers";
        // A role link of the chat carries each role as the game computes its detail.
        for (const auto& [index, detail] : expected.details)
        {
            std::optional<Bytes> wire;
            game->Transact(connection, [&](Request& r) { wire = RoleSnapshotWire(r, player, index); });
            ASSERT_TRUE(wire.has_value());
            ASSERT_EQ(wire->size(), size_t(::Game::RoleSnapshot::PackedSize()));
            ::Game::PacketBuffer b = BufferOf(*wire);
            ::Game::RoleSnapshot snapshot = ::Game::RoleSnapshot::Create();
            ASSERT_TRUE(::Game::PacketIO::ReadRecord(b, snapshot));
            EXPECT_NE(snapshot.Role.roleId, 0) << "role " << index;
            EXPECT_EQ(ValuesOf(snapshot.Detail), detail) << "role " << index;
        }
        game->Transact(connection, [&](Request& r) { EXPECT_FALSE(RoleSnapshotWire(r, player, 200).has_value()) << "a slot with no role"; });
        EXPECT_EQ(formation, expected.formation);
        formations.push_back(formation);
        EXPECT_GT(formation, 0);
        const Frame own = Of(again->Ask(15, 101, ByteWriter().U8(kind).U16(7)), 15, 101).at(0);
        EXPECT_EQ(U32At(own.payload, 5), static_cast<uint32_t>(expected.formation)) << "the power ranking's own row";
    }
    // The posts' shares count: the lord's formation is stronger with them than without.
    ASSERT_EQ(formations.size(), std::size(cases));
    EXPECT_GT(formations[7], formations[6]);
}

// The units the server reckons a battle against a wave with are the game's as it builds them from the
// same content for the fight (5,31: the unit rows' templates at their level, the set-up's overrides
// over them, a place left empty where the unit or its look is missing): the same battle stats, level
// and normal action.
TEST_F(GamePower, AWavesUnitsAreTheGamesAsItBuildsThemForTheFight)
{
    using Tools::Game::Json;
    for (int64_t setup : {1, 2, 3, 9})
    {
        const Game::BattleSetupRow row = Game::ConfigTables::GetBattleEntryRow(static_cast<uint16_t>(setup));
        ASSERT_EQ(row.id, setup);
        const Json& slots = (*content.Row("BattleSetupRow", setup))["slots"];
        int units = 0;
        for (int32_t j = 0; j < 9 && j < row.slots->GetLength(); ++j)
        {
            const Game::FormationSlotEntry& s = row.slots->Data()[j];
            Game::BattleUnitData info{};
            if (s.marker != 0)
                info = Game::BattleCalc::BuildMonsterUnitData(1, static_cast<uint8_t>(j), s);
            const std::optional<Tools::Game::UnitStats> server =
                static_cast<size_t>(j) < slots.size() ? Tools::Game::TableUnitStats(content, slots[size_t(j)]) : std::nullopt;
            if (s.marker == 0 || info.DisplayId == 0)
            {
                EXPECT_FALSE(server) << "set-up " << setup << " place " << j << ": the game leaves it empty";
                continue;
            }
            ASSERT_TRUE(server) << "set-up " << setup << " place " << j;
            ++units;
            // The overrides as the 5,31 reply lays them over the built unit.
            const std::pair<uint32_t, int32_t> overrides[] = {
                {s.override1, 6}, {s.override2, 7}, {s.override3, 9}, {s.override4, 10}, {s.override5, 11}};
            for (const auto& [value, kind] : overrides)
                if (value != 0)
                    Game::UnitAttr::Set(info, kind, value);
            // The stats by kind (6-24 and 26), and the block's 26th value where a role's 28 stands.
            for (int32_t k = 6; k <= 26; ++k)
                EXPECT_EQ(server->stats[size_t(k)], Game::UnitAttr::Get(info, k)) << "set-up " << setup << " place " << j << " stat " << k;
            EXPECT_EQ(server->stats[28], info.Attributes.Attributes.Stat26) << "set-up " << setup << " place " << j;
            EXPECT_EQ(server->level, info.Attributes.OrderKey) << "set-up " << setup << " place " << j;
            EXPECT_EQ(server->action, info.State.Normal.ActionId) << "set-up " << setup << " place " << j;
        }
        EXPECT_GT(units, 0) << "set-up " << setup;
    }
}
} // namespace
