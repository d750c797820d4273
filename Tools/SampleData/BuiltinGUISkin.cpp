#include "Tools/SampleData/BuiltinGUISkin.h"

#include <string>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/GUISkinRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

using namespace SceneRecords;

namespace
{
// The textures' names in the engine's table order (their identifiers follow kFirstTexture).
enum SkinTexture
{
    kBoxTexture, kButtonActiveTexture, kButtonHoverTexture, kButtonOnHoverTexture, kButtonOnTexture, kButtonTexture,
    kHorizontalScrollbarThumbTexture, kHorizontalScrollbarTexture, kHorizontalSliderTexture, kSliderThumbActiveTexture,
    kSliderThumbTexture, kSliderThumbHoverTexture, kToggleActiveTexture, kToggleHoverTexture, kToggleOnHoverTexture,
    kToggleOnTexture, kToggleOnActiveTexture, kToggleTexture, kVerticalScrollbarThumbTexture, kVerticalScrollbarTexture,
    kVerticalSliderTexture, kWindowOnTexture, kWindowTexture, kTextFieldTexture, kTextFieldOnTexture,
    kTextFieldHoverTexture, kSkinTextureCount
};
const char* const kSkinTextureNames[kSkinTextureCount] = {
    "box", "button active", "button hover", "button on hover", "button on", "button", "horizontal scrollbar thumb",
    "horizontal scrollbar", "horizontalslider", "slider thumb active", "slider thumb", "slidert humb hover",
    "toggle active", "toggle hover", "toggle on hover", "toggle on", "toggle on active", "toggle",
    "vertical scrollbar thumb", "vertical scrollbar", "verticalslider", "window on", "window", "textfield",
    "textfield on", "textfield hover"};
static_assert(kSkinTextureCount == BuiltinGUISkinIDs::kTextureCount);

using SkinColor = BuiltinGUISkinColor;
constexpr SkinColor kClear = {0, 0, 0, 0};
constexpr SkinColor kOutline = {120, 124, 132, 255};
constexpr SkinColor kFocusOutline = {74, 110, 178, 255};
constexpr SkinColor kMark = {52, 88, 158, 255};

// An RGBA picture painted from its top row down; stored bottom row first as textures keep them.
struct SkinPicture
{
    int width, height;
    std::vector<SkinColor> pixels;
    SkinPicture(int w, int h) : width(w), height(h), pixels(size_t(w * h), kClear) {}
    void Fill(int x0, int y0, int x1, int y1, SkinColor c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels[size_t(y * width + x)] = c;
    }
    // A one-pixel outline around the rectangle and the fill inside it.
    void Frame(int x0, int y0, int x1, int y1, SkinColor outline, SkinColor fill)
    {
        Fill(x0, y0, x1, y1, outline);
        Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
    }
};

void AddSkinTexture(SerializedFileWriter& writer, SkinTexture which, const SkinPicture& picture)
{
    Texture2DRecord texture;
    texture.name = kSkinTextureNames[which];
    texture.width = picture.width;
    texture.height = picture.height;
    texture.settings.filterMode = 0; // point: borders stay sharp when the middle stretches
    texture.settings.wrapMode = 1;
    texture.pixels.reserve(picture.pixels.size() * 4);
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x)
        {
            const SkinColor c = picture.pixels[size_t(y * picture.width + x)];
            texture.pixels.insert(texture.pixels.end(), {c.r, c.g, c.b, c.a});
        }
    writer.AddObject(BuiltinGUISkinIDs::kFirstTexture + which, int16_t(ClassID_Texture2D), texture, ClassID_Texture2D);
}

SkinPicture FramedPicture(int width, int height, SkinColor outline, SkinColor fill)
{
    SkinPicture p(width, height);
    p.Frame(0, 0, width, height, outline, fill);
    return p;
}

// A toggle box in the upper left 14 x 14 of 16 x 16; the right column and bottom row stay clear to
// be stretched.
SkinPicture TogglePicture(SkinColor outline, SkinColor fill, bool on)
{
    SkinPicture p(16, 16);
    p.Frame(0, 0, 14, 14, outline, fill);
    if (on)
        p.Fill(4, 4, 10, 10, kMark);
    return p;
}

