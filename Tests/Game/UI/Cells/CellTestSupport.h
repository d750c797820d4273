#pragma once
// The scene, tables and sprites the cell tests share: a canvas, the item, role and text tables of
// a few items, the named sprites the cells ask for and a bag controller that answers counts.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Platform/Managed/Dictionary.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/Player/RecordingInventory.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace CellTest
{
using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

inline Ref<System::String> S(const char* s) { return System::String::New(s); }
inline std::string U8(const Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : "<null>"; }

// The name of the sprite an image shows ("" for none).
inline std::string SpriteOf(const Ref<Image>& image)
{
    Ref<Sprite> s = image->get_overrideSprite();
    return IsDead(s.Get()) ? "" : U8(s->get_name());
}

inline bool Shown(const Ref<GameObject>& go) { return go->get_activeSelf(); }
template<class T>
bool Shown(const Ref<T>& part)
{
    return part->get_gameObject()->get_activeSelf();
}

struct ItemFixture
{
    uint16_t id;
    uint8_t kind;
    uint8_t quality;
    uint32_t nameTextId;
    uint16_t setId = 0;
    uint8_t unitsPerUse = 0;
    uint8_t firstAttr = 0;
    uint16_t firstValue = 0;
    uint8_t secondAttr = 0;
};

inline ItemRow MakeItemRow(const ItemFixture& item)
{
    ItemRow row{};
    row.id = item.id;
    row.kind = item.kind;
    row.quality = item.quality;
    row.nameTextId = item.nameTextId;
    row.setId = item.setId;
    row.unitsPerUse = item.unitsPerUse;
    row.iconNumber = item.id;
    row.mainAttrs = System::Array<ItemMainAttr>::New(2);
    (*row.mainAttrs)[0].attr = item.firstAttr;
    (*row.mainAttrs)[0].value = item.firstValue;
    (*row.mainAttrs)[1].attr = item.secondAttr;
    row.extraAttrs = System::Array<AttrValue>::New(4);
    row.value14 = System::Array<uint32_t>::New(3);
    return row;
}

class CellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        UISpriteLoader::ResetTable();
        SetSpriteSource(Ui::UIManager::SpriteSource());
        inventory = std::make_shared<TestSupport::RecordingInventory>();
        Inventory::Install(inventory);
        canvas = UITest::MakeCanvas("CellCanvas");

        m_Items.clear();
        AddItems({
            {201, 20, 4, 30201},                                 // stackable, no glow
            {202, 105, 5, 30202, 9},                             // equipment of a set: glows
            {203, 116, 2, 30203, 0, 5, 1, 7},                    // use item linked to role 7
            {204, 154, 3, 30204, 0, 0, 0, 0, 4},                 // card bound to entry 4
            {205, 151, 1, 30205},                                // special item
            {206, 20, 6, 30206},                                 // quality without a colour
        });
        RoleRow role{};
        role.id = 7;
        role.grade = 3;
        role.appearanceIds = System::Array<uint16_t>::New(3);
        (*role.appearanceIds)[0] = 70; // its portrait: icon 70
        Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
        (*roles)[0] = role;
        ConfigTables::BuildRoleTable(roles);
        Ref<System::Array<EffectDisplayRow>> displays = System::Array<EffectDisplayRow>::New(1);
        (*displays)[0].id = 70;
        (*displays)[0].iconNumber = 70;
        ConfigTables::BuildEffectDisplayTable(displays);

        Ref<ConfigTables::TextTable> texts = ConfigTables::TextTable::New();
        for (auto [id, text] : {std::pair{30201, "Ore"}, {30202, "Blade"}, {30203, "Scroll"}, {30204, "Card"},
                                {30205, "Relic"}, {30206, "Dust"}, {21101, "Lv%112&0%"}, {21148, "Worn"},
                                {21535, "Too low"}, {20008, "Tier{0}"}, {20139, "%112&0%"}, {100086, "Title"}})
            texts->set_Item(id, S(text));
        ConfigTables::SetTextTable(texts);

        for (const char* name : {"frame_quality_0", "frame_quality_2", "frame_quality_3", "frame_quality_4",
                                 "frame_quality_5", "icon_201", "icon_202", "icon_203", "icon_204", "icon_205",
                                 "icon_206", "icon_70", "icon_default", "num_250", "num_254", "fx_item_glow_1",
                                 "fx_item_glow_2", "badge_item_use", "badge_item_flag", "badge_kind_116",
                                 "badge_kind_154", "bag_slot_empty", "slot_lock"})
        {
            Ref<Sprite> s = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
            ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), S(name));
            UISpriteLoader::AddSprite(s);
        }
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Inventory::Install(nullptr);
        SetSpriteSource(nullptr);
        UISpriteLoader::ResetTable();
        ConfigTables::ResetForTests();
        ReplySink::ResetSeams();
    }

    // The item table is built anew with the items so far and these.
    void AddItems(std::initializer_list<ItemFixture> fixtures)
    {
        m_Items.insert(m_Items.end(), fixtures.begin(), fixtures.end());
        Ref<System::Array<ItemRow>> rows = System::Array<ItemRow>::New(static_cast<int32_t>(m_Items.size()));
        int32_t i = 0;
        for (const ItemFixture& item : m_Items)
            (*rows)[i++] = MakeItemRow(item);
        ConfigTables::BuildItemTable(rows);
    }

    Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name)
    {
        return UITest::MakeUIObject(name, parent, Rect::Make(0, 0, 10, 10));
    }
    template<class T>
    Ref<T> Part(const Ref<GameObject>& parent, const char* name)
    {
        return Child(parent, name)->AddComponent<T>();
    }

    // A cell with every part bound.
    ItemCell MakeCell()
    {
        ItemCell cell{};
        cell.root = Child(canvas, "Cell");
        cell.nameText = Part<Text>(cell.root, "Name");
        cell.countText = Part<Text>(cell.root, "Count");
        cell.levelText = Part<Text>(cell.root, "Level");
        cell.icon = Part<Image>(cell.root, "Icon");
        cell.qualityFrame = Part<Image>(cell.root, "Frame");
        cell.useBadge = Part<Image>(cell.root, "Use");
        cell.selectMark = Child(cell.root, "Select");
        cell.kindBadge = Part<Image>(cell.root, "Kind");
        cell.flagMark = Child(cell.root, "Flag");
        cell.compareArrow = Part<Image>(cell.root, "Arrow");
        cell.assignedMark = Child(cell.root, "Assigned");
        cell.assignedText = Part<Text>(cell.assignedMark, "AssignedLabel");
        cell.gradeBadge = Part<Image>(cell.root, "Grade");
        cell.extraPart = Part<Image>(cell.root, "Extra");
        Ref<GameObject> glow = Child(cell.root, "Glow");
        glow->AddComponent<Image>();
        cell.glow = glow->AddComponent<SpriteFrameAnimation>();
        cell.glow->Start();
        return cell;
    }

    std::vector<ItemFixture> m_Items;
    Ref<GameObject> canvas;
    std::shared_ptr<TestSupport::RecordingInventory> inventory;
};
} // namespace CellTest
