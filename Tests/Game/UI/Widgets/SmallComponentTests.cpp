// The drag relay, the drag handle that keeps its panel inside the area, and the input label offset.
#include "Game/UI/Widgets/PointerDrag.h"
#include "Game/UI/Widgets/SmallComponents.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
class SmallComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("ComponentCanvas");
        system = System::New<GameObject>(System::String::New("ComponentEvents"));
        events = system->AddComponent<EventSystem>();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
    }
    PointerRecordRef At(float x, float y)
    {
        PointerRecordRef e = System::New<PointerEventRecord>(events);
        e->position = Vector2{x, y};
        return e;
    }
    Ref<GameObject> canvas, system;
    Ref<EventSystem> events;
};
} // namespace

TEST_F(SmallComponentTest, TheRelayFollowsAndReportsADragOnlyWhileEnabled)
{
    Ref<GameObject> go = UITest::MakeUIObject("Relay", canvas, Rect::Make(0, 0, 10, 10));
    UITest::MakeUIObject("After", canvas, Rect::Make(0, 0, 10, 10));
    Ref<DragRelay> relay = go->AddComponent<DragRelay>();
    std::vector<std::string> seen;
    for (auto [event, name] : {std::pair{relay->onDragStarted, "start"}, {relay->onDragged, "drag"}, {relay->onDragEnded, "end"}})
    {
        std::string n = name;
        event->AddListener(System::Action<PointerRecordRef>::New([&seen, n](PointerRecordRef e) {
            seen.push_back(n + std::to_string(int(e->position.x)));
        }));
    }
    const Vector3 before = go->get_transform()->get_localPosition();
    relay->dragEnabled = false;
    relay->OnDragStarted(At(5, 5));
    relay->OnDragged(At(6, 6));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(relay->IsDragging());
    EXPECT_EQ(go->get_transform()->get_localPosition().x, before.x);
    EXPECT_EQ(go->get_transform()->GetSiblingIndex(), 0);

    relay->dragEnabled = true;
    relay->OnDragStarted(At(20, 30));
    EXPECT_TRUE(relay->IsDragging());
    EXPECT_EQ(go->get_transform()->GetSiblingIndex(), 1); // in front of its siblings
    relay->OnDragged(At(40, 50));
    EXPECT_EQ(go->get_transform()->get_localPosition().y, 50.0f);
    relay->OnDragEnded(At(40, 50));
    EXPECT_FALSE(relay->IsDragging());
    EXPECT_EQ(seen, (std::vector<std::string>{"start20", "drag40", "end40"}));
}

TEST_F(SmallComponentTest, AHandleDraggedFarOutLeavesItsPanelAtTheAreasEdge)
{
    Ref<GameObject> area = UITest::MakeUIObject("Area", canvas, Rect::Make(0, 0, 400, 300));
    Ref<GameObject> panel = UITest::MakeUIObject("Panel", area, Rect::Make(100, 100, 100, 50));
    Ref<DragMoveParent> handle = UITest::MakeUIObject("Handle", panel, Rect::Make(0, 0, 100, 20))->AddComponent<DragMoveParent>();
    handle->Start();
    handle->OnDragStarted(At(150, 110));
    handle->OnDragged(At(170, 100));
    EXPECT_EQ(panel->get_transform()->get_localPosition().x, 120.0f);
    EXPECT_EQ(panel->get_transform()->get_localPosition().y, 90.0f);
    handle->OnDragged(At(5000, -5000));
    EXPECT_EQ(panel->get_transform()->get_localPosition().x, 300.0f); // right edges meet
    EXPECT_EQ(panel->get_transform()->get_localPosition().y, 0.0f);   // bottom edges meet

    // A handle whose parent is no rectangle never moves anything.
    Ref<GameObject> plain = System::New<GameObject>(System::String::New("Plain"));
    Ref<DragMoveParent> loose = plain->AddComponent<DragMoveParent>();
    loose->Start();
    loose->OnDragStarted(At(0, 0));
    loose->OnDragged(At(10, 10));
    UITest::DestroyNow(plain);
}

TEST_F(SmallComponentTest, TheLabelBesideAnInputMovesByItsFontSizeOnTheSecondFrame)
{
    Ref<GameObject> go = UITest::MakeUIObject("Name", canvas, Rect::Make(0, 0, 200, 30));
    Ref<InputField> field = go->AddComponent<InputField>();
    Ref<Text> text = UITest::MakeUIObject("Text", go, Rect::Make(0, 0, 200, 30))->AddComponent<Text>();
    text->set_fontSize(20);
    field->set_textComponent(text);
    Ref<GameObject> label = UITest::MakeUIObject("NameLabel", go, Rect::Make(0, 10, 50, 20));
    Ref<InputLabelOffset> offset = go->AddComponent<InputLabelOffset>();
    offset->baseFontSize = 14;
    offset->offsetPerPoint = 0.5f;
    const float y = label->get_transform()->get_localPosition().y;
    offset->Update();
    EXPECT_EQ(label->get_transform()->get_localPosition().y, y);
    offset->Update();
    EXPECT_EQ(label->get_transform()->get_localPosition().y, y + 3.0f);
    offset->Update(); // finished: once only
    EXPECT_EQ(label->get_transform()->get_localPosition().y, y + 3.0f);
    EXPECT_TRUE(offset->IsFinished());
}

TEST_F(SmallComponentTest, PointerDragsMoveAnObjectAndTurnTheNamedOne)
{
    Ref<GameObject> go = UITest::MakeUIObject("Mover", canvas, Rect::Make(0, 0, 10, 10));
    Ref<MouseDragMover> mover = go->AddComponent<MouseDragMover>();
    const Vector3 start = go->get_transform()->get_position();
    mover->OnPointerPressed(At(start.x + 4, start.y + 3)); // grabbed off its centre
    mover->OnDragged(At(start.x + 54, start.y - 17));
    EXPECT_EQ(go->get_transform()->get_position().x, start.x + 50);
    EXPECT_EQ(go->get_transform()->get_position().y, start.y - 20);

    Ref<MouseDragRotator> rotator = go->AddComponent<MouseDragRotator>();
    rotator->OnPointerPressed(At(0, 0));
    rotator->OnDragged(At(10, 10)); // no object of the name yet: nothing happens
    Ref<GameObject> model = System::New<GameObject>(System::String::New(MouseDragRotator::kTargetName));
    model->get_transform()->set_eulerAngles(Vector3{10, 20, 0});
    rotator->OnPointerPressed(At(100, 100));
    rotator->OnDragged(At(130, 105)); // right 30 turns about y, up 5 about x
    const Vector3 e = model->get_transform()->get_eulerAngles();
    EXPECT_NEAR(e.x, 5.0f, 1e-3f);
    EXPECT_NEAR(e.y, 350.0f, 1e-3f);
    UITest::DestroyNow(model);
}
