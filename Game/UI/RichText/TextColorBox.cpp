#include "Game/UI/RichText/TextColorBox.h"

#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TextColorBox, "Assembly-CSharp.dll", "", "TextColorBox")
{
    ZORVO_FIELDS(GAME_TEXT_COLOR_BOX_FIELDS)
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnDestroy);
}

void TextColorBox::Initialize()
{
    Ref<ZorvoEngine::GameObject> own = CachedGameObject();
    text = own->GetComponent<ZorvoEngine::UI::Text>();
    ownRect = System::As<RectTransform>(own->get_transform());
    child = System::New<ZorvoEngine::GameObject>(System::String::New(kChildName));
    childRect = child->AddComponent<RectTransform>();
    childImage = child->AddComponent<ZorvoEngine::UI::Image>();
    if (!IsDead(text.Get()))
        childImage->set_color(text->get_color());
    childRect->SetParent(CachedTransform(), false);
    // The anchored position is measured from the text's pivot.
    const Vector2 pivot = IsDead(ownRect.Get()) ? Vector2{0.5f, 0.5f} : ownRect->get_pivot();
    childRect->set_anchorMin(pivot);
    childRect->set_anchorMax(pivot);
}

void TextColorBox::Apply(ZorvoEngine::Color32 value, float x, float y, float w, float h)
{
    colour = value;
    position = Vector2{x, y};
    width = w;
    height = h;
    if (IsDead(childRect.Get()))
    {
        pending = true;
        return;
    }
    pending = false;
    childImage->set_color(ZorvoEngine::Color32::ToColor(value));
    childRect->set_anchoredPosition(position);
    childRect->SetAxisSize(1, h);
    childRect->SetAxisSize(0, w);
}

void TextColorBox::ReapplyPending()
{
    if (pending)
        Apply(colour, position.x, position.y, width, height);
}

void TextColorBox::Release()
{
    text = nullptr;
    ownRect = nullptr;
    if (!IsDead(child.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(child.Get()));
    child = nullptr;
    childImage = nullptr;
    childRect = nullptr;
}

void TextColorBox::set_width(float w) { Apply(colour, position.x, position.y, std::max(0.0f, w), height); }
void TextColorBox::set_height(float h) { Apply(colour, position.x, position.y, width, std::max(0.0f, h)); }
void TextColorBox::set_position(float x, float y) { Apply(colour, x, y, width, height); }
} // namespace Game
