#pragma once
// Widget trees of the item windows: texts, images, buttons with labels, shared item cells with
// every part bound, and the item detail panel, made under a parent on a canvas of the headless
// engine (the tests and the benchmarks of the item windows).

#include "Game/BagWindows/ItemDetailPanel.h"
#include "Game/BagWindows/Win71Window.h"
#include "Game/BagWindows/Win74Window.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace BagWindowWidgets
{
using System::Ref;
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
    return GameTest::ArrayOf(items);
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
// Window 71 with every widget it binds (not set up).
inline Ref<Game::Win71Window> MakeBagWindow(const GameObjectRef& parent)
{
    Ref<Game::Win71Window> w = Node("Window71", parent, 400)->AddComponent<Game::Win71Window>();
    GameObjectRef root = w->get_gameObject();
    w->categoryTabs = System::Array<Game::Win71TabButton>::New(6);
    for (int32_t i = 0; i < 6; ++i)
    {
        Game::Win71TabButton& tab = w->categoryTabs->Data()[i];
        tab.button = MakeButton(("Tab" + std::to_string(i)).c_str(), root, &tab.caption);
    }
    w->sideTabs = System::Array<Game::Win71TabButton>::New(Game::Win71Window::kSideTabCount);
    for (int32_t i = 0; i < Game::Win71Window::kSideTabCount; ++i)
    {
        Game::Win71TabButton& tab = w->sideTabs->Data()[i];
        tab.button = MakeButton(("SideTab" + std::to_string(i)).c_str(), root, &tab.caption);
    }
    w->detailPanel = MakeDetailPanel(root);
    w->cellList = Game::ViewTest::MakeList(root, 300, 60, [](const GameObjectRef& line) {
        line->AddComponent<Game::ListCellForwarder>()->cells = MakeCells(line, Game::ListCellForwarder::kCellCount);
    });
    w->countText = MakeText("CountText", root);
    GameObjectRef detail = Node("DetailObject", root);
    w->detailObject = detail;
    w->detailBehaviour = Ref<ZorvoEngine::Behaviour>(detail->AddComponent<ZorvoEngine::UI::Image>().Get());
    w->detailArea = Node("DetailArea", root);
    w->emptyPlaceholder = Node("Empty", root);
    for (auto* flag : {&w->flagA, &w->flagB, &w->flagC, &w->flagD, &w->flagF, &w->flagG})
        *flag = Node("Flag", root);
    w->listPanel = UITest::RectOf(Node("ListPanel", root));
    w->listViewport = UITest::RectOf(Node("Viewport", root));
    w->thirdRect = UITest::RectOf(Node("Third", root));
    w->fragmentMark = Node("FragmentMark", root);
    w->equipPopup = Node("EquipPopup", root);
    w->actionSections = System::Array<Game::Win71ActionSection>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Game::Win71ActionSection& s = w->actionSections->Data()[i];
        s.frame = MakeImage("ActionFrame", w->equipPopup);
        s.title = MakeText("ActionTitle", w->equipPopup);
        s.description = MakeText("ActionText", w->equipPopup);
        s.button = MakeButton("ActionButton", w->equipPopup);
    }
    w->combineMark1 = Node("Combine1", root);
    w->combineMark2 = Node("Combine2", root);
    return w;
}

inline Ref<ZorvoEngine::UI::InputField> MakeInput(const char* name, const GameObjectRef& parent)
{
    GameObjectRef go = Node(name, parent);
    go->AddComponent<ZorvoEngine::UI::Image>();
    Ref<ZorvoEngine::UI::InputField> input = go->AddComponent<ZorvoEngine::UI::InputField>();
    input->set_textComponent(MakeText("Text", go));
    return input;
}
// Window 74 with every widget it binds (not set up).
inline Ref<Game::Win74Window> MakeMarketWindow(const GameObjectRef& parent)
{
    Ref<Game::Win74Window> w = Node("Window74", parent, 400)->AddComponent<Game::Win74Window>();
    GameObjectRef root = w->get_gameObject();
    w->pageTabs = System::Array<Game::Win74Tab>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Game::Win74Tab& tab = w->pageTabs->Data()[i];
        tab.graphicA = Ref<ZorvoEngine::UI::Graphic>(MakeImage("TabA", root).Get());
        tab.graphicB = Ref<ZorvoEngine::UI::Graphic>(MakeImage("TabB", root).Get());
        tab.highlight = Node("Highlight", root);
    }
    for (auto* panel : {&w->panelA, &w->panelB, &w->panelC, &w->panelD, &w->panelE, &w->panelX, &w->marketEmptyHint, &w->bagEmptyHint})
        *panel = Node("Panel", root);
    w->buyButton = MakeButton("Buy", root);
    w->searchButton = MakeButton("Search", root);
    w->withdrawButton = MakeButton("Withdraw", root);
    w->sellButton = MakeButton("Sell", root);
    w->searchInput = MakeInput("SearchInput", root);
    w->priceInput = MakeInput("PriceInput", root);
    w->moneyText = MakeText("Money", root);
    w->slotsText = MakeText("Slots", root);
    w->sellCaption = MakeText("SellCaption", root);
    w->bagTabs = System::Array<Game::Win74BagTab>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Game::Win74BagTab& tab = w->bagTabs->Data()[i];
        tab.button = MakeButton(("Tab" + std::to_string(i)).c_str(), root, &tab.label);
    }
    w->treeList = Game::ViewTest::MakeList(root, 300, 40, [](const GameObjectRef& line) {
        Ref<Game::Win74TreeCell> cell = line->AddComponent<Game::Win74TreeCell>();
        cell->root = line;
        cell->groupDecoration = Node("Group", line);
        cell->childMarker = Ref<ZorvoEngine::UI::Graphic>(MakeImage("Marker", line).Get());
        cell->clickButton = MakeButton("Click", line);
        cell->caption = MakeText("Caption", line);
    });
    w->entryList = Game::ViewTest::MakeList(root, 400, 60, [](const GameObjectRef& line) {
        Ref<Game::Win74RowCell> cell = line->AddComponent<Game::Win74RowCell>();
        cell->rootButton = MakeButton("Row", line);
        cell->emptyGroup = Node("EmptyGroup", line);
        cell->contentGroup = Node("Content", line);
        cell->emptyLabel = MakeText("EmptyLabel", line);
        cell->quantityText = MakeText("Quantity", line);
        cell->shareButton = MakeButton("Share", line);
        cell->levelText = MakeText("Level", line);
        cell->timeText = MakeText("Time", line);
        cell->priceText = MakeText("Price", line);
        cell->itemCell = MakeCell(line);
    });
    w->bagList = Game::ViewTest::MakeList(root, 300, 60, [](const GameObjectRef& line) {
        Ref<Game::Win74BagCell> cell = line->AddComponent<Game::Win74BagCell>();
        cell->rootButton = MakeButton("Row", line);
        cell->quantityText = MakeText("Quantity", line);
        cell->levelText = MakeText("Level", line);
        cell->valueText = MakeText("Value", line);
        cell->itemCell = MakeCell(line);
    });
    return w;
}
} // namespace BagWindowWidgets