// A window: a title band over the body.
SkinPicture WindowPicture(SkinColor band)
{
    SkinPicture p(32, 32);
    p.Frame(0, 0, 32, 32, {100, 104, 112, 255}, {242, 242, 244, 245});
    p.Fill(1, 1, 31, 19, band);
    return p;
}

void AddSkinTextures(SerializedFileWriter& writer)
{
    AddSkinTexture(writer, kBoxTexture, FramedPicture(12, 12, {150, 150, 156, 255}, {236, 236, 238, 230}));
    AddSkinTexture(writer, kButtonTexture, FramedPicture(12, 12, kOutline, kBuiltinButtonFill));
    AddSkinTexture(writer, kButtonHoverTexture, FramedPicture(12, 12, kOutline, kBuiltinButtonHoverFill));
    AddSkinTexture(writer, kButtonActiveTexture, FramedPicture(12, 12, kOutline, kBuiltinButtonActiveFill));
    AddSkinTexture(writer, kButtonOnTexture, FramedPicture(12, 12, kFocusOutline, {196, 212, 238, 255}));
    AddSkinTexture(writer, kButtonOnHoverTexture, FramedPicture(12, 12, kFocusOutline, {212, 226, 248, 255}));
    AddSkinTexture(writer, kToggleTexture, TogglePicture(kOutline, {250, 250, 250, 255}, false));
    AddSkinTexture(writer, kToggleHoverTexture, TogglePicture(kFocusOutline, {255, 255, 255, 255}, false));
    AddSkinTexture(writer, kToggleActiveTexture, TogglePicture(kOutline, {210, 214, 222, 255}, false));
    AddSkinTexture(writer, kToggleOnTexture, TogglePicture(kOutline, {250, 250, 250, 255}, true));
    AddSkinTexture(writer, kToggleOnHoverTexture, TogglePicture(kFocusOutline, {255, 255, 255, 255}, true));
    AddSkinTexture(writer, kToggleOnActiveTexture, TogglePicture(kOutline, {210, 214, 222, 255}, true));
    const SkinColor track = {218, 218, 222, 255};
    const SkinColor thumb = {176, 180, 188, 255};
    AddSkinTexture(writer, kHorizontalScrollbarTexture, FramedPicture(12, 12, {170, 170, 175, 255}, track));
    AddSkinTexture(writer, kVerticalScrollbarTexture, FramedPicture(12, 12, {170, 170, 175, 255}, track));
    AddSkinTexture(writer, kHorizontalScrollbarThumbTexture, FramedPicture(12, 12, kOutline, thumb));
    AddSkinTexture(writer, kVerticalScrollbarThumbTexture, FramedPicture(12, 12, kOutline, thumb));
    // Slider tracks: a two-pixel groove through the middle.
    SkinPicture horizontalSlider(12, 12);
    horizontalSlider.Fill(0, 5, 12, 7, {140, 144, 152, 255});
    AddSkinTexture(writer, kHorizontalSliderTexture, horizontalSlider);
    SkinPicture verticalSlider(12, 12);
    verticalSlider.Fill(5, 0, 7, 12, {140, 144, 152, 255});
    AddSkinTexture(writer, kVerticalSliderTexture, verticalSlider);
    AddSkinTexture(writer, kSliderThumbTexture, FramedPicture(10, 12, {100, 104, 112, 255}, {240, 240, 244, 255}));
    AddSkinTexture(writer, kSliderThumbHoverTexture, FramedPicture(10, 12, kFocusOutline, {252, 252, 255, 255}));
    AddSkinTexture(writer, kSliderThumbActiveTexture, FramedPicture(10, 12, {100, 104, 112, 255}, {200, 206, 216, 255}));
    AddSkinTexture(writer, kWindowTexture, WindowPicture({204, 212, 226, 245}));
    AddSkinTexture(writer, kWindowOnTexture, WindowPicture({170, 192, 226, 245}));
    AddSkinTexture(writer, kTextFieldTexture, FramedPicture(12, 12, {140, 144, 152, 255}, {255, 255, 255, 255}));
    AddSkinTexture(writer, kTextFieldHoverTexture, FramedPicture(12, 12, {100, 104, 112, 255}, {255, 255, 255, 255}));
    AddSkinTexture(writer, kTextFieldOnTexture, FramedPicture(12, 12, kFocusOutline, {255, 255, 255, 255}));
}

