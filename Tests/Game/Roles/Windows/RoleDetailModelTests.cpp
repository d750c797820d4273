// Window 15's detail without widgets: the shown role with pending and planned levels, the stat
// change texts and the announcement of newly active bonuses.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Windows/RoleDetailModel.h"
#include "Game/Text/GameUtil.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UITestSupport.h"

#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/Inventory.h"
#include "Game/Records/BitFlags.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameSprites.h"
#include "Tests/Support/UI/UIScene.h"

#include <map>
#include <memory>

#include "Tests/Support/Player/RecordingInventory.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;

TalentRow Bonus(uint16_t id, uint8_t kind, uint32_t nameText)
{
    TalentRow t = NewRecord<TalentRow>();
    t.id = id;
    t.value3 = kind;
    t.value2 = nameText;
    return t;
}

class RoleDetailModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*roles)[i] = NewRecord<RoleRow>();
            (*roles)[i].id = i == 0 ? 1 : 20;
            (*roles)[i].nameTextId = 900;
            (*roles)[i].talentIds->Data()[0] = 11;
            (*roles)[i].talentIds->Data()[1] = 12;
            (*roles)[i].talentIds->Data()[2] = 13;
        }
        // Voices read the display table (row 0: no sound).
        ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        ConfigTables::FillRoleRows(roles);
        ConfigTables::FillTalentRows(Array<TalentRow>::From({Bonus(11, 2, 901), Bonus(12, 3, 902), Bonus(13, 8, 903)}));
        RoleTest::UseTexts({{900, u"Guan"}, {901, u"Valor"}, {902, u"Hidden"}, {903, u"Grace"}, {65999, u"{0} gains {1}"}});
        PlayerData::Instance()->SetPlayerName(System::String::New("Lead"));
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 20;
        r.level = 30;
        const RoleSkill actions[] = {{501, 5}, {502, 10}, {503, 3}, {504, 7}};
        for (int32_t i = 0; i < 4; ++i)
            r.skills->Data()[i] = actions[i];
        PlayerData::Instance()->SetRole(3, r, false);
        model.currentRole = 3;
    }
    void TearDown() override
    {
        FloatTextCtrl::Release();
        PlayerData::Release();
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
    }
    static RoleDetailRecord Detail(std::initializer_list<std::pair<int32_t, int32_t>> stats, uint8_t bonusBits = 0)
    {
        RoleDetailRecord d = NewRecord<RoleDetailRecord>();
        for (auto [stat, value] : stats)
            RoleCalc::AddToDetail(stat, value, d);
        d.talentBits = bonusBits;
        return d;
    }
    std::vector<std::string> Messages() const { return ui.MessageTexts(); }

    RecordingGameUi ui;
    RoleDetailModel model;
};

TEST_F(RoleDetailModelTest, TheShownRoleCarriesPendingAndPlannedLevels)
{
    struct Case
    {
        uint16_t pending;
        uint8_t slot;
        std::vector<uint16_t> plan;
        std::vector<uint16_t> levels;
    };
    for (const Case& c : {Case{0, 0, {}, {5, 10, 3, 7}}, Case{3, 1, {}, {5, 13, 3, 7}},
                          Case{0, 0, {1, 0, 0, 2}, {6, 10, 3, 9}}, Case{3, 1, {1, 0, 0, 2}, {6, 13, 3, 9}}})
    {
        const RoleRecord shown = model.ShownRole(c.pending, c.slot, c.plan);
        std::vector<uint16_t> levels;
        for (int32_t i = 0; i < 4; ++i)
            levels.push_back(shown.skills->Data()[i].skillLevel);
        EXPECT_EQ(levels, c.levels);
    }
    EXPECT_EQ(PlayerData::Instance()->GetRole(3).skills->Data()[1].skillLevel, 10); // the record is untouched
}

