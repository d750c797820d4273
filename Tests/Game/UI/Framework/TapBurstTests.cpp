// Bursts of taps on the game's windows, as a person taps when the game seems slow: five taps on
// one spot 100, 170 or 250 ms apart are one burst, 450 ms apart five taps of their own. The frames
// come at 60, 10 and 4 a second; the touches carry the platform's own times, so at 4 a second two
// or three taps are read in one frame and still count as taps of their own.
#include "Game/UI/Framework/UIManager.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

// A window named by its object, as a prefab's copy is.
class BurstTestWindow final : public Game::UIWindow
{
    ZORVO_CLASS(BurstTestWindow, Game::UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return CachedGameObject()->get_name(); }
};
GAME_DEFINE_CLASS(BurstTestWindow) {}

// A row of the task list: the list index it shows.
#define BURST_TEST_ROW_FIELDS(F) F(int32_t, shown, Public)
class BurstTaskRow final : public MonoBehaviour, public Game::IScrollListItem
{
    ZORVO_CLASS(BurstTaskRow, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(BURST_TEST_ROW_FIELDS)
public:
    void SetIndex(int32_t index) override { shown = index; }
};
GAME_DEFINE_CLASS(BurstTaskRow)
{
    ZORVO_FIELDS(BURST_TEST_ROW_FIELDS)
}

namespace
{
constexpr double kHold = 0.045; // a quick tap's finger on the glass

class TapBurstTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        UITest::StartEngine();
        UITest::SetScreenSize(1024, 768);
        EventHub::Release();
        Ui::UIManager::ResetStaticsForTests();
        managerObject = System::New<GameObject>(System::String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
        Ui::UIManager::ResetStaticsForTests();
        EventHub::Release();
        UITest::SetScreenSize(1136, 640);
    }

    Ui::UIManager& Manager() { return *manager.Get(); }

    // A full-screen window that catches the touches it does not give to a control.
    Ref<GameObject> Window(int32_t id, int32_t layer)
    {
        char name[8];
        std::snprintf(name, sizeof name, "Wn%03d", id);
        Ref<GameObject> root = UITest::MakeUIObject(name, manager->GetLayerRoot(layer), Rect::Make(-2000, -2000, 4000, 4000));
        root->AddComponent<UI::Image>();
        Ref<BurstTestWindow> window = root->AddComponent<BurstTestWindow>();
        window->Setup();
        window->SetLayerIndex(layer);
        manager->RegisterWindow(window);
        manager->Open(id, System::Array<int32_t>::New(0));
        return root;
    }
    static Ref<UI::Button> MakeButton(const char* name, const Ref<GameObject>& parent, Rect rect, std::function<void()> onClick)
    {
        Ref<GameObject> go = UITest::MakeUIObject(name, parent, rect);
        go->AddComponent<UI::Image>();
        Ref<UI::Button> button = go->AddComponent<UI::Button>();
        button->get_clickEvent()->AddListener(ZorvoAction::New(std::move(onClick)));
        return button;
    }
    // The centre of an element on the screen, in pixels from the lower left.
    Vector2 ScreenPoint(const Ref<GameObject>& go)
    {
        UITest::Frame();
        Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
        UITest::RectOf(go)->GetWorldCornerPoints(corners.Get());
        Vector3 centre{0, 0, 0};
        for (int32_t i = 0; i < 4; ++i)
            centre = centre + corners->Data()[i] * 0.25f;
        Ref<Camera> camera = manager->GetUICamera();
        const Vector3 at = camera->WorldToViewportPoint(centre);
        const Rect pixels = camera->get_pixelRect();
        return Vector2{pixels.get_x() + at.x * pixels.get_width(), pixels.get_y() + at.y * pixels.get_height()};
    }

