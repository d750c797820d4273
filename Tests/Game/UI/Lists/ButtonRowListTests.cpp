// The developer window's button rows: rows laid out from the top left one row height apart and
// named by index, the content sized to them, the row lookups, and a click on a row's button.
#include "Game/UI/Lists/ButtonRowList.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Tests/Support/ThrownClass.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;

namespace
{
} // namespace

TEST(ButtonRowList, LaysOutRowsFindsThemAndSelectsTheClickedRow)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("RowCanvas");
    Ref<GameObject> content = UITest::MakeUIObject("Content", canvas, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> prefab = UITest::MakeUIObject("RowPrefab", canvas, Rect::Make(0, 0, 50, 50));
    UITest::MakeUIObject("Press", prefab, Rect::Make(0, 0, 40, 40))->AddComponent<UI::Button>();
    prefab->SetActive(false);

    Ref<Game::ButtonRowList> list = canvas->AddComponent<Game::ButtonRowList>();
    list->content = content;
    list->rowWidth = 200;
    list->rowHeight = 30;
    EXPECT_EQ(list->GetRows<RectTransform>().Get(), nullptr); // no rows yet

    for (int i = 0; i < 3; ++i)
        ASSERT_NE(list->AddRow<RectTransform>(prefab).Get(), nullptr);
    for (int i = 0; i < 3; ++i)
    {
        Ref<RectTransform> rect = list->GetRow<RectTransform>(i);
        ASSERT_NE(rect.Get(), nullptr) << i;
        EXPECT_EQ(rect->get_gameObject()->get_name()->ToUtf8(), std::to_string(i));
        EXPECT_TRUE(rect->get_gameObject()->get_activeSelf());
        EXPECT_EQ(rect->get_parent().Get(), content->get_transform().Get());
        EXPECT_EQ(rect->get_anchorMin(), (Vector2{0, 1}));
        EXPECT_EQ(rect->get_anchorMax(), (Vector2{0, 1}));
        EXPECT_EQ(rect->get_pivot(), (Vector2{0, 1}));
        EXPECT_EQ(rect->get_sizeDelta(), (Vector2{200, 30}));
        EXPECT_EQ(rect->get_anchoredPosition(), (Vector2{0, -30.0f * i}));
    }
    EXPECT_EQ(UITest::RectOf(content)->get_sizeDelta(), (Vector2{200, 90}));
    EXPECT_EQ(list->GetRow<RectTransform>(-1).Get(), nullptr);
    EXPECT_EQ(list->GetRow<RectTransform>(3).Get(), nullptr);
    Ref<System::List<Ref<RectTransform>>> rects = list->GetRows<RectTransform>();
    ASSERT_NE(rects.Get(), nullptr);
    EXPECT_EQ(rects->get_Count(), 3);
    // The button sits on a child, so the rows themselves have none.
    EXPECT_EQ(list->GetRows<UI::Button>().Get(), nullptr);

    std::vector<std::string> calls;
    list->onRowClicked = Game::ButtonRowCallback::New([&](Ref<GameObject> row) { calls.push_back("first " + row->get_name()->ToUtf8()); });
    list->onRowClickedWithArg = Game::ButtonRowArgCallback::New([&](Ref<GameObject> row, Ref<System::Object> arg) {
        calls.push_back("second " + row->get_name()->ToUtf8() + (arg.Get() == canvas.Get() ? " with arg" : ""));
    });
    list->rowArg = canvas;
    Ref<GameObject> row2 = list->GetRow<RectTransform>(2)->get_gameObject();
    row2->GetComponentInSelfOrChildren<UI::Button>()->get_clickEvent()->Invoke();
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second 2 with arg"}));

    // A row whose name is no number fails with the format error.
    ObjectAPI::set_name(Ref<Object>(row2.Get()), System::String::New("Row"));
    EXPECT_EQ(ManagedTest::ThrownClass([&] { list->OnRowClicked(row2); }), "FormatException");

    UITest::DestroyNow(prefab);
    UITest::DestroyNow(canvas);
}
