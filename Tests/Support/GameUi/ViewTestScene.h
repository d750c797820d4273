#pragma once
// Widget trees the game window view tests share.

#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Tests/Support/UI/UIScene.h"

namespace Game::ViewTest
{
inline System::Ref<ZorvoEngine::GameObject> Node(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent,
                                                 float height = 30)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 300, height));
}

// The default controls' scroll view of the size under `parent`, scrolling vertically only; its
// scroll rect.
inline System::Ref<ZorvoEngine::UI::ScrollRect> VerticalScrollView(const System::Ref<ZorvoEngine::GameObject>& parent,
                                                                  float width, float height)
{
    using namespace ZorvoEngine;
    System::Ref<GameObject> scrollView = UI::DefaultControlFactory::BuildScrollView(UI::DefaultControlSprites{});
    UI::DefaultControlFactory::AttachTo(scrollView, parent);
    UITest::RectOf(scrollView)->set_sizeDelta(Vector2{width, height});
    System::Ref<UI::ScrollRect> scroll = scrollView->GetComponent<UI::ScrollRect>();
    scroll->set_horizontal(false);
    scroll->set_vertical(true);
    return scroll;
}

// A row of the size in a list's content, anchored and pivoted at its top left (as a list's item
// template is).
inline System::Ref<ZorvoEngine::GameObject> TopLeftRow(const char* name, const System::Ref<ZorvoEngine::GameObject>& content,
                                                       float width, float height)
{
    using namespace ZorvoEngine;
    System::Ref<GameObject> row = UITest::MakeUIObject(name, content, Rect::Make(0, 0, width, height));
    System::Ref<RectTransform> rect = UITest::RectOf(row);
    rect->set_anchorMin(Vector2{0, 1});
    rect->set_anchorMax(Vector2{0, 1});
    rect->set_pivot(Vector2{0, 1});
    return row;
}

// A vertical scroll view `viewHeight` high (and `viewWidth` wide) under `parent` whose content carries
// a recycling list (set up) and its source; `line` is made the list's item template, cells
// `cellHeight` high. `addCell` adds the cell's widgets to the template before the list clones it.
template<class AddCell>
System::Ref<RecyclingScrollList> MakeList(const System::Ref<ZorvoEngine::GameObject>& parent, float viewHeight,
                                          float cellHeight, AddCell addCell, float viewWidth = 300)
{
    using namespace ZorvoEngine;
    System::Ref<UI::ScrollRect> scroll = VerticalScrollView(parent, viewWidth, viewHeight);
    scroll->set_horizontalScrollbar(nullptr);
    scroll->set_verticalScrollbar(nullptr);
    System::Ref<GameObject> content = scroll->get_content()->get_gameObject();
    System::Ref<GameObject> line = TopLeftRow("Line", content, 300, cellHeight);
    UITest::RectOf(line)->set_anchoredPosition(Vector2{0, 0});
    addCell(line);
    content->AddComponent<RecyclingScrollListSource>();
    System::Ref<RecyclingScrollList> list = content->AddComponent<RecyclingScrollList>();
    list->Setup();
    return list;
}

// The cell of type T showing data row `row` (the pool is in slot order from its first index), or
// null when no active cell shows it.
template<class T>
System::Ref<T> CellShowing(const System::Ref<RecyclingScrollList>& list, int32_t row)
{
    for (int32_t s = 0; s < list->PoolCount(); ++s)
    {
        System::Ref<ZorvoEngine::GameObject> go = list->PoolItem(s)->get_gameObject();
        if (go->get_activeSelf() && list->GetFirstIndex() + s == row)
            return go->GetComponent<T>();
    }
    return nullptr;
}
} // namespace Game::ViewTest
