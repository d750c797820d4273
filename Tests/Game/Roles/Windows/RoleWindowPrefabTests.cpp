// The game sample's role window prefabs as the engine reads them back: each loads, instantiates and
// sets up with its view's fields (single references, arrays and struct fields) bound to the copy's
// own objects, and window 21 builds its feature rows from its stored template.
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Roles/Windows/FeatureEntryView.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/Roles/Windows/Mod4Sub23View.h"
#include "Game/Roles/Windows/RolePickerView.h"
#include "Game/Roles/Windows/Win24View.h"
#include "Game/Roles/Windows/Win39View.h"
#include "Game/Roles/Windows/SkillTransferView.h"
#include "Game/Roles/Windows/TalentTreeView.h"
#include "Game/Roles/Windows/TrainingWindowView.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/UI/Framework/UIManager.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/PrefabFileFixture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/GameSample/makers/GameSampleRoleUi.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
// The stored references of a view (its public and SerializeField fields, down to the window base)
// that its prefab leaves empty or pointing at nothing: "field", "field[]" (an array with no
// entries), "field[i]" or "field[i].member".
// Texts, lists and other non-engine references are the view's own state and are not looked at.
void CollectUnbound(System::ClassInfo* type, void* address, const std::string& name, std::vector<std::string>& missing)
{
    if (type == nullptr)
        return;
    if (type->IsValueType())
    {
        for (const System::FieldDef* f : type->fields)
            if (!f->IsStatic())
                CollectUnbound(f->type.Class(), static_cast<char*>(address) + f->offset - System::kBoxedValueOffset,
                               name + "." + f->name, missing);
        return;
    }
    System::Object* value = *static_cast<System::Object**>(address);
    if (type->IsArray())
    {
        System::ClassInfo* element = type->elementClass;
        if (element == nullptr || (!element->IsValueType() && (element->flags & System::kClassEngineObject) == 0))
            return;
        if (value == nullptr)
        {
            missing.push_back(name);
            return;
        }
        auto* array = static_cast<System::ArrayBase*>(value);
        if (array->GetLength() == 0)
            missing.push_back(name + "[]");
        for (int32_t i = 0; i < array->GetLength(); ++i)
            CollectUnbound(element, array->ElementAddress(i), name + "[" + std::to_string(i) + "]", missing);
        return;
    }
    if ((type->flags & System::kClassEngineObject) == 0)
        return;
    if (Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(value)) == nullptr)
        missing.push_back(name);
}

std::vector<std::string> UnboundFields(const Ref<System::Object>& view)
{
    std::vector<std::string> missing;
    System::ClassInfo* serializeField = SerializeField::StaticClass();
    for (System::ClassInfo* k = view->m_Class; k != nullptr && k != UIWindow::StaticClass(); k = k->parent)
        for (const System::FieldDef* f : k->fields)
            if (!f->IsStatic() && (f->IsPublic() || f->HasAttribute(serializeField)))
                CollectUnbound(f->type.Class(), f->AddressIn(view.Get()), f->name, missing);
    return missing;
}

