#include "Game/UI/Components/TierColor.h"

#include "Game/Data/Palette/UIPalette.h"
#include "Game/UI/Components/UiComponents.h"
#include "ScriptingAPI/UI/Graphic.h"

namespace Game::GameUtil
{
void ApplyTierColor(int32_t tier, const System::Ref<ZorvoEngine::UI::Graphic>& text)
{
    if (!text.Get())
        System::ThrowNullReferenceException();
    text->set_color(ZorvoEngine::Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1.0f});
    System::Ref<Game::FourColorGradient> gradient = text->get_gameObject()->GetComponent<Game::FourColorGradient>();
    if (Game::IsDead(gradient.Get()))
        return;
    gradient->topColor = Game::UIPalette::GetTierColor(tier);
    gradient->bottomColor = Game::UIPalette::GetTierGradientColor(tier);
    // The text's colour may not have changed; the gradient must show its new colours all the same.
    gradient->Refresh();
}
} // namespace Game::GameUtil