    // Five taps on the point, `interval` seconds apart, read by frames `fps` a second as the platform
    // publishes touches: a touch that began and ended within one frame shows as begun in it and
    // ended in the next. Then a second without touches.
    static void TapFiveTimes(Vector2 at, double interval, double fps)
    {
        struct Tap
        {
            double down, up;
            int32_t state = 0;
        };
        std::vector<Tap> taps;
        const double first = UITest::Now() + 0.013;
        for (int32_t i = 0; i < 5; ++i)
            taps.push_back(Tap{first + i * interval, first + i * interval + kHold});
        const double dt = 1.0 / fps;
        double now = UITest::Now();
        auto pending = [&taps] { return std::any_of(taps.begin(), taps.end(), [](const Tap& t) { return t.state < 2; }); };
        while (pending())
        {
            now += dt;
            std::vector<UITest::TouchPoint> frame;
            for (size_t i = 0; i < taps.size(); ++i)
            {
                Tap& tap = taps[i];
                const int finger = static_cast<int>(i);
                if (tap.state == 0 && tap.down <= now)
                {
                    frame.push_back({finger, at.x, at.y, 0, tap.down});
                    tap.state = 1;
                }
                else if (tap.state == 1)
                {
                    frame.push_back({finger, at.x, at.y, tap.up <= now ? 3 : 2, tap.down});
                    tap.state = tap.up <= now ? 2 : 1;
                }
            }
            UITest::Frame(frame, dt);
        }
        for (int32_t i = 0; i < 10; ++i)
            UITest::Frame({}, 0.1);
    }

    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
};

// One kind of control: what it builds (returning the element tapped, with what() telling what the
// taps did), and what they did as one burst and as five taps of their own.
struct Control
{
    const char* name;
    std::function<Ref<GameObject>(TapBurstTest&, std::function<std::string()>& what)> build;
    const char* burst;
    const char* apart;
};

// Five tasks in a recycling list; a claimed task sorts to the end, and the row under the finger
// shows the next.
struct TaskBoard
{
    std::vector<int32_t> order{0, 1, 2, 3, 4};
    std::vector<bool> done = std::vector<bool>(5, false);
    std::string claimed;
};
} // namespace

