// The battle window's touch picking on the physics engine: the hits along the ray nearest first,
// passing over objects without the unit component or without a numeric name; the command phase
// chooses the target, any other phase opens the unit's panel; a miss closes it.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/MainScreen/BattleWindowTestReset.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{

// A box at z on the ray's axis, named and with the unit component when asked.
Ref<GameObject> Box(const char* name, float z, bool unitComponent)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    go->AddComponent<ZorvoEngine::BoxCollider>();
    if (unitComponent)
        go->AddComponent<ActionPlayer>();
    go->get_transform()->set_position(Vector3{0, 0, z});
    return go;
}

class Win11PickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPhysicsScriptingEngine(-1);
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        EffectManager::ResetForTests();
        PlayerData::Release();
        BattleCalc::InitHandlerTable();
        BattleScene::Instance()->ResetForTests();
        BattleFlow::Instance()->ResetForTests();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(0));
        windowObject = System::New<GameObject>(String::New("Wn011Battle"));
        w = windowObject->AddComponent<Win11View>();
        panel = System::New<GameObject>(String::New("Panel"));
        w->UnitPanel.panelRoot = panel;
        panel->SetActive(false);
    }
    void TearDown() override
    {
        for (const Ref<GameObject>& go : objects)
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        objects.clear();
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(windowObject.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(panel.Get()));
        ResetAfterBattleWindowTest();
    }
    void Add(const char* name, float z, bool unitComponent) { objects.push_back(Box(name, z, unitComponent)); }
    BattleUnit& Place(uint8_t side, uint8_t slot)
    {
        BattleUnit& u = *BattleScene::Instance()->units[side][slot];
        u.data = BattleUnitRecord::Create();
        u.data.Side = side;
        u.data.Slot = slot;
        u.data.Attributes.Attributes.Stat9 = 100;
        u.data.State.Hp = 100;
        u.serial = side * 9 + slot + 1;
        u.view->Setup(u.serial, u.data);
        return u;
    }
    void Pick()
    {
        StepPhysics(1);
        w->PickAlong(ZorvoEngine::Ray::Make(Vector3{0, 0, 0}, Vector3{0, 0, 1}));
    }

    Ref<GameObject> windowObject;
    Ref<GameObject> panel;
    Ref<Win11View> w;
    std::vector<Ref<GameObject>> objects;
};

TEST_F(Win11PickTest, TheNearestUnitHitOpensItsPanelAndAMissClosesIt)
{
    Place(1, 2); // serial 12
    Place(1, 4); // serial 14
    Add("14", 9, true);
    Add("Scenery", 3, false);  // no unit component
    Add("Banner", 5, true);    // not a number
    Add("12", 7, true);
    Pick();
    EXPECT_EQ(w->SelectedUnit, 12) << "the nearest hit naming a unit";
    EXPECT_TRUE(panel->get_activeSelf());

    // A hit whose unit the battle no longer has leaves the panel as it was.
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(objects[3].Get()));
    objects.erase(objects.begin() + 3);
    Add("13", 7, true);
    Pick();
    EXPECT_EQ(w->SelectedUnit, 12);
    EXPECT_TRUE(panel->get_activeSelf());

    // Nothing along the ray names a unit: the panel closes.
    for (const Ref<GameObject>& go : objects)
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
    objects.clear();
    Add("Scenery", 3, false);
    Pick();
    EXPECT_EQ(w->SelectedUnit, 0);
    EXPECT_FALSE(panel->get_activeSelf());
}

TEST_F(Win11PickTest, InTheCommandPhaseAHitChoosesTheTargetOfTheChosenAction)
{
    Ref<System::Array<BattleActionRow>> rows = System::Array<BattleActionRow>::New(1);
    (*rows)[0] = NewRecord<BattleActionRow>();
    (*rows)[0].id = 11;
    (*rows)[0].value10 = 9;
    ConfigTables::FillBattleActionRows(rows);
    Place(1, 2);
    Place(0, 0).data.DisplayId = 1;
    BattleFlow::Instance()->state = Win11View::kCommandPhase;
    BattleScene::Instance()->selection = CommandSelection{11, 0};
    Add("12", 7, true);
    Pick();
    EXPECT_EQ(BattleScene::Instance()->selectedSerial, 12) << "the chosen action's target";
    EXPECT_EQ(w->SelectedUnit, 0) << "no panel while commanding";
    EXPECT_FALSE(panel->get_activeSelf());
}
} // namespace
} // namespace Game
