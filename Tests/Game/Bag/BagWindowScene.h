#pragma once
// Widget trees of the item windows' tests: texts, images, buttons with labels, shared item cells,
// recycling lists of cells and the item detail panel, made on a canvas of the headless engine; and
// the fixture that adds the canvas to the bag's server fixture.

#include "Game/BagWindows/ItemDetailPanel.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Game/Roles/Windows/ViewTestScene.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace BagTest
{
using ZorvoEngine::GameObject;
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

inline GameObjectRef Node(const char* name, const GameObjectRef& parent, float height = 30)
{
    return Game::ViewTest::Node(name, parent, height);
}
inline Ref<ZorvoEngine::UI::Text> MakeText(const char* name, const GameObjectRef& parent)
{
    return Node(name, parent)->AddComponent<ZorvoEngine::UI::Text>();
}
inline Ref<ZorvoEngine::UI::Image> MakeImage(const char* name, const GameObjectRef& parent)
{
    return Node(name, parent)->AddComponent<ZorvoEngine::UI::Image>();
}
// A button on an image with a label under it.
inline Ref<ZorvoEngine::UI::Button> MakeButton(const char* name, const GameObjectRef& parent,
                                               Ref<ZorvoEngine::UI::Text>* label = nullptr)
{
    GameObjectRef go = Node(name, parent);
    Ref<ZorvoEngine::UI::Image> image = go->AddComponent<ZorvoEngine::UI::Image>();
    Ref<ZorvoEngine::UI::Button> button = go->AddComponent<ZorvoEngine::UI::Button>();
    button->set_targetGraphic(image);
    Ref<ZorvoEngine::UI::Text> text = MakeText("Label", go);
    if (label)
        *label = text;
    return button;
}
// An image with the frame animation the item glow plays on it.
inline Ref<Game::SpriteFrameAnimation> AnimatedImage(const char* name, const GameObjectRef& parent)
{
    GameObjectRef go = Node(name, parent);
    go->AddComponent<ZorvoEngine::UI::Image>();
    Ref<Game::SpriteFrameAnimation> animation = go->AddComponent<Game::SpriteFrameAnimation>();
    animation->Start(); // takes its image, as on its first frame
    return animation;
}
inline void Click(const Ref<ZorvoEngine::UI::Button>& button) { button->get_clickEvent()->Invoke(); }
inline void ClickComponent(const Ref<ZorvoEngine::Component>& button)
{
    Click(System::As<ZorvoEngine::UI::Button>(button));
}

// A shared item cell with every part bound.
inline Game::ItemCell MakeCell(const GameObjectRef& parent)
{
    Game::ItemCell cell{};
    cell.root = Node("Cell", parent);
    Ref<ZorvoEngine::UI::Button> button = MakeButton("CellButton", cell.root);
    cell.button = Ref<ZorvoEngine::Component>(button.Get());
    cell.nameText = MakeText("Name", cell.root);
    cell.countText = MakeText("Count", cell.root);
    cell.levelText = MakeText("Level", cell.root);
    cell.icon = MakeImage("Icon", cell.root);
    cell.qualityFrame = MakeImage("Frame", cell.root);
    cell.useBadge = MakeImage("UseBadge", cell.root);
    cell.selectMark = Node("Select", cell.root);
    cell.kindBadge = MakeImage("KindBadge", cell.root);
    cell.flagMark = Node("FlagMark", cell.root);
    cell.compareArrow = MakeImage("Arrow", cell.root);
    cell.assignedMark = Node("Assigned", cell.root);
    cell.assignedText = MakeText("AssignedText", cell.root);
    cell.gradeBadge = MakeImage("Grade", cell.root);
    cell.extraPart = Ref<ZorvoEngine::Component>(MakeImage("Extra", cell.root).Get());
    cell.glow = AnimatedImage("Glow", cell.root);
    return cell;
}

inline Ref<System::Array<Game::ItemCell>> MakeCells(const GameObjectRef& parent, int32_t n)
{
    Ref<System::Array<Game::ItemCell>> cells = System::Array<Game::ItemCell>::New(n);
    for (int32_t i = 0; i < n; ++i)
        cells->Data()[i] = MakeCell(parent);
    return cells;
}

template<class T>
Ref<System::Array<Ref<T>>> Components(std::initializer_list<Ref<T>> items)
{
    Ref<System::Array<Ref<T>>> array = System::Array<Ref<T>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<T>& item : items)
        array->Data()[i++] = item;
    return array;
}

