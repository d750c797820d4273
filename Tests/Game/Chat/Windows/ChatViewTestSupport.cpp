#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/GameUi/TestTexts.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace ChatViewTest
{
using namespace Game;
using System::Ref;
using System::String;

namespace
{
GameUiTest::MadeSprites gSprites{4, true};
// The arguments each stand-in was last shown with, by its name.
std::map<std::string, std::vector<int32_t>> gStandInArgs;
} // namespace

// A window that only shows and hides, named "Wn" and its id.
class StandInWindow final : public UIWindow
{
    ZORVO_CLASS(StandInWindow, UIWindow)
public:
    Ref<String> GetWindowName() override { return CachedGameObject()->get_name(); }
    void OnShowWithParams(const WindowArgs& args) override
    {
        std::vector<int32_t>& kept = gStandInArgs[CachedGameObject()->get_name()->ToUtf8()];
        kept.assign(args->Data(), args->Data() + args->GetLength());
    }
};
ZORVO_DEFINE_CLASS_IN(StandInWindow, "Assembly-CSharp.dll", "", "ChatViewTestStandInWindow") {}

void PrintTo(const Frame& frame, std::ostream* out)
{
    *out << "(" << int(frame.main) << "," << int(frame.sub) << ")";
    for (uint8_t b : frame.payload)
    {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        *out << hex;
    }
}

void ChatViewFixture::SetUp()
{
    gStandInArgs.clear();
    UITest::StartEngine();
    NetManager::ResetForTests();
    EventHub::Release();
    Ui::UIManager::ResetStaticsForTests();
    ReplySink::ResetSeams();
    ReleaseChatControllers();
    PlayerData::Release();
    ConfigTables::ResetForTests();
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    // One item, 901 (quality 2), so that item lookups find a table.
    auto items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 901;
    (*items)[0].nameTextId = 901;
    (*items)[0].kind = 1;
    (*items)[0].quality = 2;
    ConfigTables::BuildItemTable(items);
    managerObject = System::New<ZorvoEngine::GameObject>(String::New("UIManager"));
    manager = managerObject->AddComponent<Ui::UIManager>();
    manager->Setup();
    Ui::UIManager::SetSharedWindows(this);
    SetSpriteSource(&gSprites);
    SetChatServices(&services);
    EventHub::Instance()->AddWindowEventListener(this);
    canvas = UITest::MakeCanvas("ChatCanvas");
    for (int32_t id : standIns)
        AddStandIn(id);
    PlayerData* player = PlayerData::Instance();
    player->Profile.PlayerId = kOwnId;
    player->SetPlayerName(String::New("Alice"));
    player->SetMainRoleLevel(30);
    ConfigTables::SetServerTime(46000.5);
}

void ChatViewFixture::TearDown()
{
    Tweening::Tweens::Update(100.0f);
    Tweening::Tweens::KillAll(false);
    if (EventHub::HasInstance())
        EventHub::Instance()->RemoveWindowEventListener(this);
    UITest::DestroyNow(canvas);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
    Ui::UIManager::SetSharedWindows(nullptr);
    Ui::UIManager::ResetStaticsForTests();
    SetSpriteSource(nullptr);
    gSprites.Clear();
    NetManager::ResetForTests();
    server.Stop();
    ReleaseChatControllers();
    SetChatServices(nullptr);
    ReplySink::ResetSeams();
    PlayerData::Release();
    EventHub::Release();
    ConfigTables::ResetForTests();
}

void ChatViewFixture::UseTexts(std::initializer_list<int32_t> ids) { TestTexts::UseTexts(ids); }

void ChatViewFixture::UseText(int32_t id, const char* format) { TestTexts::UseText(id, format); }

void ChatViewFixture::UseChatWindowTexts()
{
    UseTexts({220234, 220235, 220236, 220237, 220238, 220239, 220240, 22001, 22002, 22003, 22004, 22005, 22006, 22007,
              220052, 220053, 220064, 220065, 220067, 220045, 220047, 220048, 220049, 220050, 220051, 220113, 220114,
              220116, 220225, 220071, 220072, 220074, 220077, 220078, 220174});
    UseText(21303, "<%112&0%>");
    UseText(21659, "{0}s");
    for (int32_t i = 0; i < 8; ++i)
        UseText(220054 + i, ("phrase" + std::to_string(i)).c_str());
}

void ChatViewFixture::Connect()
{
    if (m_Connected)
        return;
    NetManager::RegisterHandlers();
    ASSERT_TRUE(server.Start(0));
    bool connected = false;
    NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
    ASSERT_TRUE(connected);
    ASSERT_TRUE(server.WaitForConnections(1, 3000));
    m_Connected = true;
}

Frames ChatViewFixture::TakeSent(size_t count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<Tools::ReceivedFrame> frames = server.Received();
    // Without a count the frames sent so far are awaited a little while.
    const size_t wanted = m_Taken + count;
    while ((count > 0 ? frames.size() < wanted : true) && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(count > 0 ? 1 : 20));
        frames = server.Received();
        if (count == 0)
            break;
    }
    Frames taken;
    for (size_t i = m_Taken; i < frames.size(); ++i)
        taken.push_back(Frame{frames[i].main, frames[i].sub, frames[i].payload});
    m_Taken = frames.size();
    return taken;
}

Lines ChatViewFixture::TakeMessages() { return std::exchange(messages, {}); }
Lines ChatViewFixture::TakeWindowEvents() { return std::exchange(windowEvents, {}); }

void ChatViewFixture::AddStandIn(int32_t id)
{
    char name[16];
    std::snprintf(name, sizeof name, "Wn%03d", id);
    Ref<StandInWindow> window = UITest::MakeUIObject(name, canvas, ZorvoEngine::Rect::Make(0, 0, 10, 10))->AddComponent<StandInWindow>();
    Register(window);
}

std::vector<int32_t> ChatViewFixture::StandInArgs(int32_t id)
{
    char name[16];
    std::snprintf(name, sizeof name, "Wn%03d", id);
    const auto it = gStandInArgs.find(name);
    return it != gStandInArgs.end() ? it->second : std::vector<int32_t>{};
}

void ChatViewFixture::Register(const Ref<UIWindow>& window)
{
    window->Setup();
    manager->RegisterWindow(window);
}

std::string ChatViewFixture::SpriteName(const Ref<System::Object>& sprite)
{
    Ref<ZorvoEngine::Sprite> s = System::As<ZorvoEngine::Sprite>(sprite);
    return s && s->get_name() ? s->get_name()->ToUtf8() : std::string();
}

void ChatViewFixture::ShowMessage(const Ref<String>& text, int32_t type)
{
    messages.push_back(std::to_string(type) + ":" + (text ? text->ToUtf8() : std::string()));
}

void ChatViewFixture::ShowDialog(const Ref<String>& title, const Ref<String>& body, const Ref<String>& buttonLabel,
                                 std::function<void()> onButton, int32_t)
{
    dialogs.push_back((title ? title->ToUtf8() : "") + "|" + (body ? body->ToUtf8() : "") + "|" +
                      (buttonLabel ? buttonLabel->ToUtf8() : ""));
    lastDialogButton = std::move(onButton);
}

void ChatViewFixture::OnEvent(const WindowEvent& e)
{
    windowEvents.push_back((e.action == WindowAction::Opened ? "opened " : "closed ") + std::to_string(e.windowId));
}
} // namespace ChatViewTest
