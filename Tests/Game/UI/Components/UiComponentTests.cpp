// The mesh colour effects over hand-made quads, the button variants and click counter driven by
// pointer records, and the sprite frame animation on a stepped clock.
#include "Game/Behaviour/GameClock.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Components/TierColor.h"
#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
struct StepClock final : GameClock::Source
{
    float dt = 0;
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return dt; }
};

class UiComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("ComponentsCanvas");
        system = System::New<GameObject>(System::String::New("ComponentsEvents"));
        events = system->AddComponent<EventSystem>();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        UISpriteLoader::ResetTable();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
        GameClock::SetSource(previousClock);
        LongPressButton::Clock = nullptr;
        UISpriteLoader::ResetTable();
    }
    Ref<PointerEventRecord> Pointer(int clicks = 1)
    {
        Ref<PointerEventRecord> e = System::New<PointerEventRecord>(events);
        e->button = PointerButton::Left;
        e->clickCount = clicks;
        return e;
    }
    // Records the event's name into the log each time it is raised.
    void Watch(const Ref<ZorvoEvent>& event, const char* name)
    {
        std::string n = name;
        event->AddListener(ZorvoAction::New([this, n] { log.push_back(n); }));
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    Ref<GameObject> canvas, system;
    Ref<EventSystem> events;
    StepClock clock;
    GameClock::Source* previousClock = nullptr;
    std::vector<std::string> log;
};

// A buffer with one quad per rectangle (x0, y0, x1, y1), every vertex of the colour.
void Quads(VertexHelper& vh, std::initializer_list<Vector4> rects, Color32 colour)
{
    for (Vector4 r : rects)
    {
        const int32_t base = vh.get_vertexCount();
        vh.AppendVertex(Vector3{r.x, r.y, 0}, colour, Vector2{});
        vh.AppendVertex(Vector3{r.x, r.w, 0}, colour, Vector2{});
        vh.AppendVertex(Vector3{r.z, r.w, 0}, colour, Vector2{});
        vh.AppendVertex(Vector3{r.z, r.y, 0}, colour, Vector2{});
        vh.AppendTriangle(base, base + 1, base + 2);
        vh.AppendTriangle(base + 2, base + 3, base);
    }
}

UIVertex VertexAt(const VertexHelper& vh, float x, float y)
{
    UIVertex v{};
    for (int32_t i = 0; i < vh.get_vertexCount(); ++i)
    {
        vh.ReadVertex(v, i);
        if (v.position.x == x && v.position.y == y)
            return v;
    }
    ADD_FAILURE() << "no vertex at " << x << ", " << y;
    return v;
}
} // namespace

