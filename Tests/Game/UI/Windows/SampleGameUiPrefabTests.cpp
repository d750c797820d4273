// The sample data's game UI as the engine reads it back: each window prefab written by the sample-data
// tool loads, instantiates and sets up with its elements bound to the copy's own objects, and the atlas
// holds its sprites.
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "Game/UI/Windows/SampleWindow.h"
#include "Game/UI/Windows/SmallWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/PrefabFileFixture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/SampleData/SampleGameUi.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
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
class SampleGameUiPrefabTest : public PrefabFileTest
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        // The classes the stored scripts name, registered as the player registers them.
        for (System::ClassInfo* klass : {UI::Image::StaticClass(), UI::Text::StaticClass(), UI::Button::StaticClass(),
                                         SpriteAtlasAsset::StaticClass(), MessageBoxWindow::StaticClass(), NoticeWindow::StaticClass(),
                                         Win52View::StaticClass(), Win65View::StaticClass(), SampleWindow::StaticClass(),
                                         UI::InputField::StaticClass(), UI::Slider::StaticClass(), UI::Toggle::StaticClass(),
                                         Win999View::StaticClass(), EffectStepItem::StaticClass()})
            ASSERT_NE(klass, nullptr);
        // The scripts name classes of the UI library's assembly, which the manager's list opens.
        ASSERT_NO_FATAL_FAILURE(PrepareScripting());
        SerializedFileWriter writer(15, false);
        writer.AddExternal("library/zorvo default resources");
        for (const SampleGameUiEntry& entry : AddSampleGameUi(writer, 2000, 1))
            entries[entry.path] = entry.localID;
        // The whole file at once, as the player loads its shared assets (behaviours find their scripts loaded).
        ASSERT_NO_FATAL_FAILURE(LoadWholeFile("zorvo-sample-ui", "ui.assets", writer.Finish()));
    }
    // Whether the component lies in the copy (not in the prefab asset).
    bool InCopy(const Ref<Component>& c) const
    {
        if (!c)
            return false;
        for (Ref<Transform> t = c->get_transform(); t; t = t->get_parent())
            if (made.back() && t.Get() == made.back()->get_transform().Get())
                return true;
        return false;
    }
};
} // namespace

TEST_F(SampleGameUiPrefabTest, WindowsLoadWithTheirElementsInTheirCopies)
{
    Ref<MessageBoxWindow> box = Load<MessageBoxWindow>("ui/sample/wn001");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetWindowId(), 1);
    for (const Ref<Component>& c : {Ref<Component>(box->plainRoot), Ref<Component>(box->plainTitle), Ref<Component>(box->plainContent),
                                    Ref<Component>(box->plainClose), Ref<Component>(box->plainButton1),
                                    Ref<Component>(box->plainButton2), Ref<Component>(box->plainButton2Rect)})
        EXPECT_TRUE(InCopy(c));
    EXPECT_TRUE(box->plainTitle->get_font());
    EXPECT_EQ(box->plainTitle->get_fontSize(), 20);
    // A button tints its own image.
    EXPECT_EQ(box->plainButton1->get_targetGraphic().Get(), box->plainButton1->get_gameObject()->GetComponent<UI::Image>().Get());

    Ref<NoticeWindow> notices = Load<NoticeWindow>("ui/sample/wn005");
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->GetWindowId(), 5);
    ASSERT_TRUE(notices->tipTexts.Get());
    ASSERT_EQ(notices->tipTexts->GetLength(), 2);
    // The notices pass over every window: a tap goes through their words to the control beneath.
    Ref<System::Array<Ref<UI::Graphic>>> graphics = notices->CachedGameObject()->GetComponentsInSelfAndChildren<UI::Graphic>(true);
    ASSERT_TRUE(graphics && graphics->GetLength() > 0);
    for (int32_t i = 0; i < graphics->GetLength(); ++i)
        EXPECT_FALSE((*graphics)[i]->get_receivesRaycasts()) << (*graphics)[i]->get_gameObject()->get_name()->ToUtf8();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(InCopy((*notices->tipTexts)[i])) << i;
        EXPECT_TRUE(InCopy((*notices->tipRoots)[i])) << i;
        EXPECT_TRUE(InCopy((*notices->tipBackgrounds)[i])) << i;
    }
    for (const Ref<Component>& c : {Ref<Component>(notices->marqueeText), Ref<Component>(notices->bannerRoot),
                                    Ref<Component>(notices->bannerMessage), Ref<Component>(notices->panelText)})
        EXPECT_TRUE(InCopy(c));

    Ref<Win52View> curtain = Load<Win52View>("ui/sample/wn052");
    ASSERT_TRUE(curtain);
    EXPECT_EQ(curtain->GetWindowId(), 52);
    for (const Ref<Component>& c : {Ref<Component>(curtain->panelA), Ref<Component>(curtain->panelB), Ref<Component>(curtain->caption),
                                    curtain->optionObject})
        EXPECT_TRUE(InCopy(c));

    Ref<Win65View> fade = Load<Win65View>("ui/sample/wn065");
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->GetWindowId(), 65);
    EXPECT_TRUE(InCopy(fade->image));

    Ref<SampleWindow> sample = Load<SampleWindow>("ui/sample/wn960");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->GetWindowId(), SampleWindow::kWindowId);
    for (const Ref<Component>& c : {Ref<Component>(sample->messageButton), Ref<Component>(sample->tipButton),
                                    Ref<Component>(sample->listButton), Ref<Component>(sample->closeButton),
                                    Ref<Component>(sample->listPanel)})
        EXPECT_TRUE(InCopy(c));
    EXPECT_EQ(manager->RegisteredCount(), 5);
}