class RoleWindowPrefabTest : public PrefabFileTest
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        // The classes the stored scripts name, registered as the player registers them.
        for (System::ClassInfo* klass : {UI::Image::StaticClass(), UI::Text::StaticClass(), UI::Button::StaticClass(),
                                         FeatureEntryView::StaticClass(), Win16View::StaticClass(),
                                         RoleDetailWindowView::StaticClass(), RoleGrowthView::StaticClass(), FloatTextWindow::StaticClass(),
                                         TrainingWindowView::StaticClass(), SkillTransferView::StaticClass(), TalentTreeView::StaticClass(),
                                         Mod4Sub23View::StaticClass(), Win999View::StaticClass(), EffectStepItem::StaticClass(),
                                         UI::InputField::StaticClass(), RolePickerView::StaticClass(), Win24View::StaticClass(),
                                         Win39View::StaticClass(), UI::ScrollRect::StaticClass(), UI::EventTrigger::StaticClass(),
                                         RecyclingScrollList::StaticClass(), RecyclingScrollListSource::StaticClass(),
                                         RoleListRowCell::StaticClass(), RoleStripCell::StaticClass(), TabBarWidget::StaticClass(),
                                         SkillSlotCell::StaticClass(), Win27RoleCell::StaticClass(), StepListCell::StaticClass(),
                                         Win25RoleCell::StaticClass(), TalentRowCell::StaticClass()})
            ASSERT_NE(klass, nullptr);
        ASSERT_NO_FATAL_FAILURE(PrepareScripting());
        const GameSampleRoleUiFile written = WriteGameSampleRoleUiFile();
        for (const auto& [path, id] : written.prefabs)
            entries[path] = id;
        ASSERT_FALSE(entries.empty());
        ASSERT_NO_FATAL_FAILURE(LoadWholeFile("zorvo-role-ui", "roleui.assets", written.bytes));
    }
    // Whether every component lies in the last copy (not in the prefab asset).
    void ExpectInCopy(std::initializer_list<Ref<Component>> components) const
    {
        int i = 0;
        for (const Ref<Component>& c : components)
        {
            bool in = false;
            for (Ref<Transform> t = c ? c->get_transform() : nullptr; t && !in; t = t->get_parent())
                in = t.Get() == made.back()->get_transform().Get();
            EXPECT_TRUE(in) << "component " << i;
            ++i;
        }
    }
    static Ref<Component> Of(const Ref<GameObject>& go) { return go ? Ref<Component>(go->get_transform().Get()) : nullptr; }
};
} // namespace

TEST_F(RoleWindowPrefabTest, TheFeatureEntryWindowBuildsItsRowsFromItsTemplate)
{
    Ref<FeatureEntryView> entries = Load<FeatureEntryView>("assets/ui/roles/wn021.prefab");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->GetWindowId(), 21);
    ExpectInCopy({Ref<Component>(entries->content), Of(entries->entryTemplate), Of(entries->panel), Of(entries->roleDetailExtra)});
    // Opened as the main window's button opens it: {role, 1}.
    Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(2);
    (*args)[1] = 1;
    manager->Open(21, args);
    ASSERT_TRUE(manager->IsWindowShown(21));
    ASSERT_EQ(entries->RowCount(), 7);
    for (int32_t i = 0; i < entries->RowCount(); ++i)
    {
        const FeatureEntryRow& row = entries->Row(i);
        ASSERT_TRUE(row.button && row.nameLabel && row.kindLabel && row.lockLabel && row.dot) << i;
        EXPECT_TRUE(row.root->get_activeSelf()) << i;
        EXPECT_EQ(row.root->get_transform()->get_parent().Get(), entries->content.Get()) << i;
    }
    EXPECT_FALSE(entries->entryTemplate->get_activeSelf());
    // The strip is its own grid's object and starts from its first cell at every opening.
    ASSERT_TRUE(entries->grid);
    EXPECT_EQ(entries->grid->get_gameObject().Get(), entries->content->get_gameObject().Get());
    EXPECT_EQ(entries->content->get_localPosition().x, -525);
}