TEST_F(RoleDetailModelTest, ChangedStatsFloatInStatOrderWithTheirSignAndColour)
{
    model.ShowStatChanges(Detail({{9, 500}, {1, 10}}), Detail({{9, 380}, {1, 15}, {28, 3}}), 20);
    ASSERT_EQ(model.floatQueue.size(), 2u); // stat 28 is not announced
    EXPECT_EQ(model.floatQueue[0].text->ToUtf8(), GameUtil::GetStatName(1)->ToUtf8() + "+5");
    EXPECT_EQ(model.floatQueue[0].colour, FloatTextCtrl::IncreaseColour());
    EXPECT_EQ(model.floatQueue[1].text->ToUtf8(), GameUtil::GetStatName(9)->ToUtf8() + "-120");
    EXPECT_EQ(model.floatQueue[1].colour, FloatTextCtrl::DecreaseColour());
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingTextCount(), 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RoleDetailModelTest, OnlyNewlyActiveBonusesOfKindsTwoEightAndNineAreAnnounced)
{
    struct Case
    {
        uint16_t roleId;
        uint8_t before, after;
        std::vector<std::string> messages;
    };
    // Bit j (from 1) stands for the j-th bonus of the row: 11 (kind 2), 12 (kind 3), 13 (kind 8).
    for (const Case& c : {Case{20, 0x0, 0xE, {"Guan gains Valor, Grace"}}, Case{20, 0x2, 0xE, {"Guan gains Grace"}},
                          Case{20, 0x0, 0x4, {}}, Case{20, 0xE, 0xE, {}}, Case{1, 0x0, 0x2, {"Lead gains Valor"}}})
    {
        ui.messages.clear();
        model.ShowStatChanges(Detail({}, c.before), Detail({}, c.after), c.roleId);
        EXPECT_EQ(Messages(), c.messages) << int(c.before) << " -> " << int(c.after);
    }
}

TEST_F(RoleDetailModelTest, TheOneShotFlagsAreClearedAndAnUnchangedPowerFloatsNothing)
{
    model.showStatChanges = model.showActionEffect = model.showPowerChange = true;
    model.RecomputeDetail(3, 1, {});
    EXPECT_FALSE(model.showStatChanges);
    EXPECT_FALSE(model.showActionEffect);
    EXPECT_FALSE(model.showPowerChange);
    EXPECT_EQ(model.powerBefore, model.powerAfter); // the role stands in no formation
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingChangeCount(), 0);
    EXPECT_EQ(model.StatTable()[0].stat, 9);
    EXPECT_EQ(model.StatTable()[25].stat, 28);
}
// The header, level bar, power and attribute table on their widgets.
TEST_F(RoleDetailModelTest, TheWindowsHeaderLevelBarPowerAndTableShowTheRole)
{
    using ViewTest::Node;
    using ZorvoEngine::GameObject;
    using ZorvoEngine::UI::Text;
    auto texts = ConfigTables::TextTable::New();
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
             {900, u"Guan"}, {69510, u"Not started"}, {69990, u"-"}, {21473, u"General"}, {20007, u"Power {0}"}})
        texts->Add(id, System::String::New(text));
    ConfigTables::SetTextTable(texts);
    Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 30;
    (*levels)[0].threshold1 = 100;
    (*levels)[0].threshold2 = 400;
    ConfigTables::BuildLevelTable(levels);
    RoleRecord r = PlayerData::Instance()->GetRole(3);
    r.exp = 100;
    r.step = 1;
    PlayerData::Instance()->SetRole(3, r, false);

    Ref<GameObject> canvas = UITest::MakeCanvas("DetailCanvas");
    Ref<GameObject> root = Node("Wn015RoleDetail", canvas);
    Ref<RoleDetailWindowView> view = root->AddComponent<RoleDetailWindowView>();
    view->nameText = Node("Name", root)->AddComponent<Text>();
    view->stepNameText = Node("Step", root)->AddComponent<Text>();
    view->stepValueText = Node("StepValue", root)->AddComponent<Text>();
    view->levelText = Node("Level", root)->AddComponent<Text>();
    view->levelLabel = Node("LevelLabel", root)->AddComponent<Text>();
    view->expFill = Node("Fill", root)->AddComponent<ZorvoEngine::UI::Image>();
    view->powerText = Node("Power", root)->AddComponent<Text>();
    view->statNames = DetailTextArray::New(26);
    view->statValues = DetailTextArray::New(26);
    for (int32_t i = 0; i < 26; ++i)
    {
        (*view->statNames)[i] = Node("StatName", root)->AddComponent<Text>();
        (*view->statValues)[i] = Node("StatValue", root)->AddComponent<Text>();
    }
    view->Setup();
    view->ShowWithParams(Array<int32_t>::From({0, 3}));
    auto textOf = [](const Ref<Text>& t) { return t->get_text()->ToUtf8(); };
    EXPECT_EQ(textOf(view->nameText), GameUtil::GetRoleName(20)->ToUtf8());
    EXPECT_EQ(textOf(view->stepNameText), "Not started");
    EXPECT_EQ(textOf(view->stepValueText), "-");
    EXPECT_EQ(textOf(view->levelText), "30");
    EXPECT_EQ(textOf(view->levelLabel), "General"); // not the player's own role: the second threshold
    EXPECT_FLOAT_EQ(view->expFill->get_fillAmount(), 0.25f);
    EXPECT_EQ(textOf(view->powerText), "Power " + std::to_string(view->Model().detail.power));
    const auto table = view->Model().StatTable();
    for (int32_t i = 0; i < 26; ++i)
    {
        EXPECT_EQ(textOf((*view->statNames)[i]), GameUtil::GetStatName(static_cast<uint32_t>(table[static_cast<size_t>(i)].stat))->ToUtf8());
        EXPECT_EQ(textOf((*view->statValues)[i]), std::to_string(table[static_cast<size_t>(i)].value));
    }
    view->ShowWithParams(Array<int32_t>::From({0, 9})); // an empty role: nothing changes
    EXPECT_EQ(view->Model().currentRole, 3);
    UITest::DestroyNow(canvas);
    ConfigTables::ResetForTests();
}