TEST_F(TapBurstTest, ABurstActsOnceWhenItsFirstTapChangedWhatLiesUnderTheFinger)
{
    const std::vector<Control> controls = {
        {"a button whose tap commits (sends a request)",
         [](TapBurstTest& t, std::function<std::string()>& what) {
             auto count = std::make_shared<int32_t>(0);
             Ref<GameObject> window = t.Window(45, 2);
             Ref<UI::Button> send = TapBurstTest::MakeButton("Send", window, Rect::Make(2400, 2300, 160, 60), [count] {
                 ++*count;
                 UI::TapChangeNotice::Committed();
             });
             what = [count] { return "sent " + std::to_string(*count); };
             return send->get_gameObject();
         },
         "sent 1", "sent 5"},
        {"a stepper whose taps change its own value",
         [](TapBurstTest& t, std::function<std::string()>& what) {
             auto value = std::make_shared<int32_t>(0);
             Ref<GameObject> window = t.Window(45, 2);
             Ref<UI::Button> plus = TapBurstTest::MakeButton("Plus", window, Rect::Make(2400, 2300, 60, 60), [value] { ++*value; });
             what = [value] { return "value " + std::to_string(*value); };
             return plus->get_gameObject();
         },
         "value 5", "value 5"},
        {"a button whose window closes onto a button beneath",
         [](TapBurstTest& t, std::function<std::string()>& what) {
             auto closed = std::make_shared<int32_t>(0), beneath = std::make_shared<int32_t>(0);
             TapBurstTest& table = t;
             Ref<GameObject> lower = table.Window(45, 2);
             TapBurstTest::MakeButton("Beneath", lower, Rect::Make(2400, 2300, 160, 60), [beneath] { ++*beneath; });
             Ref<GameObject> upper = table.Window(71, 4);
             Ui::UIManager* manager = &table.Manager();
             Ref<UI::Button> close = TapBurstTest::MakeButton("Close", upper, Rect::Make(2420, 2310, 120, 40), [closed, manager] {
                 ++*closed;
                 manager->Close(71, true);
             });
             what = [closed, beneath] { return "closed " + std::to_string(*closed) + ", beneath " + std::to_string(*beneath); };
             return close->get_gameObject();
         },
         "closed 1, beneath 0", "closed 1, beneath 4"},
        {"a list whose rows re-sort under the finger",
         [](TapBurstTest& t, std::function<std::string()>& what) {
             Ref<GameObject> window = t.Window(36, 2);
             Ref<GameObject> view = UI::DefaultControlFactory::BuildScrollView(UI::DefaultControlSprites{});
             UI::DefaultControlFactory::AttachTo(view, window);
             Ref<RectTransform> viewRect = UITest::RectOf(view);
             viewRect->set_anchorMin(Vector2{0, 0});
             viewRect->set_anchorMax(Vector2{0, 0});
             viewRect->set_pivot(Vector2{0, 0});
             viewRect->set_anchoredPosition(Vector2{2100, 2000});
             viewRect->set_sizeDelta(Vector2{400, 300});
             Ref<UI::ScrollRect> scroll = view->GetComponent<UI::ScrollRect>();
             scroll->set_horizontal(false);
             scroll->set_horizontalScrollbar(nullptr);
             scroll->set_verticalScrollbar(nullptr);
             Ref<GameObject> content = scroll->get_content()->get_gameObject();
             Ref<GameObject> row = UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 400, 100));
             Ref<RectTransform> rowRect = UITest::RectOf(row);
             rowRect->set_anchorMin(Vector2{0, 1});
             rowRect->set_anchorMax(Vector2{0, 1});
             rowRect->set_pivot(Vector2{0, 1});
             rowRect->set_anchoredPosition(Vector2{0, 0});
             row->AddComponent<BurstTaskRow>();
             Ref<GameObject> claimTemplate = UITest::MakeUIObject("Claim", row, Rect::Make(280, 20, 100, 60));
             claimTemplate->AddComponent<UI::Image>();
             claimTemplate->AddComponent<UI::Button>();
             content->AddComponent<RecyclingScrollListSource>();
             Ref<RecyclingScrollList> list = content->AddComponent<RecyclingScrollList>();
             list->Setup();
             list->EnsureInitialized();
             list->SetCount(5);
             auto board = std::make_shared<TaskBoard>();
             System::WeakRef<RecyclingScrollList> weak = list;
             for (int32_t slot = 0; slot < list->PoolCount(); ++slot)
             {
                 Ref<GameObject> item = list->PoolItem(slot)->get_gameObject();
                 Ref<BurstTaskRow> shows = item->GetComponent<BurstTaskRow>();
                 Ref<UI::Button> claim = item->get_transform()->Find(System::String::New("Claim"))->get_gameObject()->GetComponent<UI::Button>();
                 // The row's Claim claims the task the row shows; the claimed one sorts to the end.
                 claim->get_clickEvent()->AddListener(ZorvoAction::New([board, weak, shows] {
                     const int32_t task = board->order[size_t(shows->shown)];
                     if (board->done[size_t(task)])
                         return;
                     board->done[size_t(task)] = true;
                     board->claimed += (board->claimed.empty() ? "" : ",") + std::to_string(task + 1);
                     std::stable_sort(board->order.begin(), board->order.end(),
                                      [&board](int32_t x, int32_t y) { return !board->done[size_t(x)] && board->done[size_t(y)]; });
                     if (Ref<RecyclingScrollList> l = weak.Lock())
                         l->RefreshItems();
                 }));
             }
             what = [board] { return "claimed " + board->claimed; };
             return list->PoolItem(0)->get_transform()->Find(System::String::New("Claim"))->get_gameObject();
         },
         "claimed 1", "claimed 1,2,3,4,5"},
        {"a button its first tap moves",
         [](TapBurstTest& t, std::function<std::string()>& what) {
             auto count = std::make_shared<int32_t>(0);
             Ref<GameObject> window = t.Window(45, 2);
             Ref<UI::Button> moving = TapBurstTest::MakeButton("Moving", window, Rect::Make(2400, 2300, 160, 60), [count] { ++*count; });
             RectTransform* rect = UITest::RectOf(moving->get_gameObject()).Get();
             Ref<RectTransform> kept(rect);
             moving->get_clickEvent()->AddListener(ZorvoAction::New([kept] {
                 // A step aside, still under the finger.
                 kept->set_anchoredPosition(kept->get_anchoredPosition() + Vector2{12, 0});
             }));
             what = [count] { return "tapped " + std::to_string(*count); };
             return moving->get_gameObject();
         },
         "tapped 1", "tapped 5"},
    };
    for (const Control& control : controls)
        for (double fps : {60.0, 10.0, 4.0})
            for (double interval : {0.10, 0.17, 0.25, 0.45})
            {
                SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(int(fps)) + " frames a second, taps " +
                             std::to_string(int(interval * 1000)) + " ms apart");
                TearDown();
                SetUp();
                std::function<std::string()> what;
                Ref<GameObject> tapped = control.build(*this, what);
                TapFiveTimes(ScreenPoint(tapped), interval, fps);
                EXPECT_EQ(what(), interval < UI::TapBurstRule::kBurstGap ? control.burst : control.apart);
            }
}

