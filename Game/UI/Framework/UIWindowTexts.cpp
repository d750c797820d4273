// A window's texts localised when it is set up.
#include "Game/Text/GameText.h"
#include "Game/Text/TextMarkup.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"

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