// The bag as window 15's equipment slots ask it: two owned records by bag slot.
class SlotBag final : public TestSupport::RecordingInventory
{
public:
    ItemInfoRef GetBySlot(uint16_t slotId) override
    {
        auto found = items.find(slotId);
        return found == items.end() ? EmptyItemInfo() : found->second;
    }
    int32_t GetCount() override { return static_cast<int32_t>(items.size()); }
    uint8_t GetAddableCount(uint16_t) override { return 255; }
    bool IsLoaded() override { return true; }
    std::map<uint16_t, ItemInfoRef> items;
};

// Window 15's equipment slots and bonus list (tab 2) on their widgets.
class RoleEquipBonusTest : public RoleDetailModelTest
{
protected:
    void SetUp() override
    {
        RoleDetailModelTest::SetUp();
        using ViewTest::Node;
        using ZorvoEngine::UI::Image;
        using ZorvoEngine::UI::Text;
        previousSprites = GetSpriteSource();
        SetSpriteSource(&sprites);
        ReplySink::ResetSeams();
        ReplySink::Take();
        RoleListFilter::Release();
        auto texts = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {900, u"Guan"}, {901, u"Valor"}, {902, u"Hidden"}, {903, u"Grace"}, {950, u"Bonds"}, {20733, u"+{0}"},
                 {21497, u"No bonuses"}})
            texts->Add(id, System::String::New(text));
        ConfigTables::SetTextTable(texts);
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(1);
        (*roles)[0] = NewRecord<RoleRow>();
        (*roles)[0].id = 20;
        (*roles)[0].nameTextId = 900;
        (*roles)[0].titleTextId = 950;
        const uint16_t bonusIds[] = {11, 12, 0, 13, 77}; // 77 names no bonus row
        for (int32_t i = 0; i < 5; ++i)
            (*roles)[0].talentIds->Data()[i] = bonusIds[i];
        ConfigTables::FillRoleRows(roles);
        Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
        (*levels)[0] = NewRecord<LevelRow>();
        (*levels)[0].level = 30;
        ConfigTables::BuildLevelTable(levels);

        auto bag = std::make_shared<SlotBag>();
        ItemInfo plain;
        plain.slotId = 7;
        plain.itemId = 60;
        plain.kind = 110;
        plain.quality = 2;
        ItemInfo raised = plain;
        raised.slotId = 8;
        raised.itemId = 61;
        raised.kind = 111;
        raised.upgradeLevel = 3;
        raised.bonusGrade = 2;
        bag->items[7] = std::make_shared<ItemInfo>(plain);
        bag->items[8] = std::make_shared<ItemInfo>(raised);
        Inventory::Install(bag);
        this->bag = bag;

        RoleDetailRecord stored = PlayerData::Instance()->GetRoleDetail(3);
        stored.equipSlots = Array<uint16_t>::New(10);
        for (uint16_t& e : *stored.equipSlots)
            e = 0xFFFF;
        (*stored.equipSlots)[1] = 7;
        (*stored.equipSlots)[2] = 8;
        stored.talentBits = static_cast<uint8_t>(BitFlags::SetMasks[0] | BitFlags::SetMasks[3]);
        stored.other = Array<uint8_t>::From({1, 0, 0, 1, 0, 0});
        PlayerData::Instance()->SetRoleDetail(3, stored);

        canvas = UITest::MakeCanvas("EquipCanvas");
        Ref<ZorvoEngine::GameObject> root = Node("Wn015RoleDetail", canvas);
        view = root->AddComponent<RoleDetailWindowView>();
        view->equipIcons = DetailImageArray::New(10);
        view->equipFrames = DetailImageArray::New(10);
        view->equipLevelTexts = DetailTextArray::New(10);
        view->equipGradeIcons = DetailImageArray::New(10);
        view->equipDots = DetailObjectArray::New(10);
        for (int32_t h = 0; h < 10; ++h)
        {
            Ref<ZorvoEngine::GameObject> slot = Node(RoleDetailWindowView::kSlotNames[static_cast<size_t>(h)], root);
            slots.push_back(slot);
            (*view->equipIcons)[h] = Node("Icon", slot)->AddComponent<Image>();
            (*view->equipFrames)[h] = Node("Frame", slot)->AddComponent<Image>();
            (*view->equipLevelTexts)[h] = Node("Level", slot)->AddComponent<Text>();
            (*view->equipGradeIcons)[h] = Node("Grade", slot)->AddComponent<Image>();
            (*view->equipDots)[h] = Node("Dot", slot);
        }
        view->bonusTitle = Node("BonusTitle", root)->AddComponent<Text>();
        view->bonusRows = Array<BonusRowWidgets>::New(5);
        for (BonusRowWidgets& w : *view->bonusRows)
        {
            Ref<ZorvoEngine::GameObject> row = Node("BonusRow", root);
            w.nameText = Node("Name", row)->AddComponent<Text>();
            w.conditionText = Node("Condition", row)->AddComponent<Text>();
            w.effectText = Node("Effect", row)->AddComponent<Text>();
            w.effectMark = Node("Mark", row)->AddComponent<Image>();
            w.activeMark = Node("Active", row);
        }
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Inventory::Install(nullptr);
        SetSpriteSource(previousSprites);
        RoleTest::ResetRoleState();
        ConfigTables::ResetForTests();
        RoleDetailModelTest::TearDown();
    }
    std::string SpriteName(const Ref<ZorvoEngine::UI::Image>& image) const
    {
        for (const auto& [name, sprite] : sprites.byName)
            if (sprite.Get() == image->get_sprite().Get())
                return name;
        return std::string();
    }
    static ZorvoEngine::Vector2 Size(const Ref<ZorvoEngine::UI::Image>& image)
    {
        return image->get_rectTransform()->get_sizeDelta();
    }

    // A candidate stronger than anything worn (power 100).
    void OfferCandidate()
    {
        ItemInfo candidate;
        candidate.slotId = 20;
        candidate.itemId = 70;
        candidate.kind = 110;
        candidate.power = 100;
        bag->listAnswer = {std::make_shared<ItemInfo>(candidate)};
    }

    std::shared_ptr<SlotBag> bag;
    GameUiTest::MadeSprites sprites;
    ISpriteSource* previousSprites = nullptr;
    Ref<ZorvoEngine::GameObject> canvas;
    Ref<RoleDetailWindowView> view;
    std::vector<Ref<ZorvoEngine::GameObject>> slots;
};

