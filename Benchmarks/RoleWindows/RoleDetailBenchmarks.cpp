// Window 15 switching to the next role: its header, level bar, power line, 26 attribute rows and
// ten equipment slots drawn from the locally computed detail, against computing the same detail
// and doing the same widget sets directly. (The action part of the switch is not on widgets yet.)

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

constexpr int kRoles = 20;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 200, 30));
}

struct Widgets
{
    Ref<Text> name, category, stepValue, stepName, level, levelLabel, exp, power;
    Ref<ZorvoEngine::UI::Image> star, type, fill;
    Ref<DetailTextArray> statNames, statValues;
    Ref<DetailImageArray> equipIcons, equipFrames, equipGrades;
    Ref<DetailTextArray> equipLevels;
    Ref<DetailObjectArray> equipDots;
    void Make(const Ref<GameObject>& root)
    {
        equipIcons = DetailImageArray::New(10);
        equipFrames = DetailImageArray::New(10);
        equipGrades = DetailImageArray::New(10);
        equipLevels = DetailTextArray::New(10);
        equipDots = DetailObjectArray::New(10);
        for (int32_t h = 0; h < 10; ++h)
        {
            (*equipIcons)[h] = Node("EquipIcon", root)->AddComponent<ZorvoEngine::UI::Image>();
            (*equipFrames)[h] = Node("EquipFrame", root)->AddComponent<ZorvoEngine::UI::Image>();
            (*equipGrades)[h] = Node("EquipGrade", root)->AddComponent<ZorvoEngine::UI::Image>();
            (*equipLevels)[h] = Node("EquipLevel", root)->AddComponent<Text>();
            (*equipDots)[h] = Node("EquipDot", root);
        }
        name = Node("Name", root)->AddComponent<Text>();
        category = Node("Category", root)->AddComponent<Text>();
        stepValue = Node("StepValue", root)->AddComponent<Text>();
        stepName = Node("StepName", root)->AddComponent<Text>();
        level = Node("Level", root)->AddComponent<Text>();
        levelLabel = Node("LevelLabel", root)->AddComponent<Text>();
        exp = Node("Exp", root)->AddComponent<Text>();
        power = Node("Power", root)->AddComponent<Text>();
        star = Node("Star", root)->AddComponent<ZorvoEngine::UI::Image>();
        type = Node("Type", root)->AddComponent<ZorvoEngine::UI::Image>();
        fill = Node("Fill", root)->AddComponent<ZorvoEngine::UI::Image>();
        statNames = DetailTextArray::New(26);
        statValues = DetailTextArray::New(26);
        for (int32_t i = 0; i < 26; ++i)
        {
            (*statNames)[i] = Node("StatName", root)->AddComponent<Text>();
            (*statValues)[i] = Node("StatValue", root)->AddComponent<Text>();
        }
    }
};