// A window that opens over a control takes the touches from its first frame on: a tap that begins
// in the frame after the open (at any frame rate) lands on the window's own control there, never on
// the control beneath it, whether the window opened by itself or by a tap at that place a moment
// before.
TEST_F(TapBurstTest, AWindowTakesTheTapsFromItsFirstFrame)
{
    for (double fps : {60.0, 10.0})
        for (bool byTap : {false, true})
        {
            SCOPED_TRACE(std::string(byTap ? "opened by a tap" : "opened by itself") + " at " + std::to_string(int(fps)) + " frames a second");
            TearDown();
            SetUp();
            auto beneath = std::make_shared<int32_t>(0), closed = std::make_shared<int32_t>(0);
            Ref<GameObject> lower = Window(87, 5);
            Ui::UIManager* manager = &Manager();
            Ref<UI::Button> day = MakeButton("Day", lower, Rect::Make(2400, 2300, 80, 80), [beneath, manager] {
                ++*beneath;
                manager->Open(84, System::Array<int32_t>::New(0));
            });
            Ref<GameObject> tip = Window(84, 5);
            MakeButton("TipClose", tip, Rect::Make(2420, 2320, 40, 40), [closed, manager] {
                ++*closed;
                manager->Close(84, true);
            });
            manager->Close(84, true);
            const Vector2 at = ScreenPoint(day->get_gameObject());
            const double dt = 1.0 / fps;
            const auto tapOnce = [dt, at](int32_t finger) {
                const double down = UITest::Now() + dt * 0.5;
                UITest::Frame({{finger, at.x, at.y, 0, down}}, dt);
                UITest::Frame({{finger, at.x, at.y, 3, down}}, dt);
            };
            if (byTap)
            {
                tapOnce(0);
                ASSERT_EQ(*beneath, 1);
                // A person who sees the tip looks before tapping there again.
                UITest::Frame({}, UI::TapBurstRule::kBurstGap + 0.05);
            }
            else
                manager->Open(84, System::Array<int32_t>::New(0));
            ASSERT_TRUE(manager->IsWindowShown(84));
            tapOnce(1);
            EXPECT_EQ(*closed, 1);
            EXPECT_EQ(*beneath, byTap ? 1 : 0);
            EXPECT_FALSE(manager->IsWindowShown(84));
        }
}
