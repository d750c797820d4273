#include "Game/UI/Demo/DemoInput.h"

#include <filesystem>

#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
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
