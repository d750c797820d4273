#pragma once
// Builds the standard widgets as ready object trees: panel, button, text, image, raw image, slider,
// scrollbar, toggle, input field, drop-down list and scroll view.

#include "ScriptingAPI/UI/Dropdown.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"

namespace ZorvoEngine::UI
{
struct DefaultControlSprites
{
    Ref<Sprite> standardSprite;
    Ref<Sprite> backgroundSprite;
    Ref<Sprite> inputFieldSprite;
    Ref<Sprite> knobSprite;
    Ref<Sprite> checkmarkSprite;
    Ref<Sprite> dropdownArrowSprite;
    Ref<Sprite> maskSprite;
};

struct DefaultControlFactory
{
    static constexpr Vector2 thickSize{160.0f, 30.0f};
    static constexpr Vector2 thinSize{160.0f, 20.0f};
    static constexpr Vector2 imageSize{100.0f, 100.0f};
    static Color selectableColour() { return Color::Make(1, 1, 1, 1); }
    static Color panelColour() { return Color::Make(1, 1, 1, 0.392f); }
    static Color textColour() { return Color::Make(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1); }

    static Ref<GameObject> MakeRoot(const char* name, Vector2 size);
    static Ref<GameObject> MakeChild(const char* name, const Ref<GameObject>& parent);
    static void AttachTo(const Ref<GameObject>& child, const Ref<GameObject>& parent);
    static void SetLayerDeep(const Ref<GameObject>& go, int32_t layer);
    static void ApplyTextDefaults(const Ref<Text>& text);

    static Ref<GameObject> BuildPanel(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildButton(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildText(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildImage(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildRawImage(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildSlider(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildScrollbar(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildToggle(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildInputField(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildDropdown(const DefaultControlSprites& sprites);
    static Ref<GameObject> BuildScrollView(const DefaultControlSprites& sprites);
};
} // namespace ZorvoEngine::UI