TEST_F(RoleWindowPrefabTest, TheRoleListAndDetailWindowsBindTheirWidgets)
{
    Ref<Win16View> list = Load<Win16View>("assets/ui/roles/wn016.prefab");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetWindowId(), 16);
    ExpectInCopy({Ref<Component>(list->titleText), Ref<Component>(list->countText), list->emptyNotice,
                  Ref<Component>(list->scrollList), Ref<Component>(list->tabBar)});
    // The init hook built the list's pool before the list started: six rows, each cell holding its
    // own row's two slots.
    ASSERT_EQ(list->scrollList->PoolCount(), 6);
    for (int32_t s = 0; s < 6; ++s)
    {
        const Ref<GameObject> row = list->scrollList->PoolItem(s)->get_gameObject();
        Ref<RoleListRowCell> cell = row->GetComponent<RoleListRowCell>();
        ASSERT_TRUE(cell && cell->left.root && cell->right.nameText && cell->right.hintMark) << s;
        EXPECT_EQ(cell->left.root->get_transform()->get_parent()->get_gameObject().Get(), row.Get()) << s;
        EXPECT_EQ(cell->right.root->get_name()->ToUtf8(), "RoleSlot1");
        EXPECT_TRUE(cell->right.root->GetComponent<UI::Button>()) << "a slot is its own button";
    }
    // The filter tabs are the buttons under the tab bar (in tab mode, with its marker), stored with
    // the bar in filter-code order although they are written after it.
    ASSERT_EQ(list->tabBar->mode, 2);
    EXPECT_TRUE(list->tabBar->selectableStrip.tabMode);
    ASSERT_TRUE(list->tabBar->selectableStrip.marker);
    ASSERT_EQ(list->tabBar->selectableStrip.Count(), 6);
    list->CachedGameObject()->SetActive(true); // a set-up window waits hidden; its bar starts when shown
    list->tabBar->Init();
    ASSERT_EQ(list->tabBar->selectableStrip.Count(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        const Ref<UI::Selectable> tab = (*list->tabBar->selectableStrip.tabs)[i].selectable;
        ASSERT_TRUE(tab) << i;
        EXPECT_EQ(tab->get_gameObject()->get_name()->View(), Win16View::kTabNames[i]);
        ExpectInCopy({Ref<Component>(tab)});
    }
    ExpectInCopy({Ref<Component>(list->tabBar->selectableStrip.marker)});

    Ref<RoleDetailWindowView> detail = Load<RoleDetailWindowView>("assets/ui/roles/wn015.prefab");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->GetWindowId(), 15);
    ExpectInCopy({Ref<Component>(detail->nameText), Ref<Component>(detail->powerText), Ref<Component>(detail->levelText),
                  Ref<Component>(detail->expFill), Ref<Component>(detail->currencyText), Of(detail->attributePanel),
                  Of(detail->actionPanel), Of(detail->bonusPanel), Of(detail->modelRoot), Of(detail->floatAnchor)});
    ASSERT_TRUE(detail->statNames && detail->statValues && detail->equipIcons && detail->actionTextAnchors);
    EXPECT_EQ(detail->statNames->GetLength(), 13);
    EXPECT_EQ(detail->statValues->GetLength(), 13);
    EXPECT_EQ(detail->equipIcons->GetLength(), RoleDetailWindowView::kEquipSlotCount);
    ExpectInCopy({Ref<Component>((*detail->statValues)[12]), Ref<Component>((*detail->equipIcons)[9]),
                  Ref<Component>(detail->starIcon), Ref<Component>(detail->typeIcon)});
    // Each equipment place: its frame holds the icon, the grade badge and the dot.
    ASSERT_TRUE(detail->equipFrames && detail->equipGradeIcons && detail->equipDots);
    for (int32_t h = 0; h < RoleDetailWindowView::kEquipSlotCount; ++h)
    {
        ASSERT_TRUE((*detail->equipFrames)[h] && (*detail->equipIcons)[h] && (*detail->equipGradeIcons)[h] && (*detail->equipDots)[h]) << h;
        const Ref<Transform> frame = (*detail->equipFrames)[h]->get_transform();
        EXPECT_EQ((*detail->equipIcons)[h]->get_transform()->get_parent().Get(), frame.Get()) << h;
        EXPECT_EQ((*detail->equipDots)[h]->get_transform()->get_parent().Get(), frame.Get()) << h;
        EXPECT_NE((*detail->equipFrames)[h].Get(), (*detail->equipIcons)[h].Get()) << h;
    }
    // The action slots, a stored array of structs: each slot's button is the copy's, named as the hold reads it.
    ASSERT_TRUE(detail->actionSlots);
    ASSERT_EQ(detail->actionSlots->GetLength(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        const ActionSlotWidgets& slot = (*detail->actionSlots)[i];
        ASSERT_TRUE(slot.upgradeButton && slot.nameText && slot.levelText && slot.costText && slot.lockMark) << i;
        ExpectInCopy({Ref<Component>(slot.upgradeButton), Ref<Component>(slot.icon), Of(slot.upgradeHint)});
        EXPECT_EQ(slot.upgradeButton->get_gameObject()->get_name()->ToUtf8(), RoleDetailWindowView::kActionButtonNames[size_t(i)]);
        // Its press starts the hold: a pointer-down entry calling the window with the button's object.
        Ref<UI::EventTrigger> trigger = slot.upgradeButton->get_gameObject()->GetComponent<UI::EventTrigger>();
        ASSERT_TRUE(trigger) << i;
        ASSERT_EQ(trigger->get_triggers()->get_Count(), 1);
        const Ref<UI::EventTriggerEntry> down = trigger->get_triggers()->get_Item(0);
        EXPECT_EQ(down->eventKind, 2);
        ASSERT_EQ(down->callback->GetPersistentCount(), 1);
        EXPECT_EQ(down->callback->GetPersistentMethodName(0)->ToUtf8(), "OnActionPress");
        const Ref<PersistentListener> call = down->callback->PersistentEntries()->get_Item(0);
        EXPECT_EQ(call->m_Target.Get(), static_cast<System::Object*>(detail.Get()));
        EXPECT_EQ(call->m_Arguments->m_ObjectArgument.Get(), static_cast<System::Object*>(slot.upgradeButton->get_gameObject().Get()));
    }
    // The tab bar over the three tab buttons (stored), and the role strip: a horizontal list of
    // three cells whose scrolling tells the window, and which a hold stops through `stripScroll`.
    ASSERT_TRUE(detail->tabBar);
    ASSERT_EQ(detail->tabBar->selectableStrip.Count(), 3);
    detail->CachedGameObject()->SetActive(true);
    detail->tabBar->Init();
    ASSERT_EQ(detail->tabBar->selectableStrip.Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*detail->tabBar->selectableStrip.tabs)[i].selectable->get_gameObject()->get_name()->ToUtf8(),
                  RoleDetailWindowView::kTabNames[size_t(i)]);
    ASSERT_TRUE(detail->roleStrip);
    ExpectInCopy({Ref<Component>(detail->roleStrip)});
    detail->roleStrip->EnsureInitialized();
    ASSERT_EQ(detail->roleStrip->PoolCount(), 3);
    Ref<UI::ScrollRect> strip = detail->roleStrip->GetScrollRect();
    ASSERT_TRUE(strip);
    ExpectInCopy({Ref<Component>(strip)});
    EXPECT_EQ(detail->stripScroll.Get(), static_cast<ZorvoEngine::Behaviour*>(strip.Get()));
    EXPECT_TRUE(strip->get_horizontal());
    ASSERT_EQ(strip->get_onValueChanged()->GetPersistentCount(), 1);
    EXPECT_EQ(strip->get_onValueChanged()->GetPersistentMethodName(0)->ToUtf8(), "SyncCurrentRole");
    EXPECT_TRUE(detail->roleStrip->IsHorizontal());
    EXPECT_TRUE(detail->roleStrip->PoolItem(2)->get_gameObject()->GetComponent<RoleStripCell>()->modelParent);
    EXPECT_FALSE(detail->actionPanel->get_activeSelf()) << "the attribute page shows first";
}