// The detail panel with its three sections, eight role slots and three attribute lines.
inline Game::ItemDetailPanel MakeDetailPanel(const GameObjectRef& parent)
{
    Game::ItemDetailPanel p{};
    p.Init();
    GameObjectRef root = Node("Detail", parent);
    p.button1 = MakeButton("Button1", root, &p.button1Label);
    p.button2 = MakeButton("Button2", root, &p.button2Label);
    p.button3 = MakeButton("Button3", root);
    p.pieceCount = MakeText("Pieces", root);
    p.nameText = MakeText("Name", root);
    p.description = MakeText("Description", root);
    p.countText = MakeText("Count", root);
    p.requiredLevel = MakeText("Required", root);
    p.flagText = MakeText("Flag", root);
    p.powerLabelObject = Node("Power", root);
    p.powerLabel = MakeText("PowerText", p.powerLabelObject);
    p.rankText = MakeText("Rank", root);
    p.icon = MakeImage("Icon", root);
    p.qualityFrame = MakeImage("Frame", root);
    p.gradeBadge = MakeImage("Grade", root);
    p.itemEffect = AnimatedImage("Effect", root);
    GameObjectRef viewport = Node("Viewport", root, 300);
    p.viewport = UITest::RectOf(viewport);
    p.viewportScroll = viewport->AddComponent<ZorvoEngine::UI::ScrollRect>();
    p.content = UITest::RectOf(Node("Content", viewport));
    for (int32_t i = 0; i < Game::ItemDetailPanel::kSectionCount; ++i)
    {
        Game::TextSection& s = p.sections->Data()[i];
        s.root = Node("Section", p.content->get_gameObject());
        s.rect = UITest::RectOf(s.root);
        s.text = MakeText("SectionText", s.root);
    }
    p.roleBlockRoot = Node("Roles", p.content->get_gameObject());
    p.roleBlockRect = UITest::RectOf(p.roleBlockRoot);
    const int32_t roles = Game::ItemDetailPanel::kMaxRoles;
    p.roleSlots = System::Array<GameObjectRef>::New(roles);
    p.roleNames = System::Array<Ref<ZorvoEngine::UI::Text>>::New(roles);
    p.roleFrames = System::Array<Ref<ZorvoEngine::UI::Image>>::New(roles);
    p.roleIcons = System::Array<Ref<ZorvoEngine::UI::Image>>::New(roles);
    for (int32_t i = 0; i < roles; ++i)
    {
        (*p.roleSlots)[i] = Node("RoleSlot", p.roleBlockRoot);
        (*p.roleNames)[i] = MakeText("RoleName", (*p.roleSlots)[i]);
        (*p.roleFrames)[i] = MakeImage("RoleFrame", (*p.roleSlots)[i]);
        (*p.roleIcons)[i] = MakeImage("RoleIcon", (*p.roleSlots)[i]);
    }
    p.attrRoot = Node("Attributes", p.content->get_gameObject());
    p.attrRect = UITest::RectOf(p.attrRoot);
    p.attrTitle = MakeText("AttrTitle", p.attrRoot);
    p.attrLines = System::Array<Ref<Game::RichTextLabel>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*p.attrLines)[i] = Node("AttrLine", p.attrRoot)->AddComponent<Game::RichTextLabel>();
    return p;
}

// The bag's server fixture with the headless engine and a canvas for the windows.
class BagWindowTest : public BagExchangeTest
{
protected:
    void SetUp() override
    {
        // The behaviour tests' engine (with the UI classes, BagWindowScene.cpp) and its clock.
        BagExchangeTest::SetUp();
        canvas = UITest::MakeCanvas("BagWindowCanvas");
        // The icons of roles and items read the display table.
        Game::EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(Array<Game::EffectDisplayRow>::From({display}));
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        ui.windows.clear();
        BagExchangeTest::TearDown();
    }
    template<class W>
    Ref<W> MakeWindow(const char* name)
    {
        Ref<W> window = Node(name, canvas, 400)->AddComponent<W>();
        return window;
    }
    // The window set up as the UI manager does and known to the recording UI under its id.
    template<class W>
    void Register(const Ref<W>& window)
    {
        window->Setup();
        ui.windows[window->GetWindowId()] = Ref<System::Object>(window.Get());
    }
    void Load(const std::vector<std::pair<uint16_t, RecordSpec>>& records)
    {
        for (const auto& [slot, spec] : records)
            Player()->SetEquipRecord(slot, MakeRecord(spec));
        bag->Reload();
    }
    static std::string TextOf(const Ref<ZorvoEngine::UI::Text>& text) { return U8(text->get_text()); }
    static bool Active(const GameObjectRef& go) { return go->get_activeSelf(); }
    template<class T>
    static bool Active(const Ref<T>& c)
    {
        return c->get_gameObject()->get_activeSelf();
    }

    GameObjectRef canvas;
};
} // namespace BagTest