TEST_F(SampleGameUiPrefabTest, TheMessageBoxShowsEachLayoutAloneAndItsButtonsReachTheirBindings)
{
    Ref<MessageBoxWindow> box = Load<MessageBoxWindow>("ui/sample/wn001");
    ASSERT_TRUE(box);
    std::vector<std::string> calls;
    auto note = [&calls](const char* name) {
        std::string n = name;
        return GameObjectEventHandler::New([n, &calls](GameObjectRef, int32_t v) { calls.push_back(n + ":" + std::to_string(v)); });
    };
    const Ref<RectTransform> roots[6] = {box->plainRoot, box->amountRoot, box->itemsRoot, box->itemAmountRoot, box->checkBoxItem.root,
                                         box->input.root};
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(InCopy(roots[i])) << "layout " << i + 1;
    auto shownAlone = [&](int32_t layout) {
        for (int32_t i = 0; i < 6; ++i)
            if (roots[i]->get_gameObject()->get_activeSelf() != (i == layout))
                return false;
        return manager->IsWindowShown(1);
    };
    auto s = [](const char* text) { return System::String::New(text); };
    auto closeNextFrame = [&] {
        box->Update();
        EXPECT_FALSE(manager->IsWindowShown(1));
    };
    const Ref<Sprite> none;

    box->SetButton(0, nullptr, 0, System::String::Empty());
    box->SetButton(2, note("plain"), 4, System::String::Empty());
    box->SetLayout(true, false, false);
    box->SetContent(s("Plain"), s("Body"), 4, System::String::Empty(), 0, 0);
    EXPECT_TRUE(shownAlone(0));
    box->plainButton2->Press();
    closeNextFrame();

    // The amount's steps come from the prefab's up and down buttons; its ok reports the amount.
    box->SetAmountButton(1, note("amount"), System::String::Empty());
    box->SetAmountContent(s("Amount"), s("{0} pieces"), 1, 5, 2);
    EXPECT_TRUE(shownAlone(1));
    box->amountButtonD->Press();
    EXPECT_EQ(box->amountValue->get_text()->ToUtf8(), "3 pieces");
    box->amountButtonC->Press();
    box->amountButtonC->Press();
    EXPECT_EQ(box->amountValue->get_text()->ToUtf8(), "1 pieces");
    box->amountButtonB->Press();
    closeNextFrame();

    ASSERT_EQ(box->itemSlots->GetLength(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(InCopy((*box->itemSlots)[i]) && InCopy((*box->itemNames)[i]) && InCopy((*box->itemIcons)[i]) &&
                    InCopy((*box->itemCounts)[i])) << i;
    box->SetItemsButton(2, note("items"), 7, System::String::Empty());
    box->SetLayout(true, true, false);
    box->SetItemsContent(s("Items"), s("Take them"), s("Gold"), none, s("10"), s(""), none, s(""));
    EXPECT_TRUE(shownAlone(2));
    EXPECT_EQ((*box->itemNames)[0]->get_text()->ToUtf8(), "Gold");
    box->itemsButton2->Press();
    closeNextFrame();

    // Each step of the item amount reports the amount to binding 2 and keeps the box open.
    box->SetItemAmountButton(1, note("itemAmount"), System::String::Empty());
    box->SetItemAmountButton(2, note("step"), System::String::Empty());
    box->SetItemAmountContent(s("Item amount"), s("x{0}"), 1, 9, 4, s("Iron"), s("Wood"), none, none, s("4"), s("8"));
    EXPECT_TRUE(shownAlone(3));
    EXPECT_EQ(box->itemAmountName0->get_text()->ToUtf8(), "Iron");
    box->itemAmountStepUp->Press();
    EXPECT_EQ(box->itemAmountValue->get_text()->ToUtf8(), "x5");
    box->Update();
    EXPECT_TRUE(manager->IsWindowShown(1));
    box->itemAmountButtonB->Press();
    closeNextFrame();

    // The check box, switched on, adds 1000 to what button 2 reports.
    MessageBoxWindow::CheckBoxItemLayout& c = box->checkBoxItem;
    for (const Ref<Component>& part : {Ref<Component>(c.title), Ref<Component>(c.content), Ref<Component>(c.slotRoot),
                                      Ref<Component>(c.slotName), Ref<Component>(c.slotIcon), Ref<Component>(c.slotCount),
                                      Ref<Component>(c.checkBox), Ref<Component>(c.checkBoxLabel), Ref<Component>(c.closeButton),
                                      Ref<Component>(c.button1), Ref<Component>(c.button2)})
        EXPECT_TRUE(InCopy(part));
    box->SetCheckBoxItemButton(2, note("checked"), 6, System::String::Empty());
    box->SetLayout(true, false, true);
    box->SetCheckBoxItemContent(s("Check"), s("Keep it?"), s("Seal"), none, s("1"));
    EXPECT_TRUE(shownAlone(4));
    c.checkBox->set_checked(true);
    c.button2->Press();
    closeNextFrame();

    // An input left empty whose hint is its current value reports the hint.
    std::string entered;
    MessageBoxWindow::InputLayout& in = box->input;
    for (const Ref<Component>& part : {Ref<Component>(in.button0), Ref<Component>(in.title), Ref<Component>(in.input),
                                      Ref<Component>(in.hint), Ref<Component>(in.second), Ref<Component>(in.button1)})
        EXPECT_TRUE(InCopy(part));
    box->SetInputButton(1, GameObjectTextEventHandler::New([&entered](GameObjectRef, int32_t tag, const Ref<System::String>& text) {
                            entered = std::to_string(tag) + ":" + text->ToUtf8();
                        }),
                        3, System::String::Empty());
    box->SetInputContent(s("Name"), System::String::Empty(), 8, s("Guest"), s("Eight letters at most"), InputEmpty::HintIsValue);
    EXPECT_TRUE(shownAlone(5));
    in.button1->Press();
    EXPECT_EQ(entered, "3:Guest");
    closeNextFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{"plain:4", "amount:1", "items:7", "step:5", "itemAmount:5", "checked:1006"}));
}