TEST_F(UiComponentTest, TheTintCombinesEveryVertexColourByModeAndKeepsItsAlpha)
{
    Ref<GameObject> go = UITest::MakeUIObject("Tinted", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<VertexColorTint> effect = go->AddComponent<VertexColorTint>();
    struct Case
    {
        int mode;
        Color tint;
        Color32 in;
        Color32 out;
    };
    const Case cases[] = {
        {0, {0.5f, 0.5f, 0.5f, 1}, {200, 100, 50, 77}, {100, 50, 25, 77}},
        {1, {0.5f, 0.5f, 0.5f, 1}, {200, 100, 0, 77}, {255, 227, 127, 77}},
        {2, {0.5f, 0.5f, 0.5f, 1}, {200, 100, 255, 77}, {72, 0, 127, 77}},
        {3, {1, 0, 0, 0.2f}, {10, 200, 30, 90}, {255, 0, 0, 90}},
        {7, {1, 0, 0, 1}, {10, 200, 30, 90}, {10, 200, 30, 90}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        effect->mode = c.mode;
        effect->tint = c.tint;
        VertexHelper vh;
        Quads(vh, {Vector4{0, 0, 10, 10}}, c.in);
        effect->ModifyMesh(vh);
        ASSERT_EQ(vh.get_vertexCount(), 6); // one vertex per triangle corner
        UIVertex v{};
        vh.ReadVertex(v, 5);
        EXPECT_EQ(v.color.r, c.out.r);
        EXPECT_EQ(v.color.g, c.out.g);
        EXPECT_EQ(v.color.b, c.out.b);
        EXPECT_EQ(v.color.a, c.out.a);
        vh.Dispose();
    }
    // Disabled, it leaves the buffer as it is.
    BehaviourAPI::set_enabled(effect, false);
    VertexHelper vh;
    Quads(vh, {Vector4{0, 0, 10, 10}}, Color32{10, 20, 30, 40});
    effect->ModifyMesh(vh);
    EXPECT_EQ(vh.get_vertexCount(), 4);
    vh.Dispose();
}

TEST_F(UiComponentTest, TheGradientsBoundsAlwaysHoldThePivot)
{
    Ref<GameObject> go = UITest::MakeUIObject("Graded", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<FourColorGradient> effect = go->AddComponent<FourColorGradient>();
    const Color32 white{255, 255, 255, 200};
    struct Case
    {
        const char* what;
        Vector4 rect;
        Vector2 probe;  // a vertex of the rectangle
        float expectG;  // the vertical gradient's green there (bottom black, top white), mode 0
    };
    const Case cases[] = {
        {"pivot at the centre", {-10, -10, 10, 10}, {10, 10}, 1.0f},
        {"pivot at the bottom-left", {0, 0, 20, 20}, {0, 0}, 0.0f},
        // The mesh lies wholly above the pivot: minY stays 0, so its bottom is half-way up.
        {"mesh above the pivot", {0, 10, 20, 20}, {0, 10}, 0.5f},
    };
    effect->mode = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VertexHelper vh;
        Quads(vh, {c.rect}, white);
        effect->ModifyMesh(vh);
        const UIVertex v = VertexAt(vh, c.probe.x, c.probe.y);
        EXPECT_EQ(v.color.g, static_cast<uint8_t>(static_cast<int>(c.expectG * 255.0f)));
        EXPECT_EQ(v.color.a, 200);
        vh.Dispose();
    }
    // Both: the top-right corner is white x blue = blue; the top-left white x red = red.
    effect->mode = 2;
    VertexHelper vh;
    Quads(vh, {Vector4{0, 0, 20, 20}}, white);
    effect->ModifyMesh(vh);
    const UIVertex topRight = VertexAt(vh, 20, 20), topLeft = VertexAt(vh, 0, 20);
    EXPECT_EQ((std::vector<int>{topRight.color.r, topRight.color.g, topRight.color.b}), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ((std::vector<int>{topLeft.color.r, topLeft.color.g, topLeft.color.b}), (std::vector<int>{255, 0, 0}));
    vh.Dispose();
    // An empty mesh stays empty; a mesh on the pivot's line gets no 0/0 colour.
    VertexHelper empty;
    effect->ModifyMesh(empty);
    EXPECT_EQ(empty.get_vertexCount(), 0);
    empty.Dispose();
    VertexHelper flat;
    Quads(flat, {Vector4{0, 0, 0, 0}}, white);
    effect->ModifyMesh(flat);
    UIVertex v{};
    flat.ReadVertex(v, 0);
    EXPECT_EQ((std::vector<int>{v.color.r, v.color.g, v.color.b}), (std::vector<int>{0, 0, 0})); // black x red
    flat.Dispose();
}

TEST_F(UiComponentTest, ClickCountsTellSingleFromDouble)
{
    Ref<ClickCountRelay> relay = UITest::MakeUIObject("Clicks", canvas, Rect::Make(0, 0, 10, 10))->AddComponent<ClickCountRelay>();
    Watch(relay->onSingleClick, "single");
    Watch(relay->onDoubleClick, "double");
    for (int clicks : {1, 2, 3})
        relay->OnPointerClicked(Pointer(clicks));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"single", "double", "single"}));
}

