// A window's texts localised when it is set up.
#include "Game/Text/GameText.h"
#include "Game/Text/TextMarkup.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Runtime/Utilities/Log.h"

#include <string>
#include <unordered_map>

namespace Game
{
using System::Ref;

void UIWindow::LocalizeTexts(const Ref<ZorvoEngine::GameObject>& root)
{
    if (!root.Get())
        System::ThrowNullReferenceException();
    Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> texts = root->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>();
    if (!texts.Get())
        return;
    for (int32_t i = 0; i < texts->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Text> t = (*texts)[i]; t)
            t->set_text(GameText::ResolveTextId(t->get_text()));
    for (int32_t i = 0; i < texts->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Text> t = (*texts)[i]; t && TextMarkup::HasMarkup(t->get_text()))
            t->set_text(TextMarkup::Process(t->get_text()));
}
} // namespace Game

namespace Game
{
namespace
{
// A shown text that still holds a placeholder, told once per text object and content.
void WatchShownText(ZorvoEngine::UI::Text& text)
{
    static std::unordered_map<int32_t, std::u16string> s_Told;
    const Ref<System::String> shown = text.get_text();
    const int32_t key = text.GetInstanceID();
    if (!GameText::HoldsPlaceholder(shown->View()))
    {
        s_Told.erase(key);
        return;
    }
    auto [told, fresh] = s_Told.try_emplace(key);
    if (!fresh && told->second == shown->View())
        return;
    told->second = std::u16string(shown->View());
    int32_t window = -1;
    if (Ref<UIWindow> w = text.GetComponentInSelfOrParents<UIWindow>())
        window = w->GetWindowId();
    WarningString("Text unfilled: text " + std::to_string(GameText::TextIdOf(shown.Get())) + " in window " +
                  std::to_string(window) + ": \"" + shown->ToUtf8() + "\"");
}
} // namespace

void UIWindow::WatchShownTexts() { ZorvoEngine::UI::Text::SetLayoutWatcher(&WatchShownText); }
} // namespace Game