TEST_F(SampleGameUiPrefabTest, TheAtlasHoldsTheWindowsSprites)
{
    Ref<SpriteAtlasAsset> atlas = System::As<SpriteAtlasAsset>(Asset("ui/sample/sampleatlas"));
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->sprites.Get());
    ASSERT_EQ(atlas->sprites->GetLength(), 2);
    EXPECT_EQ((*atlas->sprites)[0]->get_name()->ToUtf8(), kSampleGameUiPanelSprite);
    EXPECT_EQ((*atlas->sprites)[1]->get_name()->ToUtf8(), kSampleGameUiButtonSprite);
}

TEST_F(SampleGameUiPrefabTest, TheDeveloperWindowsEffectStepPanelTakesStepsFromItsInputs)
{
    {
        Ref<GameObject> prefab = System::As<GameObject>(Asset("ui/sample/wn999"));
        Ref<Transform> row = prefab->get_transform()->Find(System::String::New("DevPanel/DevStepRow"));
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->get_gameObject()->get_activeSelf()) << "stored inactive";
    }
    Ref<Win999View> dev = Load<Win999View>("ui/sample/wn999");
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->GetWindowId(), 999);
    ASSERT_TRUE(dev->stepInputs && dev->panelButtons);
    ASSERT_EQ(dev->stepInputs->GetLength(), Win999View::kStepInputCount);
    ASSERT_EQ(dev->panelButtons->GetLength(), Win999View::kPanelButtonCount);
    for (const Ref<Component>& c : {Ref<Component>(dev->panelToggleButton), Ref<Component>(dev->sequenceIdInput),
                                    Ref<Component>((*dev->stepInputs)[0]), Ref<Component>((*dev->stepInputs)[1]),
                                    Ref<Component>((*dev->panelButtons)[0]), Ref<Component>((*dev->panelButtons)[8])})
        EXPECT_TRUE(InCopy(c));
    EXPECT_FALSE((*dev->stepInputs)[2]);
    EXPECT_FALSE((*dev->panelButtons)[7]);
    EXPECT_EQ((*dev->stepInputs)[1]->get_text()->ToUtf8(), "500");
    EXPECT_EQ(dev->sequenceIdInput->get_text()->ToUtf8(), "1");
    ASSERT_TRUE(dev->GetStepList());
    EXPECT_EQ(dev->GetStepList()->GetRoot().Get(), dev->listParent.Get());
    EXPECT_FALSE(dev->stepItemTemplate->get_activeSelf());

    // The add button of the shown window takes the inputs' step into a row of the list, captioned by
    // its item.
    manager->Open(999, System::Array<int32_t>::New(0));
    ASSERT_TRUE(manager->IsWindowShown(999));
    (*dev->panelButtons)[0]->Press();
    ASSERT_EQ(dev->GetStepList()->GetRowCount(), 1);
    Ref<EffectStepItem> row = dev->GetStepList()->GetRowAt(0)->GetComponent<EffectStepItem>();
    ASSERT_TRUE(row && row->caption);
    EXPECT_EQ(row->GetStep().Value1, 500);
    EXPECT_EQ(row->caption->get_text()->ToUtf8(), "- > -: -, -, 500 ms");
    if (!IsDead(dev->previewCamera.Get()))
        UITest::DestroyNow(dev->previewCamera->get_gameObject());
}