TEST_F(UiComponentTest, ButtonVariantsRaiseTheirEventsAroundTheButtonsOwn)
{
    Ref<GameObject> go = UITest::MakeUIObject("EventButton", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<EventButton> button = go->AddComponent<EventButton>();
    Watch(button->onPressed, "pressed");
    Watch(button->onClicked, "clicked");
    Watch(button->onHold, "hold");
    button->get_clickEvent()->AddListener(ZorvoAction::New([this] { log.push_back("onClick"); }));
    for (bool interactable : {true, false})
    {
        button->set_interactable(interactable);
        button->OnPointerPressed(Pointer());
        button->OnPointerReleased(Pointer());
        button->OnPointerClicked(Pointer());
        button->OnPointerExited(Pointer());
    }
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pressed", "onClick", "clicked", "pressed", "clicked"}));

    Ref<GameObject> other = UITest::MakeUIObject("PressRelease", canvas, Rect::Make(0, 0, 10, 10));
    other->AddComponent<Image>();
    Ref<PressReleaseButton> pr = other->AddComponent<PressReleaseButton>();
    Watch(pr->onPressed, "pressed");
    Watch(pr->onReleased, "released");
    pr->OnPointerPressed(Pointer());
    pr->OnPointerReleased(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(UiComponentTest, ALongPressHoldsAfterFourTenthsAndATapClicks)
{
    System::DateTime now = System::DateTime::New(2026, 1, 1, 12);
    LongPressButton::Clock = [&now] { return now; };
    auto advance = [&now](int ms) { now = System::DateTime::FromTicks(now.get_Ticks() + ms * 10000LL); };
    Ref<GameObject> go = UITest::MakeUIObject("LongPress", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<LongPressButton> button = go->AddComponent<LongPressButton>();
    for (auto [event, name] : {std::pair{button->onPressed, "pressed"}, {button->onHold, "hold"},
                               {button->onHoldRelease, "holdRelease"}, {button->onClicked, "clicked"}})
        Watch(event, name);
    button->get_clickEvent()->AddListener(ZorvoAction::New([this] { log.push_back("onClick"); }));

    // Released after 0.3 s: a click.
    button->OnPointerPressed(Pointer());
    advance(300);
    button->Update();
    button->OnPointerReleased(Pointer());
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pressed", "onClick", "clicked"}));

    // Held 0.5 s: the hold fires once while held, its release at the end, no onClicked.
    button->OnPointerPressed(Pointer());
    advance(399);
    button->Update();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pressed"}));
    advance(1);
    button->Update();
    advance(100);
    button->Update();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hold"}));
    button->OnPointerReleased(Pointer());
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"holdRelease", "onClick"}));
    button->OnPointerExited(Pointer()); // the finger lifts off the button

    // Leaving the button does not end a hold under way: it still fires outside.
    button->OnPointerPressed(Pointer());
    button->OnPointerExited(Pointer());
    advance(450);
    button->Update();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pressed", "hold"}));
}

TEST_F(UiComponentTest, TheFrameAnimationStepsPausesBetweenCyclesAndStops)
{
    for (const char* name : {"glow_2", "glow_1", "glow_10", "other_1"})
    {
        Ref<Sprite> s = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8));
        ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), System::String::New(name));
        UISpriteLoader::AddSprite(s);
    }
    Ref<GameObject> go = UITest::MakeUIObject("Glow", canvas, Rect::Make(0, 0, 10, 10));
    Ref<Image> image = go->AddComponent<Image>();
    Ref<SpriteFrameAnimation> anim = go->AddComponent<SpriteFrameAnimation>();
    anim->Start();
    ASSERT_EQ(anim->image.Get(), image.Get());
    anim->SetSpritePrefix(System::String::New("glow_"));
    ASSERT_EQ(anim->FrameCount(), 3);
    anim->SetSpritePrefix(System::String::New("glow_")); // the same prefix keeps the frames
    EXPECT_EQ(anim->FrameCount(), 3);

    anim->set_framesPerSecond(10);
    anim->set_loopDelay(2.0f);
    anim->Play();
    auto step = [&](float dt) {
        clock.dt = dt;
        anim->Update();
    };
    auto spriteName = [&] { return image->get_sprite()->get_name()->ToUtf8(); };
    step(0.1f); // exactly one frame's time: not yet past it
    EXPECT_EQ(anim->FrameIndex(), 0);
    step(0.01f);
    EXPECT_EQ(anim->FrameIndex(), 1);
    EXPECT_EQ(spriteName(), "glow_2");
    step(0.15f); // one step per frame; the rest (0.06 s) carries over
    EXPECT_EQ(anim->FrameIndex(), 2);
    EXPECT_EQ(spriteName(), "glow_10");
    step(0.05f); // past the last: frame 0, hidden for the pause (0.01 s carried into it)
    EXPECT_TRUE(anim->IsWaiting());
    EXPECT_FALSE(BehaviourAPI::get_enabled(image));
    EXPECT_EQ(spriteName(), "glow_1");
    step(1.9f);
    EXPECT_FALSE(BehaviourAPI::get_enabled(image));
    step(0.2f);
    EXPECT_TRUE(BehaviourAPI::get_enabled(image));
    EXPECT_FALSE(anim->IsWaiting());

    // Without the loop a run ends hidden and stopped.
    anim->set_loop(false);
    for (int i = 0; i < 4; ++i)
        step(0.11f);
    EXPECT_FALSE(anim->get_isPlaying());
    EXPECT_FALSE(BehaviourAPI::get_enabled(image));

    anim->Play();
    step(0.11f);
    anim->Stop();
    EXPECT_EQ(anim->FrameIndex(), 0);
    EXPECT_EQ(spriteName(), "glow_1");
    EXPECT_FALSE(BehaviourAPI::get_enabled(image));
}