TEST_F(RoleWindowPrefabTest, TheGrowthWindowBindsItsPanelsAndTheLevelPanelsStructField)
{
    Ref<RoleGrowthView> growth = Load<RoleGrowthView>("assets/ui/roles/wn022.prefab");
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->GetWindowId(), 22);
    ExpectInCopy({Ref<Component>(growth->nameText), Ref<Component>(growth->levelText), Ref<Component>(growth->resultText),
                  Of(growth->resultRoot)});
    ASSERT_TRUE(growth->panelRoots && growth->tabMarks && growth->statValues);
    EXPECT_EQ(growth->panelRoots->GetLength(), 3);
    EXPECT_EQ(growth->tabMarks->GetLength(), 3);
    EXPECT_EQ(growth->statValues->GetLength(), 6);
    const LevelPanelWidgets& level = growth->levelPanel;
    ASSERT_TRUE(level.levelButtons);
    ASSERT_EQ(level.levelButtons->GetLength(), 2);
    ExpectInCopy({Ref<Component>(level.currency3Text), Ref<Component>(level.cost3Text), Ref<Component>((*level.levelButtons)[0]),
                  Ref<Component>((*level.levelButtons)[1]), Of(level.levelControls)});
    // The step panel's struct field and the four material slots it fills, each icon a button.
    const StepPanelWidgets& step = growth->stepPanel;
    ASSERT_TRUE(step.advanceButton && step.stepListButton && step.bonusTexts);
    EXPECT_EQ(step.bonusTexts->GetLength(), 3);
    ASSERT_TRUE(growth->slotViews);
    ASSERT_EQ(growth->slotViews->GetLength(), 4);
    const MaterialSlot& last = (*growth->slotViews)[3];
    ASSERT_TRUE(last.icon && last.qualityFrame && last.addMark && last.countText && last.nameText);
    EXPECT_TRUE(last.icon->get_gameObject()->GetComponent<UI::Button>());
    ExpectInCopy({Ref<Component>(step.stepListButton), Ref<Component>(step.nextTitleText), Ref<Component>(last.icon),
                  Of(growth->sharedAreaA)});
    // The star panel's struct field, and the role strip: a horizontal list of three cells.
    const StarPanelWidgets& star = growth->starPanel;
    ASSERT_TRUE(star.currentStarImage && star.nextStarImage && star.advanceButton && star.costText && star.currentStatTexts &&
                star.nextStatTexts && star.mainCharacterNote);
    EXPECT_EQ(star.currentStatTexts->GetLength(), 5);
    EXPECT_EQ(star.nextStatTexts->GetLength(), 5);
    ExpectInCopy({Ref<Component>(star.nextStarImage), Ref<Component>((*star.nextStatTexts)[4]), Ref<Component>(star.skillIcon),
                  Of(star.skillArea), Of(star.requirementArea)});
    ASSERT_TRUE(growth->roleStrip);
    ExpectInCopy({Ref<Component>(growth->roleStrip)});
    growth->CachedGameObject()->SetActive(true);
    growth->roleStrip->EnsureInitialized();
    EXPECT_EQ(growth->roleStrip->PoolCount(), 3);
    EXPECT_TRUE(growth->roleStrip->IsHorizontal());
    EXPECT_TRUE(growth->roleStrip->PoolItem(0)->get_gameObject()->GetComponent<RoleStripCell>()->modelParent);
}

