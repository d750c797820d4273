#include "Game/Login/Windows/LoginDemo.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Enumerator.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/UIGenerics.h"

#include <filesystem>

namespace Game
{
using System::Ref;
using System::String;

namespace
{
// The frames the demo waits for the login window before it gives up.
constexpr int32_t kWaitFrames = 600;
// The quick-start buttons of the entry and start pages.
constexpr const char* kQuickStartButtons[] = {"StartQuickStart", "EntryQuickStart"};

// The screenshot's name, relative to the persistent data folder as the capture takes it: the
// folder the player runs in.
std::string ScreenshotName()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::current_path(ec) / "Screenshot.png";
    const Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath();
    if (ec || persistent.Get() == nullptr || persistent->ToUtf8().empty())
        return target.generic_string();
    const fs::path relative = target.lexically_relative(fs::absolute(fs::path(persistent->ToUtf8()), ec).lexically_normal());
    return ec || relative.empty() ? target.generic_string() : relative.generic_string();
}

// A shown button of the window, by its object's name.
Ref<ZorvoEngine::UI::Button> ShownButton(const Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    Ref<ZorvoEngine::UI::Button> button = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(root, name);
    if (IsDead(button.Get()) || !button->get_gameObject()->get_activeInHierarchy())
        return nullptr;
    return button;
}

// A left-button click on the button's object, dispatched as the event system dispatches a tap.
void Tap(const Ref<ZorvoEngine::UI::Button>& button)
{
    Ref<ZorvoEngine::UI::PointerEventRecord> record =
        System::New<ZorvoEngine::UI::PointerEventRecord>(ZorvoEngine::UI::EventSystem::get_current());
    record->button = ZorvoEngine::UI::PointerButton::Left;
    ZorvoEngine::UI::EventDispatch::Execute<ZorvoEngine::UI::IPointerClickReceiver>(
        button->get_gameObject(), Ref<System::Object>(record.Get()), ZorvoEngine::UI::EventKinds::Click());
}

std::string TextOf(const Ref<ZorvoEngine::UI::Text>& text)
{
    return IsDead(text.Get()) || text->get_text().Get() == nullptr ? std::string() : text->get_text()->ToUtf8();
}
} // namespace

Ref<System::IEnumerator> LoginDemoRoutine()
{
    Ref<LoginWindow> login;
    for (int32_t frame = 0; frame < kWaitFrames; ++frame)
    {
        login = UIManager::GetWindowAs<LoginWindow>(kWindowLogin);
        if (!IsDead(login.Get()) && login->IsShown())
            break;
        co_yield nullptr;
    }
    if (IsDead(login.Get()) || !login->IsShown())
    {
        LogString("Demo: the login window never showed");
        co_return;
    }
    // The backdrop pops the window in from nothing after a moment: the screen is saved once it is whole.
    for (int32_t frame = 0; frame < kWaitFrames && login->CachedTransform()->get_localScale().x < 1.0f; ++frame)
        co_yield nullptr;
    co_yield nullptr;
    LogString("Demo: login window shown on page " + std::to_string(login->GetPage()) + ", server \"" +
              TextOf(login->serverNameB) + "\"");
    ZorvoEngine::Application::CaptureScreenshot(String::New(ScreenshotName()), 0);
    co_yield nullptr;
    co_yield nullptr;
    const Ref<ZorvoEngine::GameObject> root = login->CachedGameObject();
    for (const char* name : kQuickStartButtons)
    {
        Ref<ZorvoEngine::UI::Button> button = ShownButton(root, name);
        if (IsDead(button.Get()))
            continue;
        LogString(std::string("Demo: tap ") + name);
        Tap(button);
        co_return;
    }
    LogString("Demo: the login window shows no quick-start button");
}
} // namespace Game
