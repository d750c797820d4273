#include "Game/BagWindows/BagWidgets.h"

#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game::BagWidgets
{
using System::Ref;

void Show(const Ref<ZorvoEngine::GameObject>& go, bool shown)
{
    if (!IsDead(go.Get()) && go->get_activeSelf() != shown)
        go->SetActive(shown);
}

void ShowComponent(const Ref<ZorvoEngine::Component>& component, bool shown)
{
    if (!IsDead(component.Get()))
        Show(component->get_gameObject(), shown);
}

bool IsShown(const Ref<ZorvoEngine::GameObject>& go) { return !IsDead(go.Get()) && go->get_activeSelf(); }

void SetText(const Ref<ZorvoEngine::UI::Text>& text, const Ref<System::String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value.Get() ? value : System::String::Empty());
}

void SetColour(const Ref<ZorvoEngine::UI::Graphic>& graphic, ZorvoEngine::Color colour)
{
    if (!IsDead(graphic.Get()))
        graphic->set_color(colour);
}

void SetOverrideSprite(const Ref<ZorvoEngine::UI::Image>& image, const Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
}

Ref<System::Object> NamedSprite(const Ref<System::String>& name)
{
    ISpriteSource* source = GetSpriteSource();
    return source ? source->GetSprite(name) : nullptr;
}

void OnClick(const Ref<ZorvoEngine::Component>& component, std::function<void()> action)
{
    Ref<ZorvoEngine::UI::Button> button = System::As<ZorvoEngine::UI::Button>(component);
    if (IsDead(button.Get()) || !button->get_clickEvent().Get())
        return;
    button->get_clickEvent()->RemoveAllListeners();
    if (action)
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}

Ref<Tweening::Tweener> ScaleTo(const Ref<ZorvoEngine::Transform>& transform, ZorvoEngine::Vector3 end, float seconds)
{
    System::WeakRef<ZorvoEngine::Transform> weak = transform;
    return TweenVector3To(TweenVector3Getter::New([weak] {
                              Ref<ZorvoEngine::Transform> t = weak.Lock();
                              return IsDead(t.Get()) ? ZorvoEngine::Vector3{} : t->get_localScale();
                          }),
                          TweenVector3Setter::New([weak](ZorvoEngine::Vector3 v) {
                              if (Ref<ZorvoEngine::Transform> t = weak.Lock(); !IsDead(t.Get()))
                                  t->set_localScale(v);
                          }),
                          end, seconds);
}

void SetInteractable(const Ref<ZorvoEngine::Component>& component, bool interactable)
{
    // Through the shared look: a control that takes no tap is drawn switched off, never lit.
    if (Ref<ZorvoEngine::UI::Selectable> button = System::As<ZorvoEngine::UI::Selectable>(component); !IsDead(button.Get()))
        Ui::SwitchControl(button, interactable);
}
} // namespace Game::BagWidgets