TEST_F(UiComponentTest, AFrameAnimationWithoutFramesHidesAndOneFrameNeverAdvances)
{
    Ref<Sprite> s = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8));
    ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), System::String::New("solo_1"));
    UISpriteLoader::AddSprite(s);
    Ref<GameObject> go = UITest::MakeUIObject("Solo", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<SpriteFrameAnimation> anim = go->AddComponent<SpriteFrameAnimation>();
    anim->Start();
    anim->SetSpritePrefix(System::String::New("solo_"));
    anim->Play();
    clock.dt = 1.0f;
    anim->Update();
    EXPECT_EQ(anim->FrameIndex(), 0);
    EXPECT_TRUE(go->get_activeSelf());

    anim->SetSpritePrefix(System::String::New("missing_"));
    EXPECT_EQ(anim->FrameCount(), 0);
    anim->Play();
    EXPECT_FALSE(go->get_activeSelf());
    anim->Show();
    EXPECT_TRUE(go->get_activeSelf());
}

TEST_F(UiComponentTest, RowWiringKeepsOneListenerWithTheValueOfItsTime)
{
    Ref<GameObject> go = UITest::MakeUIObject("Row", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<Button> button = go->AddComponent<Button>();
    GameUtil::IntCallback onInt = System::Action<int32_t>::New([this](int32_t v) { log.push_back("int" + std::to_string(v)); });
    int32_t row = 3;
    GameUtil::SetButtonListener(button, onInt, row);
    row = 5;
    GameUtil::SetButtonListener(button, onInt, row);
    row = 9; // a later value of the caller's variable is not seen
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"int5"}));

    GameUtil::SetButtonListenerU16(button, System::Action<uint16_t>::New([this](uint16_t v) { log.push_back("u16:" + std::to_string(v)); }), 65535);
    button->OnPointerClicked(Pointer());
    GameUtil::SetButtonAction(button, System::Action<>::New([this] { log.push_back("plain"); }));
    button->OnPointerClicked(Pointer());
    GameUtil::SetButtonAction(button, nullptr); // a null callback: the click does nothing
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"u16:65535", "plain"}));
    EXPECT_THROW(GameUtil::SetButtonAction(nullptr, nullptr), System::ManagedException);
}

TEST_F(UiComponentTest, AWiredLongPressRowTellsTapsFromHolds)
{
    System::DateTime now = System::DateTime::New(2026, 1, 1, 12);
    LongPressButton::Clock = [&now] { return now; };
    Ref<GameObject> go = UITest::MakeUIObject("HoldRow", canvas, Rect::Make(0, 0, 10, 10));
    go->AddComponent<Image>();
    Ref<LongPressButton> button = go->AddComponent<LongPressButton>();
    auto note = [this](const char* what) {
        std::string w = what;
        return System::Action<int32_t>::New([this, w](int32_t v) { log.push_back(w + std::to_string(v)); });
    };
    for (int pass = 0; pass < 2; ++pass) // wiring again replaces, never adds
    {
        GameUtil::SetShortClickListener(button, note("tap"), 2);
        GameUtil::SetLongPressListener(button, note("hold"), 2);
        GameUtil::SetLongPressEndAction(button, System::Action<>::New([this] { log.push_back("end"); }));
    }
    button->OnPointerPressed(Pointer());
    button->OnPointerReleased(Pointer());
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"tap2"}));
    button->OnPointerPressed(Pointer());
    now = System::DateTime::FromTicks(now.get_Ticks() + 4000000LL);
    button->Update();
    button->Update();
    button->OnPointerReleased(Pointer());
    button->OnPointerClicked(Pointer());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hold2", "end"}));
    GameUtil::SetLongPressAction(button, System::Action<>::New([this] { log.push_back("holdPlain"); }));
    button->OnPointerExited(Pointer());
    button->OnPointerPressed(Pointer());
    now = System::DateTime::FromTicks(now.get_Ticks() + 4000000LL);
    button->Update();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"holdPlain"}));
}

TEST_F(UiComponentTest, ATierTextIsLightUnderTheTiersGradient)
{
    Ref<GameObject> go = UITest::MakeUIObject("TierText", canvas, Rect::Make(0, 0, 100, 20));
    Ref<Text> text = go->AddComponent<Text>();
    GameUtil::ApplyTierColor(8, text); // no gradient: only the colour
    EXPECT_EQ(Color32::FromColor(text->get_color()).r, 245);
    Ref<FourColorGradient> gradient = go->AddComponent<FourColorGradient>();
    GameUtil::ApplyTierColor(8, text);
    EXPECT_EQ(Color32::FromColor(gradient->topColor).b, 70);     // (255, 255, 70)
    EXPECT_EQ(Color32::FromColor(gradient->bottomColor).g, 165); // (30, 165, 60)
    GameUtil::ApplyTierColor(2, text);
    EXPECT_EQ(Color32::FromColor(gradient->bottomColor).r, 165); // (165, 180, 195) outside the table
}