TEST_F(RoleEquipBonusTest, SlotsShowEmptyKindsOrTheWornItemsWithTheirLevelAndGrade)
{
    OfferCandidate();
    view->ShowWithParams(Array<int32_t>::From({0, 3}));
    struct Case
    {
        int32_t slot;
        std::string icon, frame;
        ZorvoEngine::Vector2 size;
        bool levelShown, gradeShown, dot;
    } cases[] = {
        {0, GameUtil::EquipKindSpriteName(101)->ToUtf8(), RoleDetailWindowView::kEmptyFrameSprite, {64, 64}, false, false, true},
        {1, "", GameUtil::QualitySpriteName(2)->ToUtf8(), {65, 65}, false, false, true}, // level 0, grade 0
        {2, "", GameUtil::QualitySpriteName(2)->ToUtf8(), {65, 65}, true, true, true},
        {7, GameUtil::EquipKindSpriteName(114)->ToUtf8(), RoleDetailWindowView::kEmptyFrameSprite, {64, 64}, false, false, true},
        {8, GameUtil::EquipKindSpriteName(0)->ToUtf8(), RoleDetailWindowView::kEmptyFrameSprite, {40, 47}, false, false, false},
        {9, GameUtil::EquipKindSpriteName(0)->ToUtf8(), RoleDetailWindowView::kEmptyFrameSprite, {40, 47}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        if (!c.icon.empty())
        {
            EXPECT_EQ(SpriteName((*view->equipIcons)[c.slot]), c.icon);
        }
        EXPECT_EQ(SpriteName((*view->equipFrames)[c.slot]), c.frame);
        EXPECT_EQ(Size((*view->equipIcons)[c.slot]), c.size);
        EXPECT_EQ((*view->equipLevelTexts)[c.slot]->get_gameObject()->get_activeSelf(), c.levelShown);
        EXPECT_EQ((*view->equipGradeIcons)[c.slot]->get_gameObject()->get_activeSelf(), c.gradeShown);
        EXPECT_EQ((*view->equipDots)[c.slot]->get_activeSelf(), c.dot);
    }
    EXPECT_EQ((*view->equipLevelTexts)[2]->get_text()->ToUtf8(), "+3");
    EXPECT_EQ(SpriteName((*view->equipGradeIcons)[2]), GameUtil::OffsetSpriteName(2, 250)->ToUtf8());
    EXPECT_EQ((*view->equipIcons)[2]->get_sprite().Get(), GameUtil::GetItemIcon(61).Get());
    EXPECT_EQ(RoleDetailWindowView::SlotItemKind(1), 101);
    EXPECT_EQ(RoleDetailWindowView::SlotItemKind(8), 114);
    EXPECT_EQ(RoleDetailWindowView::SlotItemKind(9), 0);
    EXPECT_EQ(RoleDetailWindowView::SlotItemKind(0), 0);
}

TEST_F(RoleEquipBonusTest, SlotClicksOpenTheChoiceOnlyForItemSlotsWithCandidates)
{
    view->ShowWithParams(Array<int32_t>::From({0, 3}));
    Win71Ctrl* bagCtrl = Win71Ctrl::Instance();
    view->OnEquipSlotClick(slots[8]);
    view->OnEquipSlotClick(slots[9]);
    EXPECT_FALSE(bagCtrl->equipEditFlag);
    view->OnEquipSlotClick(slots[1]); // no candidate: the window changes nothing
    EXPECT_FALSE(view->Model().showStatChanges);
    EXPECT_EQ(bagCtrl->selectedSlot, 7);
    EXPECT_EQ(bagCtrl->position, 1);
    EXPECT_EQ(bagCtrl->roleIndex, 3);
    OfferCandidate();
    RoleListFilter::Instance()->SetSelectedRole(0);
    view->OnEquipSlotClick(slots[0]);
    EXPECT_TRUE(view->Model().showStatChanges);
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), 3);
    EXPECT_EQ(bagCtrl->selectedSlot, 0xFFFF);
    EXPECT_EQ(bagCtrl->position, 0);
    EXPECT_EQ(bagCtrl->pageItems, bag->listAnswer);
    EXPECT_EQ(RoleDetailWindowView::SlotIndexFromName(canvas), 0); // a name that is no slot's
    bag->listAnswer.clear();
    bagCtrl->equipEditFlag = false;
    view->AutoEquip();
    EXPECT_TRUE(bagCtrl->equipEditFlag);
    EXPECT_FALSE(view->Model().showStatChanges); // the recomputation announced the changes
}

