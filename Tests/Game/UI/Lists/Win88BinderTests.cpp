// Window 88's list panel binders: the list found below a panel and its item widget, the pool built,
// and the marker put on the widget of the marked name.
#include "Game/Module15Lists/Win88View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

// A widget of the test list: the object it stands on.
#define TEST_WIN88_WIDGET_FIELDS(F) F(int32_t, unused, Public)
class TestWin88Widget final : public MonoBehaviour, public IWin88Widget, public IScrollListItem
{
    ZORVO_CLASS(TestWin88Widget, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(TEST_WIN88_WIDGET_FIELDS)
public:
    GameObjectRef GetWidgetObject() override { return get_gameObject(); }
    void SetIndex(int32_t) override {}
};
GAME_DEFINE_CLASS(TestWin88Widget)
{
    ZORVO_FIELDS(TEST_WIN88_WIDGET_FIELDS)
}

TEST(Win88Binders, APanelBindsItsListAndItemAndTheMarkerFindsItsWidget)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("Win88Canvas");
    Ref<GameObject> panel = UITest::MakeUIObject("Panel", canvas, Rect::Make(0, 0, 300, 400));
    Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
    DefaultControlFactory::AttachTo(view, panel);
    Ref<ScrollRect> scroll = view->GetComponent<ScrollRect>();
    scroll->set_horizontalScrollbar(nullptr);
    scroll->set_verticalScrollbar(nullptr);
    Ref<GameObject> content = scroll->get_content()->get_gameObject();
    ObjectAPI::set_name(Ref<ZorvoEngine::Object>(content.Get()), System::String::New("List"));
    Ref<GameObject> item = UITest::MakeUIObject("Item", content, Rect::Make(0, 0, 300, 100));
    item->AddComponent<TestWin88Widget>();
    Ref<GameObject> current = UITest::MakeUIObject("Current", content, Rect::Make(0, 0, 300, 100));
    Ref<TestWin88Widget> marked = current->AddComponent<TestWin88Widget>();
    content->AddComponent<RecyclingScrollListSource>();
    content->AddComponent<RecyclingScrollList>()->Setup(); // as at its start
    panel->SetActive(false);

    Win88View* view88 = Win88View::Instance();
    Win88View::ListPanel<TestWin88Widget> record;
    view88->BindListPanel(panel, record);
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_EQ(record.root.Get(), panel.Get());
    ASSERT_NE(record.list.Get(), nullptr);
    EXPECT_EQ(record.list->get_gameObject().Get(), content.Get());
    ASSERT_NE(record.item.Get(), nullptr);
    EXPECT_EQ(record.item->get_gameObject().Get(), item.Get());
    EXPECT_GT(record.list->PoolCount(), 0);

    view88->marker = UITest::RectOf(UITest::MakeUIObject("Marker", canvas, Rect::Make(40, 40, 10, 10)));
    view88->AttachMarker(record);
    EXPECT_EQ(view88->marker->get_parent().Get(), static_cast<Transform*>(current->get_transform().Get()));
    EXPECT_EQ(view88->marker->get_anchoredPosition(), (Vector2{0, 0}));

    Win88View::ListPanel<TestWin88Widget> none;
    Ref<GameObject> empty = UITest::MakeUIObject("Empty", canvas, Rect::Make(0, 0, 1, 1));
    EXPECT_THROW(view88->BindListPanel(empty, none), System::ManagedException);
    Win88View::Release();
    UITest::DestroyNow(canvas);
}