TEST_F(RoleWindowPrefabTest, TheFloatingTextWindowBuildsItsPoolsFromItsTwoItems)
{
    Ref<FloatTextWindow> texts = Load<FloatTextWindow>("assets/ui/roles/wn009.prefab");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->GetWindowId(), 9);
    ExpectInCopy({Of(texts->textTemplate), Of(texts->changeTemplate)});
    ASSERT_GT(texts->TextSlotCount(), 0);
    ASSERT_GT(texts->ChangeSlotCount(), 0);
    // Each slot finds its parts by name under its item.
    EXPECT_TRUE(texts->GetTextSlot(0)->label);
    EXPECT_TRUE(texts->GetChangeSlot(0)->label && texts->GetChangeSlot(0)->background && texts->GetChangeSlot(0)->numberRect &&
                texts->GetChangeSlot(0)->arrow);
    EXPECT_EQ(texts->GetChangeSlot(0)->label->get_gameObject()->get_name()->ToUtf8(), "Value");
    // Its values float over the role windows' controls: no graphic of it, the copied items' too,
    // takes the tap meant for the control beneath.
    Ref<System::Array<Ref<UI::Graphic>>> graphics = texts->CachedGameObject()->GetComponentsInSelfAndChildren<UI::Graphic>(true);
    ASSERT_TRUE(graphics && graphics->GetLength() > 0);
    for (int32_t i = 0; i < graphics->GetLength(); ++i)
        EXPECT_FALSE((*graphics)[i]->get_receivesRaycasts()) << (*graphics)[i]->get_gameObject()->get_name()->ToUtf8();
}

