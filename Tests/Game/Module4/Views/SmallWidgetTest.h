#pragma once
// The fixture of the module's view tests that build their windows from small widgets: 20 x 20 UI
// objects under a parent, texts on them, and the words a text shows ("" for none), over the reply
// exchange with the test server.

#include <string>

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game
{
class SmallWidgetTest : public ReplyExchangeTest
{
protected:
    static System::Ref<ZorvoEngine::GameObject> Object(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 20, 20));
    }
    static System::Ref<ZorvoEngine::UI::Text> Text(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
    {
        return Object(name, parent)->AddComponent<ZorvoEngine::UI::Text>();
    }
    static std::string Said(const System::Ref<ZorvoEngine::UI::Text>& text)
    {
        return text->get_text() ? text->get_text()->ToUtf8() : "";
    }
};
} // namespace Game