TEST_F(RoleEquipBonusTest, BonusRowsShowActiveBonusesMarkedAndClearEmptyEntries)
{
    view->ShowWithParams(Array<int32_t>::From({2, 3})); // the bonus page
    EXPECT_EQ(view->bonusTitle->get_text()->ToUtf8(), "Bonds");
    const Array<BonusRowWidgets>& rows = *view->bonusRows;
    struct Case
    {
        int32_t row;
        std::string name;
        bool active;
    } cases[] = {{0, "Valor", true}, {1, "Hidden", false}, {2, "", false}, {3, "Grace", true}, {4, "", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rows[c.row].nameText->get_text()->ToUtf8(), c.name);
        EXPECT_EQ(rows[c.row].nameText->get_color(),
                  c.active ? RoleDetailWindowView::kBonusNameActiveColour : RoleDetailWindowView::kBonusInactiveColour);
        EXPECT_EQ(rows[c.row].conditionText->get_color(), RoleDetailWindowView::kBonusConditionColour);
        EXPECT_EQ(rows[c.row].effectMark->get_color(),
                  c.active ? RoleDetailWindowView::kBonusActiveColour : RoleDetailWindowView::kBonusInactiveColour);
        if (!c.name.empty())
            EXPECT_EQ(rows[c.row].activeMark->get_activeSelf(), c.active);
        else
            EXPECT_EQ(rows[c.row].conditionText->get_text()->ToUtf8(), "");
        // A row without a bonus is not shown, its frame empty.
        EXPECT_EQ(rows[c.row].nameText->get_transform()->get_parent()->get_gameObject()->get_activeSelf(), !c.name.empty());
    }
    view->MarkBonusesSeen();
    const RoleDetailRecord stored = PlayerData::Instance()->GetRoleDetail(3);
    for (int32_t i = 0; i < stored.other->GetLength(); ++i)
        EXPECT_EQ(stored.other->Data()[i], 0) << i;
    EXPECT_EQ(view->Model().detail.other->Data()[0], 1); // the window's own copy is not touched
}

// A general with no bonus at all: no rows, and the page's title says so.
TEST_F(RoleEquipBonusTest, BonusPageOfAGeneralWithoutBonusesSaysSo)
{
    Ref<Array<RoleRow>> roles = Array<RoleRow>::New(1);
    (*roles)[0] = NewRecord<RoleRow>();
    (*roles)[0].id = 20;
    (*roles)[0].nameTextId = 900;
    ConfigTables::FillRoleRows(roles);
    view->ShowWithParams(Array<int32_t>::From({2, 3}));
    EXPECT_EQ(view->bonusTitle->get_text()->ToUtf8(), "No bonuses");
    for (const BonusRowWidgets& row : *view->bonusRows)
        EXPECT_FALSE(row.nameText->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
}
} // namespace
} // namespace Game