TEST_F(RoleWindowPrefabTest, TheOtherRoleWindowsAndTheDeveloperWindowLoadAsTheirViews)
{
    Ref<TrainingWindowView> training = Load<TrainingWindowView>("assets/ui/roles/wn025.prefab");
    ASSERT_TRUE(training);
    EXPECT_EQ(training->GetWindowId(), 25);
    ExpectInCopy({Ref<Component>(training->roleNameText)});
    Ref<SkillTransferView> transfer = Load<SkillTransferView>("assets/ui/roles/wn027.prefab");
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->GetWindowId(), 27);
    ASSERT_TRUE(transfer->roleList && transfer->materialList);
    ExpectInCopy({Ref<Component>(transfer->rateText), Ref<Component>(transfer->materialList), Of(transfer->noMaterialHint)});
    EXPECT_EQ(transfer->roleList->PoolCount(), 3);
    ASSERT_EQ(transfer->materialList->PoolCount(), 4);
    Ref<Win27RoleCell> material = transfer->materialList->PoolItem(0)->get_gameObject()->GetComponent<Win27RoleCell>();
    ASSERT_TRUE(material);
    EXPECT_TRUE(material->material);
    ASSERT_TRUE(material->selectButton && material->chosenMarker);
    ExpectInCopy({Ref<Component>(material->selectButton)});
    EXPECT_FALSE(transfer->roleList->PoolItem(0)->get_gameObject()->GetComponent<Win27RoleCell>()->material);
    Ref<Mod4Sub23View> skills = Load<Mod4Sub23View>("assets/ui/roles/wn131.prefab");
    ASSERT_TRUE(skills);
    EXPECT_EQ(skills->GetWindowId(), 131);
    ExpectInCopy({Ref<Component>(skills->headerNameText), Ref<Component>(skills->resourceText), Of(skills->candidatePanel)});
    ASSERT_TRUE(skills->skillList);
    ASSERT_EQ(skills->skillList->PoolCount(), 6);
    Ref<SkillSlotCell> option = skills->skillList->PoolItem(0)->get_gameObject()->GetComponent<SkillSlotCell>();
    ASSERT_TRUE(option && option->actionButton && option->selectButton && option->root && option->costGroup);
    ExpectInCopy({Ref<Component>(option->actionButton), Ref<Component>(option->levelText)});
    Ref<Win999View> dev = Load<Win999View>("assets/ui/roles/wn999.prefab");
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->GetWindowId(), 999);
    ExpectInCopy({Ref<Component>(dev->valueInput)});
    if (!IsDead(dev->previewCamera.Get()))
        UITest::DestroyNow(dev->previewCamera->get_gameObject());
    Ref<RolePickerView> card = Load<RolePickerView>("assets/ui/roles/wn017.prefab");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->GetWindowId(), 17);
    ExpectInCopy({Ref<Component>(card->nameText), Ref<Component>(card->levelText), Ref<Component>(card->kindText),
                  Ref<Component>(card->categoryText)});
    Ref<Win24View> steps = Load<Win24View>("assets/ui/roles/wn024.prefab");
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->GetWindowId(), 24);
    Ref<Win39View> skill = Load<Win39View>("assets/ui/roles/wn039.prefab");
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->GetWindowId(), 39);
    ExpectInCopy({Ref<Component>(skill->skillNameText), Ref<Component>(skill->skillEffectText)});
    EXPECT_EQ(manager->RegisteredCount(), 7);
}

