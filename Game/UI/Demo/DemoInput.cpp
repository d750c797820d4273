#include "Game/UI/Demo/DemoInput.h"

#include <filesystem>

#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using System::Ref;
using System::String;

void DemoTap(const Ref<ZorvoEngine::GameObject>& control, const char* name)
{
    LogString(std::string("Demo: tap ") + name);
    Ref<ZorvoEngine::UI::PointerEventRecord> record =
        System::New<ZorvoEngine::UI::PointerEventRecord>(ZorvoEngine::UI::EventSystem::get_current());
    record->button = ZorvoEngine::UI::PointerButton::Left;
    ZorvoEngine::UI::EventDispatch::Execute<ZorvoEngine::UI::IPointerClickReceiver>(control, Ref<System::Object>(record.Get()),
                                                                                   ZorvoEngine::UI::EventKinds::Click());
}

namespace
{
DemoPointerHook gPointer = nullptr;
}

void SetDemoPointer(DemoPointerHook hook) { gPointer = hook; }

bool DemoPress(const Ref<ZorvoEngine::GameObject>& control, const char* name)
{
    if (gPointer == nullptr || control.Get() == nullptr || !control->IsAliveForEquality() || !control->get_activeInHierarchy())
    {
        LogString(std::string("Demo: cannot press ") + name);
        return false;
    }
    // The camera of the nearest canvas above the control that names one.
    Ref<ZorvoEngine::Camera> camera;
    for (Ref<ZorvoEngine::Transform> t = control->get_transform(); t.Get() != nullptr && camera.Get() == nullptr; t = t->get_parent())
        if (Ref<ZorvoEngine::Canvas> canvas = t->get_gameObject()->GetComponent<ZorvoEngine::Canvas>(); canvas.Get() != nullptr)
            camera = System::As<ZorvoEngine::Camera>(canvas->get_worldCamera());
    if (camera.Get() == nullptr)
    {
        LogString(std::string("Demo: cannot press ") + name + ": no UI camera");
        return false;
    }
    LogString(std::string("Demo: press ") + name);
    const ZorvoEngine::Vector3 at = camera->WorldToViewportPoint(control->get_transform()->get_position());
    gPointer(true, at.x, at.y);
    return true;
}

void DemoRelease(const char* name)
{
    LogString(std::string("Demo: release ") + name);
    if (gPointer != nullptr)
        gPointer(false, 0, 0);
}

std::string DemoTextOf(const Ref<ZorvoEngine::UI::Text>& text)
{
    // A dead text is null or a wrapper whose engine object is gone.
    if (text.Get() == nullptr || !text->IsAliveForEquality() || text->get_text().Get() == nullptr)
        return std::string();
    return text->get_text()->ToUtf8();
}

std::string DemoScreenshotName(const char* file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::current_path(ec) / file;
    const Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath();
    if (ec || persistent.Get() == nullptr || persistent->ToUtf8().empty())
        return target.generic_string();
    const fs::path relative = target.lexically_relative(fs::absolute(fs::path(persistent->ToUtf8()), ec).lexically_normal());
    return ec || relative.empty() ? target.generic_string() : relative.generic_string();
}
} // namespace Game