// Text on the skin's light pictures, and text drawn straight over the scene (labels, toggles).
const GUISkinColorRecord kDarkText = {0.1f, 0.1f, 0.12f, 1};
const GUISkinColorRecord kLightText = {0.95f, 0.95f, 0.95f, 1};

RectOffsetRecord Offsets(int32_t left, int32_t right, int32_t top, int32_t bottom) { return {left, right, top, bottom}; }

void SetState(GUIStyleRecord& style, GUIStyleRecord::State state, int texture, const GUISkinColorRecord& text)
{
    if (texture >= 0)
        style.states[state].background = {0, BuiltinGUISkinIDs::kFirstTexture + texture};
    style.states[state].textColor = text;
}

// A control that is off or on (a button, a toggle): the normal, hover and active states' pictures, then
// the same three when on; its border and padding, and the margin every control has.
void SetSwitchStyle(GUIStyleRecord& style, const int (&textures)[6], const GUISkinColorRecord& text, const RectOffsetRecord& border,
                    const RectOffsetRecord& padding)
{
    const GUIStyleRecord::State states[6] = {GUIStyleRecord::kNormal,   GUIStyleRecord::kHover,   GUIStyleRecord::kActive,
                                             GUIStyleRecord::kOnNormal, GUIStyleRecord::kOnHover, GUIStyleRecord::kOnActive};
    for (int i = 0; i < 6; ++i)
        SetState(style, states[i], textures[i], text);
    style.border = border;
    style.margin = Offsets(4, 4, 4, 4);
    style.padding = padding;
}

// Both sliders' thumbs share one picture in each of their three states.
void SetSliderThumbStates(GUIStyleRecord& thumb)
{
    SetState(thumb, GUIStyleRecord::kNormal, kSliderThumbTexture, kDarkText);
    SetState(thumb, GUIStyleRecord::kHover, kSliderThumbHoverTexture, kDarkText);
    SetState(thumb, GUIStyleRecord::kActive, kSliderThumbActiveTexture, kDarkText);
}