// The lists of windows 17, 24, 25, 33 and 39: every list the views fill is bound to the copy, with the
// number of rows, slots or cells each view reads, and the recycling lists' pooled cells are the
// cells the windows fill.
TEST_F(RoleWindowPrefabTest, TheCardStepTrainingTalentAndSkillWindowsBindTheirLists)
{
    const auto length = [](const auto& array) { return array ? array->GetLength() : -1; };
    Ref<RolePickerView> card = Load<RolePickerView>("assets/ui/roles/wn017.prefab");
    ASSERT_TRUE(card);
    EXPECT_EQ(length(card->statTexts), 6);
    EXPECT_EQ(length(card->baseActionIcons), 2);
    EXPECT_EQ(length(card->actionSlots), 3);
    EXPECT_EQ(length(card->itemSlots), 10);
    EXPECT_EQ(length(card->tabObjects), 3);
    ASSERT_GT(length(card->bonusRows), 0);
    ASSERT_TRUE(card->tabBar && card->infoPanel && card->bonusPanel && card->itemsPanel && card->notBonusPanel && card->modelParent);
    ExpectInCopy({Ref<Component>((*card->statTexts)[5]), Ref<Component>((*card->actionSlots)[2].icon),
                  Ref<Component>((*card->itemSlots)[9].frame), Ref<Component>((*card->bonusRows)[0].conditionText),
                  Ref<Component>(card->powerText), Ref<Component>(card->buttonText)});

    Ref<Win24View> steps = Load<Win24View>("assets/ui/roles/wn024.prefab");
    ASSERT_TRUE(steps && steps->stepList);
    EXPECT_EQ(length(steps->tabButtons), 4);
    EXPECT_EQ(length(steps->tabMarkers), 4);
    EXPECT_EQ(length(steps->totalLabels), 16);
    EXPECT_EQ(length(steps->totalValues), 16);
    ASSERT_GE(steps->stepList->PoolCount(), 12); // the longest page
    Ref<StepListCell> line = steps->stepList->PoolItem(0)->get_gameObject()->GetComponent<StepListCell>();
    ASSERT_TRUE(line && line->titleText && line->marker);
    EXPECT_EQ(length(line->statTexts), 3);
    ExpectInCopy({Ref<Component>(line->titleText), Ref<Component>((*steps->totalValues)[15]), Of(steps->listPage)});

    Ref<TrainingWindowView> training = Load<TrainingWindowView>("assets/ui/roles/wn025.prefab");
    ASSERT_TRUE(training && training->roleList);
    EXPECT_EQ(length(training->statTexts), 5);
    EXPECT_EQ(length(training->optionHighlights), 3);
    EXPECT_EQ(length(training->bandBars), 3);
    EXPECT_EQ(length(training->modeTexts), 3);
    ASSERT_TRUE(training->trainButton && training->optionPanel && training->panelBlocker);
    ASSERT_GT(training->roleList->PoolCount(), 0);
    Ref<Win25RoleCell> role = training->roleList->PoolItem(0)->get_gameObject()->GetComponent<Win25RoleCell>();
    ASSERT_TRUE(role && role->selectButton && role->frameImage && role->levelText);
    ExpectInCopy({Ref<Component>(role->selectButton), Ref<Component>((*training->bandTexts)[2])});
    // The option models stand on their cards, under the cards' own anchors.
    ASSERT_TRUE(training->get_transform()->Find(System::String::New(u"Wn025Panel/TrainOptions/Tr3Option/ModelAnchor3")));

    Ref<TalentTreeView> talents = Load<TalentTreeView>("assets/ui/roles/wn033.prefab");
    ASSERT_TRUE(talents && talents->grid);
    EXPECT_EQ(length(talents->tabButtons), 5);
    EXPECT_EQ(length(talents->summaryNames), 26);
    EXPECT_EQ(length(talents->prerequisiteTexts), 4);
    EXPECT_EQ(length(talents->statRoots), 3);
    ASSERT_GT(talents->grid->PoolCount(), 0);
    Ref<TalentRowCell> row = talents->grid->PoolItem(0)->get_gameObject()->GetComponent<TalentRowCell>();
    ASSERT_TRUE(row);
    ASSERT_EQ(length(row->cells), 4);
    EXPECT_EQ(length(row->connectors), 16);
    ASSERT_TRUE((*row->cells)[3].button && (*row->cells)[3].frame);
    ExpectInCopy({Ref<Component>((*row->cells)[3].button), Ref<Component>((*row->connectors)[15]), Of(talents->summaryPanel)});

    Ref<Win39View> skill = Load<Win39View>("assets/ui/roles/wn039.prefab");
    ASSERT_TRUE(skill && skill->panelRect && skill->skillNameGraphic && skill->skillFrameImage && skill->kindPart && skill->commonPart);
    ExpectInCopy({Ref<Component>(skill->skillExtraText), Ref<Component>(skill->skillIconImage), Of(skill->kindPart)});
}

// Each role window's prefab binds every widget its view stores: a name the content misses leaves the
// field empty, and the view then skips that part of the window without a word.
TEST_F(RoleWindowPrefabTest, EveryStoredWidgetOfTheRoleWindowsIsBound)
{
    const std::pair<const char*, std::vector<std::string>> windows[] = {
        {"assets/ui/roles/wn021.prefab", {}},
        {"assets/ui/roles/wn016.prefab", {}},
        // The sample's bonus page has nothing that its opening hides.
        {"assets/ui/roles/wn015.prefab", {"bonusAreaHidden"}},
        {"assets/ui/roles/wn022.prefab", {}},
        {"assets/ui/roles/wn009.prefab", {}},
        {"assets/ui/roles/wn025.prefab", {}},
        {"assets/ui/roles/wn027.prefab", {}},
        {"assets/ui/roles/wn131.prefab", {}},
        {"assets/ui/roles/wn017.prefab", {}},
        {"assets/ui/roles/wn024.prefab", {}},
        {"assets/ui/roles/wn033.prefab", {}},
        {"assets/ui/roles/wn039.prefab", {}},
    };
    for (const auto& [path, unbound] : windows)
    {
        Ref<UIWindow> window = Load<UIWindow>(path);
        ASSERT_TRUE(window) << path;
        EXPECT_EQ(UnboundFields(Ref<System::Object>(window.Get())), unbound) << path;
    }
}