struct Scene
{
    Ref<GameObject> canvas;
    Ref<RoleDetailWindowView> view;
    Widgets direct;
    Scene()
    {
        UITest::StartEngine();
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(kRoles);
        for (int32_t i = 0; i < kRoles; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(100 + i);
            (*rows)[i].grade = static_cast<uint8_t>(i % 5);
            (*rows)[i].baseAttrs.attr1 = static_cast<uint16_t>(50 + i);
            (*rows)[i].growthAttrs.attr1 = 3;
        }
        ConfigTables::FillRoleRows(rows);
        Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
        (*levels)[0] = NewRecord<LevelRow>();
        (*levels)[0].level = 30;
        (*levels)[0].threshold1 = 100;
        (*levels)[0].threshold2 = 400;
        ConfigTables::BuildLevelTable(levels);
        PlayerData* player = PlayerData::Instance();
        player->SetRoleCapacity(kRoles);
        for (int32_t i = 0; i < kRoles; ++i)
        {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = static_cast<uint16_t>(100 + i);
            r.level = 30;
            r.exp = 10u * static_cast<uint32_t>(i);
            player->SetRole(i, r, false);
            // Slots 1-3 hold bag records, the others are empty.
            RoleDetailRecord stored = player->GetRoleDetail(i);
            stored.equipSlots = System::Array<uint16_t>::New(10);
            for (int32_t h = 0; h < 10; ++h)
                (*stored.equipSlots)[h] = h >= 1 && h <= 3 ? static_cast<uint16_t>(h) : 0xFFFF;
            player->SetRoleDetail(i, stored);
        }
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn015RoleDetail", canvas);
        view = root->AddComponent<RoleDetailWindowView>();
        Widgets w;
        w.Make(root);
        view->nameText = w.name, view->categoryText = w.category, view->stepValueText = w.stepValue;
        view->stepNameText = w.stepName, view->levelText = w.level, view->levelLabel = w.levelLabel;
        view->expText = w.exp, view->powerText = w.power, view->starIcon = w.star, view->typeIcon = w.type;
        view->expFill = w.fill, view->statNames = w.statNames, view->statValues = w.statValues;
        view->equipIcons = w.equipIcons, view->equipFrames = w.equipFrames, view->equipGradeIcons = w.equipGrades;
        view->equipLevelTexts = w.equipLevels, view->equipDots = w.equipDots;
        view->Setup();
        direct.Make(Node("Direct", canvas));
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

void BM_RoleDetailWindowSwitch(benchmark::State& state)
{
    Scene& s = GetScene();
    uint8_t role = 0;
    for (auto _ : state)
    {
        role = static_cast<uint8_t>((role + 1) % kRoles);
        s.view->ShowRole(role);
    }
}
BENCHMARK(BM_RoleDetailWindowSwitch)->Unit(benchmark::kMicrosecond);

// The detail computed once and the same widgets set directly.
void BM_ComputeDetailAndDirectSets(benchmark::State& state)
{
    Scene& s = GetScene();
    Widgets& w = s.direct;
    PlayerData* player = PlayerData::Instance();
    uint8_t role = 0;
    for (auto _ : state)
    {
        role = static_cast<uint8_t>((role + 1) % kRoles);
        const RoleRecord record = player->GetRole(role);
        const RoleDetailRecord detail = player->ComputeDetailWith(role, record);
        const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
        w.name->set_text(GameUtil::GetRoleName(record.roleId));
        w.name->set_color(GameUtil::GetRoleGradeColor(row.grade));
        w.star->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetOffsetSprite(record.rank)));
        w.category->set_text(GameUtil::GetCategoryName(row.category));
        w.stepName->set_text(GameText::GetText(RoleDetailWindowView::kTextNotStarted));
        w.stepValue->set_text(GameText::GetText(RoleDetailWindowView::kTextNoStepValue));
        w.type->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleTypeSprite(row.type)));
        w.level->set_text(String::Format(u"{0}", record.level));
        const LevelRow levelRow = ConfigTables::GetLevelRow(record.level);
        const uint32_t threshold = role == 0 ? levelRow.threshold1 : levelRow.threshold2;
        w.levelLabel->set_text(GameText::GetText(role == 0 ? RoleDetailWindowView::kTextOwnLevel : RoleDetailWindowView::kTextRoleLevel));
        w.exp->set_text(String::Format(RoleDetailWindowView::kExpFormat, static_cast<float>(record.exp), threshold));
        w.fill->set_fillAmount(static_cast<float>(record.exp) / static_cast<float>(threshold));
        w.power->set_text(String::Format(GameText::GetText(RoleDetailWindowView::kTextPower), detail.power));
        for (int32_t r = 0; r < 26; ++r)
        {
            const int32_t stat = RoleDetailModel::kTableStats[static_cast<size_t>(r)];
            (*w.statNames)[r]->set_text(GameUtil::GetStatName(static_cast<uint32_t>(stat)));
            (*w.statValues)[r]->set_text(String::Format(u"{0}", RoleCalc::DetailValue(detail, stat)));
        }
        for (int32_t h = 0; h < 10; ++h)
        {
            const uint16_t bagSlot = (*detail.equipSlots)[h];
            const uint8_t kind = RoleDetailWindowView::kSlotKinds[static_cast<size_t>(h)];
            Ref<ZorvoEngine::UI::Image> icon = (*w.equipIcons)[h];
            if (bagSlot == 0xFFFF)
            {
                icon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetEquipKindSprite(kind)));
                (*w.equipFrames)[h]->set_sprite(nullptr);
                (*w.equipLevels)[h]->get_gameObject()->SetActive(false);
                (*w.equipGrades)[h]->get_gameObject()->SetActive(false);
                icon->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{kind == 0 ? 40.0f : 64.0f, kind == 0 ? 47.0f : 64.0f});
            }
            else
            {
                const ItemInfoRef item = GameUtil::GetBagItem(bagSlot);
                icon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetItemIcon(item->GetItemId())));
                (*w.equipFrames)[h]->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(item->GetQuality())));
                (*w.equipLevels)[h]->get_gameObject()->SetActive(false);
                (*w.equipGrades)[h]->get_gameObject()->SetActive(false);
                icon->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{65.0f, 65.0f});
            }
            (*w.equipDots)[h]->SetActive(h < 8 && Win71Ctrl::Instance()->HasBetterEquip(role, h));
        }
    }
}
BENCHMARK(BM_ComputeDetailAndDirectSets)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