void FillSkinStyles(GUISkinRecord& skin)
{
    using S = GUISkinRecord;
    using St = GUIStyleRecord;
    for (GUIStyleRecord& style : skin.styles)
        for (GUIStyleStateRecord& state : style.states)
            state.textColor = kDarkText;

    GUIStyleRecord& box = skin.styles[S::kBox];
    SetState(box, St::kNormal, kBoxTexture, kDarkText);
    box.border = box.padding = box.margin = Offsets(4, 4, 4, 4);
    box.alignment = 1; // upper centre

    GUIStyleRecord& button = skin.styles[S::kButton];
    SetSwitchStyle(button,
                   {kButtonTexture, kButtonHoverTexture, kButtonActiveTexture, kButtonOnTexture, kButtonOnHoverTexture, kButtonActiveTexture},
                   kDarkText, Offsets(4, 4, 4, 4), Offsets(6, 6, 3, 3));
    button.alignment = 4; // middle centre

    GUIStyleRecord& toggle = skin.styles[S::kToggle];
    SetSwitchStyle(toggle,
                   {kToggleTexture, kToggleHoverTexture, kToggleActiveTexture, kToggleOnTexture, kToggleOnHoverTexture, kToggleOnActiveTexture},
                   kLightText, Offsets(14, 1, 14, 1), Offsets(18, 2, 1, 2));

    GUIStyleRecord& label = skin.styles[S::kLabel];
    SetState(label, St::kNormal, -1, kLightText);
    label.padding = Offsets(2, 2, 3, 3);
    label.wordWrap = true;

    for (int slot : {int(S::kTextField), int(S::kTextArea)})
    {
        GUIStyleRecord& field = skin.styles[slot];
        SetState(field, St::kNormal, kTextFieldTexture, kDarkText);
        SetState(field, St::kHover, kTextFieldHoverTexture, kDarkText);
        SetState(field, St::kFocused, kTextFieldOnTexture, kDarkText);
        SetState(field, St::kOnNormal, kTextFieldOnTexture, kDarkText);
        field.border = Offsets(3, 3, 3, 3);
        field.margin = Offsets(4, 4, 4, 4);
        field.padding = Offsets(4, 4, 3, 3);
        field.textClipping = 1;
        field.wordWrap = slot == S::kTextArea;
    }

    GUIStyleRecord& window = skin.styles[S::kWindow];
    SetState(window, St::kNormal, kWindowTexture, kDarkText);
    SetState(window, St::kOnNormal, kWindowOnTexture, kDarkText);
    window.border = Offsets(8, 8, 20, 8);
    window.padding = Offsets(8, 8, 21, 8);
    window.alignment = 1;
    window.contentOffset = {0, -18}; // the title sits in the band
    window.stretchHeight = false;

    // The sliders, the scrollbars and their thumbs: the picture (kThumb: the slider thumb's three),
    // border, margin, fixed width and height, and whether the style stretches up rather than across.
    constexpr int kThumb = -1;
    struct BarStyle
    {
        int slot, texture;
        RectOffsetRecord border, margin;
        float fixedWidth, fixedHeight;
        bool upright;
    };
    const BarStyle kBars[] = {
        {S::kHorizontalSlider, kHorizontalSliderTexture, Offsets(4, 4, 0, 0), Offsets(4, 4, 4, 4), 0, 12, false},
        {S::kHorizontalSliderThumb, kThumb, Offsets(3, 3, 3, 3), {}, 10, 12, false},
        {S::kVerticalSlider, kVerticalSliderTexture, Offsets(0, 0, 4, 4), Offsets(4, 4, 4, 4), 12, 0, true},
        {S::kVerticalSliderThumb, kThumb, Offsets(3, 3, 3, 3), {}, 12, 10, false},
        {S::kHorizontalScrollbar, kHorizontalScrollbarTexture, Offsets(4, 4, 4, 4), Offsets(4, 4, 1, 4), 0, 14, false},
        {S::kHorizontalScrollbarThumb, kHorizontalScrollbarThumbTexture, Offsets(4, 4, 4, 4), {}, 0, 14, false},
        {S::kVerticalScrollbar, kVerticalScrollbarTexture, Offsets(4, 4, 4, 4), Offsets(1, 4, 4, 4), 14, 0, true},
        {S::kVerticalScrollbarThumb, kVerticalScrollbarThumbTexture, Offsets(4, 4, 4, 4), {}, 14, 0, true},
    };
    for (const BarStyle& bar : kBars)
    {
        GUIStyleRecord& style = skin.styles[bar.slot];
        if (bar.texture == kThumb)
            SetSliderThumbStates(style);
        else
            SetState(style, St::kNormal, bar.texture, kDarkText);
        style.border = bar.border;
        style.margin = bar.margin;
        style.fixedWidth = bar.fixedWidth;
        style.fixedHeight = bar.fixedHeight;
        style.stretchWidth = !bar.upright;
        style.stretchHeight = bar.upright;
    }
    // The scrollbars' buttons and the scroll view's background stay empty: no picture, no size.

    // A dark cursor and a pale selection, readable in the white text fields.
    skin.settings.cursorColor = {0.1f, 0.1f, 0.12f, 1};
    skin.settings.selectionColor = {0.62f, 0.74f, 1, 1};
}
} // namespace

void AddBuiltinGUISkin(SerializedFileWriter& writer)
{
    AddSkinTextures(writer);

    MonoScriptRecord script;
    script.name = "GUISkin";
    script.className = "GUISkin";
    script.namespaze = "ZorvoEngine";
    script.assemblyName = "ZorvoEngine.dll";
    writer.AddObject(BuiltinGUISkinIDs::kSkinScript, int16_t(ClassID_MonoScript), script, ClassID_MonoScript);

    GUISkinRecord skin;
    skin.script = StoredReference<ClassID_MonoScript>{0, BuiltinGUISkinIDs::kSkinScript};
    skin.name = "GameSkin";
    skin.font = {0, BuiltinResourceIDs::kFont};
    FillSkinStyles(skin);
    writer.AddObject(BuiltinGUISkinIDs::kSkin, int16_t(ClassID_MonoBehaviour), skin, ClassID_MonoBehaviour);
}
