#include "Game/Characters/HeadDisplay.h"

#include "Game/Characters/CharacterModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Managed/Type.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Tween/TweenOps.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "ScriptingAPI/Web/WebBindings.h"

#include <string>
#include <vector>

namespace Game
{
GAME_DEFINE_CLASS(HeadDisplay)
{
    ZORVO_METHOD(FollowTarget);
}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

constexpr int32_t kAlignUpperCentre = 1;
constexpr int32_t kAlignMiddleCentre = 4;
constexpr float kBarSeconds = 0.8f;
constexpr int32_t kBubbleTextSize = 18;
// The bar's width, and the room between its right end and the bubble beside it.
constexpr float kBarWidth = 100;
constexpr float kBubbleGap = 6;

Color Rgb(int r, int g, int b)
{
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

bool Alive(const System::Object* o)
{
    return !IsDead(o);
}

bool IsEmptyText(const Ref<String>& s)
{
    return !s || s->get_Length() == 0;
}

Ref<ZorvoEngine::Sprite> SpriteNamed(const Ref<String>& name)
{
    ISpriteSource* source = GetSpriteSource();
    if (!source || IsEmptyText(name))
        return nullptr;
    return System::As<ZorvoEngine::Sprite>(source->GetSprite(name));
}

Ref<RectTransform> RectOf(const Ref<ZorvoEngine::Component>& c)
{
    return c ? System::As<RectTransform>(c->get_transform()) : nullptr;
}

void SetActive(const Ref<ZorvoEngine::Component>& c, bool active)
{
    if (Alive(c.Get()))
        c->get_gameObject()->SetActive(active);
}

bool IsActive(const Ref<ZorvoEngine::Component>& c)
{
    return Alive(c.Get()) && c->get_gameObject()->get_activeSelf();
}

// Keeps the element's anchored x.
void PlaceY(const Ref<ZorvoEngine::Component>& c, float y)
{
    Ref<RectTransform> rect = RectOf(c);
    if (!rect)
        return;
    Vector2 p = rect->get_anchoredPosition();
    p.y = y;
    rect->set_anchoredPosition(p);
}

float HeightOf(const Ref<ZorvoEngine::Component>& c)
{
    Ref<RectTransform> rect = RectOf(c);
    return rect ? rect->get_sizeDelta().y : 0.0f;
}

// A child with a rectangle of the given size, centred on its parent's bottom.
Ref<GameObject> MakeRow(const char* name, const Ref<ZorvoEngine::Transform>& parent, float w, float h)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    Ref<RectTransform> rect = go->AddComponent<RectTransform>();
    // The row's text or image draws through it.
    go->AddComponent<ZorvoEngine::CanvasRenderer>();
    rect->SetParent(parent, false);
    rect->set_anchorMin(Vector2{0.5f, 0});
    rect->set_anchorMax(Vector2{0.5f, 0});
    rect->set_pivot(Vector2{0.5f, 0});
    rect->set_anchoredPosition(Vector2{0, 0});
    rect->set_sizeDelta(Vector2{w, h});
    return go;
}

Ref<String> ColouredText(const Ref<String>& text, Color c)
{
    return GameText::ColorText(text ? text : String::New(""), c.r, c.g, c.b, c.a);
}

struct DisplayPool
{
    std::vector<Ref<HeadDisplay>> free;
    // The panels handed out and not released.
    std::vector<System::WeakRef<HeadDisplay>> attached;
};

DisplayPool& Pool()
{
    static DisplayPool pool;
    return pool;
}
} // namespace

Color HeadDisplay::DefaultNameColour() { return Rgb(255, 255, 255); }
Color HeadDisplay::HostileColour() { return Rgb(187, 0, 0); }
Color HeadDisplay::Side1Colour() { return Rgb(113, 192, 105); }
Color HeadDisplay::Side2Colour() { return Rgb(225, 75, 75); }
Color HeadDisplay::BubbleColourA() { return Rgb(255, 232, 193); }
Color HeadDisplay::BubbleColourB() { return Rgb(64, 32, 10); }

Ref<String> HeadDisplay::FormatSubtitle(const Ref<String>& text)
{
    std::u16string out = u"\u300c";
    if (text)
        out += text->View();
    out += u"\u300d";
    return String::New(std::u16string_view(out));
}

Hook<Ref<ZorvoEngine::Transform>(int32_t)>& HeadDisplay::Layers()
{
    static Hook<Ref<ZorvoEngine::Transform>(int32_t)> layers{"HeadDisplay", "Layers"};
    return layers;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kLayersMade = (HeadDisplay::Layers(), true);

HeadTitleRow HeadDisplay::TableTitle(int32_t id)
{
    if (id <= 0 || id > 0xFFFF)
        return HeadTitleRow{};
    // The title record: its id is the text id, byte 4 the background, bytes 12 and 13 the colour
    // code and the effect.
    const Win36Row row = ConfigTables::GetColorCodeRow(static_cast<uint16_t>(id));
    return HeadTitleRow{row.id, row.shownValue, row.colorCode, row.value9};
}

std::function<HeadTitleRow(int32_t)>& HeadDisplay::Titles()
{
    static std::function<HeadTitleRow(int32_t)> titles = &HeadDisplay::TableTitle;
    return titles;
}

std::function<bool(int32_t)>& HeadDisplay::Options()
{
    static std::function<bool(int32_t)> options = [](int32_t bit) { return SettingsStore::Instance()->IsOptionSet(bit); };
    return options;
}

Hook<Vector3(const Ref<ZorvoEngine::Transform>&)>& HeadDisplay::CanvasPoints()
{
    static Hook<Vector3(const Ref<ZorvoEngine::Transform>&)> points{"HeadDisplay", "CanvasPoints"};
    return points;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kCanvasPointsMade = (HeadDisplay::CanvasPoints(), true);

namespace
{
// The panel's texts are drawn in the built-in font.
Ref<ZorvoEngine::UI::Text> AddText(const Ref<GameObject>& row)
{
    static constexpr const char* kFontName = "Arial.ttf";
    Ref<ZorvoEngine::UI::Text> text = row->AddComponent<ZorvoEngine::UI::Text>();
    text->set_font(System::As<ZorvoEngine::Font>(
        ZorvoEngine::Resources::GetBuiltinResource(System::Type::Of(ZorvoEngine::Font::StaticClass()), String::New(kFontName))));
    return text;
}
} // namespace

Ref<HeadDisplay> HeadDisplay::CreatePanel()
{
    Ref<GameObject> root = System::New<GameObject>(String::New("HeadDisplay"));
    Ref<RectTransform> rootRect = root->AddComponent<RectTransform>();
    rootRect->set_sizeDelta(Vector2{200, 0});
    Ref<HeadDisplay> d = root->AddComponent<HeadDisplay>();
    Ref<ZorvoEngine::Transform> t = rootRect;

    d->nameRow = MakeRow("Name", t, 160, 24);
    d->nameText = AddText(d->nameRow);
    d->nameText->set_alignment(kAlignMiddleCentre);
    d->sideBadge = MakeRow("Side", d->nameRow->get_transform(), 20, 20)->AddComponent<ZorvoEngine::UI::Image>();

    Ref<GameObject> title = MakeRow("Title", t, 160, 26);
    d->titleObject = System::As<RectTransform>(title->get_transform());
    // The two background images are the plate's left and right halves; the title is centred on it.
    d->titleBack1 = MakeRow("TitleBackA", title->get_transform(), 80, 26)->AddComponent<ZorvoEngine::UI::Image>();
    System::As<RectTransform>(d->titleBack1->get_transform())->set_anchoredPosition(Vector2{-40, 0});
    d->titleBack2 = MakeRow("TitleBackB", title->get_transform(), 80, 26)->AddComponent<ZorvoEngine::UI::Image>();
    System::As<RectTransform>(d->titleBack2->get_transform())->set_anchoredPosition(Vector2{40, 0});
    d->titleText = AddText(MakeRow("TitleText", title->get_transform(), 160, 26));
    d->titleText->set_alignment(kAlignMiddleCentre);

    d->subTitle = AddText(MakeRow("SubTitle", t, 160, 22));

    Ref<GameObject> bar = MakeRow("Bar", t, kBarWidth, 10);
    d->barRoot = System::As<RectTransform>(bar->get_transform());
    d->barFill = MakeRow("Fill", bar->get_transform(), kBarWidth, 10)->AddComponent<ZorvoEngine::UI::Image>();
    // Filled from the left by the fill amount; red, the battle head bar's normal colour, until a
    // battle unit's view colours it.
    d->barFill->set_color(ZorvoEngine::Color{1, 0, 0, 1});
    d->barFill->set_type(ZorvoEngine::UI::ImageType::Filled);
    d->barFill->set_fillMethod(ZorvoEngine::UI::FillMethod::Horizontal);
    d->barFill->set_fillAmount(1.0f);

    d->extra = System::As<RectTransform>(MakeRow("Extra", t, 40, 20)->get_transform());
    Ref<GameObject> iconRow = MakeRow("Icon", t, 32, 32);
    d->iconObject = System::As<RectTransform>(iconRow->get_transform());
    d->iconImage = iconRow->AddComponent<ZorvoEngine::UI::Image>();

    // The bubble is drawn over the other rows and takes the size of its text within its margins: a
    // short text on one line, a long one wrapped at the width element's width. It rises from its
    // place in the stack to the right of the bar, so that the rows it is stacked among (the bar, the
    // title) still read while it shows.
    Ref<GameObject> bubble = MakeRow("Bubble", t, 120, 60);
    Ref<RectTransform> bubbleRect = System::As<RectTransform>(bubble->get_transform());
    bubbleRect->set_pivot(Vector2{0, 0});
    bubbleRect->set_anchoredPosition(Vector2{kBarWidth * 0.5f + kBubbleGap, 0});
    d->bubble = bubble->AddComponent<ZorvoEngine::UI::Image>();
    d->bubbleLayout = bubble->AddComponent<ZorvoEngine::UI::VerticalLayoutGroup>();
    Ref<ZorvoEngine::UI::ContentSizeFitter> fit = bubble->AddComponent<ZorvoEngine::UI::ContentSizeFitter>();
    fit->set_horizontalFit(ZorvoEngine::UI::ContentSizeFitter::PreferredSize);
    fit->set_verticalFit(ZorvoEngine::UI::ContentSizeFitter::PreferredSize);
    d->bubbleText = AddText(MakeRow("BubbleText", bubble->get_transform(), 100, 40));
    d->bubbleText->set_fontSize(kBubbleTextSize);
    d->bubbleWidth = d->bubbleText->get_gameObject()->AddComponent<ZorvoEngine::UI::LayoutElement>();
    d->bubbleExtra = d->bubbleText->get_gameObject()->AddComponent<ZorvoEngine::UI::Outline>();

    // The panel only shows: a tap on the figure or the ground behind it goes through.
    for (const Ref<ZorvoEngine::UI::Graphic>& graphic : std::vector<Ref<ZorvoEngine::UI::Graphic>>{
             d->nameText, d->sideBadge, d->titleBack1, d->titleBack2, d->titleText, d->subTitle, d->bubble, d->bubbleText,
             d->barFill, d->iconImage})
        graphic->set_receivesRaycasts(false);

    d->Reset();
    return d;
}

void HeadDisplay::MoveToLayer(const Ref<HeadDisplay>& display, int32_t layer)
{
    if (IsDead(display.Get()))
        return;
    Ref<ZorvoEngine::Transform> root = Layers() ? Layers()(layer) : nullptr;
    if (Alive(root.Get()))
        display->CachedTransform()->SetParent(root, false);
}

IHeadDisplayTarget* HeadDisplay::Target() const
{
    ZorvoEngine::Component* t = target.Get();
    if (!Alive(t))
        return nullptr;
    // The same object of the same class casts to the same interface.
    if (t != m_ViewOf || t->GetClass() != m_ViewClass)
    {
        m_ViewOf = t;
        m_ViewClass = t->GetClass();
        m_View = dynamic_cast<IHeadDisplayTarget*>(t);
    }
    return m_View;
}

bool HeadDisplay::IsAttached() const
{
    return Target() != nullptr;
}

Ref<ZorvoEngine::Component> HeadDisplay::GetOwner()
{
    IHeadDisplayTarget* t = Target();
    return t ? t->GetHeadOwner() : nullptr;
}

float HeadDisplay::GetFill() const
{
    return Alive(barFill.Get()) ? barFill->get_fillAmount() : 0.0f;
}

void HeadDisplay::SetFill(float value)
{
    if (Alive(barFill.Get()))
        barFill->set_fillAmount(value);
}

void HeadDisplay::RefreshLongTextWidth()
{
    if (Alive(bubbleText.Get()))
        longTextWidth = 10.0f * static_cast<float>(bubbleText->get_fontSize());
}

void HeadDisplay::ShowNameRow(bool show)
{
    if (Alive(nameRow.Get()))
        nameRow->SetActive(show);
}

// The steps attach and clear share.
void HeadDisplay::ClearShared()
{
    StopTitleEffect();
    if (barShown)
    {
        barShown = false;
        RefreshBar();
    }
    if (!nameShown)
    {
        nameShown = true;
        UpdateName(false);
    }
    bubbleKind = 0;
}

void HeadDisplay::Attach(const Ref<ZorvoEngine::Component>& newTarget, int32_t layer)
{
    ClearShared();
    target = newTarget;
    UpdateName(false);
    UpdateSubtitle(false);
    SetFill(1.0f);
    RefreshBar();
    SetTitleById(0, false);
    SetIcon(false, true, 255);
    ShowBubble(kPlainBubbleKind, nullptr, 0);
    RefreshExtra();
    Relayout();
    SetActive(sideBadge, false);
    RefreshLongTextWidth();
    layerIndex = layer;
}

void HeadDisplay::Reset()
{
    CachedTransform()->set_localPosition(Vector3{0, 0, 0});
    ClearShared();
    target = nullptr;
    if (Alive(nameText.Get()))
        nameText->set_text(String::New(""));
    ShowNameRow(false);
    SetFill(1.0f);
    SetActive(barRoot, false);
    SetActive(subTitle, false);
    SetTitle(String::New(""), false);
    extraShown = false;
    SetActive(extra, false);
    HideBubble();
    SetActive(sideBadge, false);
    RefreshLongTextWidth();
}

void HeadDisplay::FollowTarget()
{
    IHeadDisplayTarget* t = Target();
    if (!t || !CachedGameObject()->get_activeInHierarchy())
        return;
    Ref<GameObject> targetObject = t->GetHeadTargetObject();
    if (IsDead(targetObject.Get()) || !targetObject->get_activeInHierarchy())
        return;
    // (The panel is already active here: it is active in the hierarchy.)
    Ref<GameObject> anchor = t->GetHeadAnchor();
    if (IsDead(anchor.Get()))
        return;
    Ref<ZorvoEngine::Transform> self = CachedTransform();
    if (const auto& canvasPoint = CanvasPoints())
    {
        self->set_localPosition(canvasPoint(anchor->get_transform()));
        self->set_localRotation(ZorvoEngine::Quaternion::get_identity());
        return;
    }
    Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (IsDead(camera.Get()))
        return;
    self->set_localPosition(anchor->get_transform()->get_position());
    self->set_eulerAngles(camera->get_transform()->get_eulerAngles());
}

void HeadDisplay::RefreshBar()
{
    SetActive(barRoot, false);
    if (IsAttached() && barShown)
    {
        SetActive(barRoot, true);
        Relayout();
    }
}

void HeadDisplay::RefreshExtra()
{
    SetActive(extra, extraShown);
}

void HeadDisplay::SetBarShown(bool shown)
{
    if (barShown == shown)
        return;
    barShown = shown;
    RefreshBar();
}

void HeadDisplay::SetBarValue(bool relayout, float value)
{
    SetActive(barRoot, true);
    if (GetFill() == value)
        return;
    if (relayout)
        Relayout();
    TweenRunner::Ensure();
    Ref<ZorvoEngine::UI::Image> fill = barFill;
    Ref<Tweening::Tweener> tween = Tweening::TweenFloatTo(
        System::Func<float>::New([fill] { return Alive(fill.Get()) ? fill->get_fillAmount() : 0.0f; }),
        System::Action<float>::New([fill](float v) {
            if (Alive(fill.Get()))
                fill->set_fillAmount(v);
        }),
        value, kBarSeconds);
    Tweening::TweenSetEaseKind(tween, 1);
}

void HeadDisplay::AnimateBar(float value, float seconds)
{
    if (GetFill() == value)
        return;
    SetActive(barRoot, true);
    Relayout();
    TweenRunner::Ensure();
    Ref<ZorvoEngine::UI::Image> fill = barFill;
    Ref<RectTransform> bar = barRoot;
    Ref<Tweening::Tweener> tween = Tweening::TweenFloatTo(
        System::Func<float>::New([fill] { return Alive(fill.Get()) ? fill->get_fillAmount() : 0.0f; }),
        System::Action<float>::New([fill](float v) {
            if (Alive(fill.Get()))
                fill->set_fillAmount(v);
        }),
        value, kBarSeconds * seconds);
    Tweening::TweenSetEaseKind(tween, 1);
    Tweening::TweenSetCompleteCallback(tween, Tweening::TweenCallback::New([bar] { SetActive(bar, false); }));
}

void HeadDisplay::SetNameShown(bool shown)
{
    if (nameShown == shown)
        return;
    nameShown = shown;
    UpdateName(true);
}

void HeadDisplay::UpdateName(bool relayout)
{
    IHeadDisplayTarget* t = Target();
    Ref<String> name = t ? t->GetHeadName() : nullptr;
    if (Alive(nameText.Get()))
        nameText->set_text(name ? name : String::New(""));
    ShowNameRow(t != nullptr && nameShown && !IsEmptyText(name));

    int32_t side = 0;
    bool hostile = false;
    Ref<ZorvoEngine::Component> owner = t ? t->GetHeadOwner() : nullptr;
    if (Alive(owner.Get()))
    {
        side = t->GetHeadSide();
        Ref<String> tag = owner->get_tag();
        const bool actor = tag && tag->View().find(kActorTagFragment) != std::u16string_view::npos;
        hostile = t->IsHeadHostile(actor ? 1 : 2);
    }
    Color colour;
    if (side != 0)
    {
        colour = hostile ? HostileColour() : (side == 2 ? Side2Colour() : Side1Colour());
        if (Alive(sideBadge.Get()))
        {
            sideBadge->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetSideSprite(side)));
            sideBadge->get_gameObject()->SetActive(true);
            const float nameWidth = Alive(nameText.Get()) ? nameText->get_preferredWidth() : 0.0f;
            const float badgeWidth = RectOf(sideBadge)->get_sizeDelta().x;
            RectOf(sideBadge)->set_anchoredPosition(Vector2{-(nameWidth * 0.5f + badgeWidth * 0.5f), 3.4f});
        }
    }
    else
    {
        colour = hostile ? HostileColour() : DefaultNameColour();
        SetActive(sideBadge, false);
    }
    if (Alive(nameText.Get()))
        nameText->set_color(colour);
    if (relayout)
        Relayout();
}

void HeadDisplay::SetName(const Ref<String>& text)
{
    if (Alive(nameText.Get()))
        nameText->set_text(text);
    if (IsAttached() && nameShown)
    {
        ShowNameRow(!IsEmptyText(text));
        Relayout();
    }
}

void HeadDisplay::ColorName(Color colour)
{
    if (Alive(nameText.Get()))
        nameText->set_text(ColouredText(nameText->get_text(), colour));
}

void HeadDisplay::SetExtraShown(bool shown)
{
    extraShown = shown;
    RefreshExtra();
    Relayout();
}

void HeadDisplay::SetTitleById(int32_t id, bool relayout)
{
    titleId = id;
    if (!Options() || !Options()(kTitlesOption))
    {
        SetActive(titleObject, false);
        return;
    }
    StopTitleEffect();
    if (id == 0)
    {
        SetTitle(String::New(""), relayout);
        return;
    }
    const HeadTitleRow row = Titles() ? Titles()(id) : HeadTitleRow{};
    if (row.textId == 0)
    {
        SetTitle(String::New(""), relayout);
        return;
    }
    if (row.background != 0)
        SetTitleBackground(String::New(std::string(kTitleBackFormat) + std::to_string(row.background)));
    Ref<String> text = ColouredText(ConfigTables::GetMappedText(4, row.textId), UIPalette::GetColorForCode(row.colourCode));
    if (row.effectId != 0 && Alive(titleText.Get()))
    {
        ModelEffectServices* effects = GetModelEffectServices();
        titleEffect = effects ? effects->PlayEffectEx(3, row.effectId, 12, 1, titleText->get_transform(), 0) : nullptr;
    }
    SetActive(titleBack1, row.background != 0);
    SetActive(titleBack2, row.background != 0);
    SetTitle(text, relayout);
}

void HeadDisplay::ApplyOptions()
{
    if (!IsAttached())
        return;
    SetTitleById(titleId, false);
    UpdateSubtitle(false);
    Relayout();
}

void HeadDisplay::SetTitle(const Ref<String>& text, bool relayout)
{
    if (Alive(titleText.Get()))
        titleText->set_text(text);
    SetActive(titleObject, !IsEmptyText(text));
    if (relayout)
        Relayout();
}

void HeadDisplay::SetTitleBackground(const Ref<String>& spriteName)
{
    Ref<ZorvoEngine::Sprite> sprite = SpriteNamed(spriteName);
    if (Alive(titleBack1.Get()))
        titleBack1->set_sprite(sprite);
    if (Alive(titleBack2.Get()))
        titleBack2->set_sprite(sprite);
}

void HeadDisplay::UpdateSubtitle(bool relayout)
{
    SetActive(subTitle, false);
    if (Options() && Options()(kSubtitlesOption))
    {
        IHeadDisplayTarget* t = Target();
        Ref<String> text = t ? t->GetHeadSubtitle() : String::New("");
        if (IsEmptyText(text))
            return;
        SetActive(subTitle, true);
        if (t && Alive(subTitle.Get()))
            subTitle->set_text(FormatSubtitle(text));
    }
    if (relayout)
        Relayout();
}

void HeadDisplay::SetIcon(bool relayout, bool hidden, int32_t value)
{
    SetActive(iconObject, value != 0 && value != 255 && !hidden);
    if (relayout)
        Relayout();
    SetIconValue(value, hidden);
}

void HeadDisplay::SetIconValue(int32_t value, bool hidden)
{
    if (!IsAttached())
        return;
    if (hidden)
    {
        SetActive(iconObject, false);
        return;
    }
    if (value == icon)
        return;
    icon = value;
    if (value != 0 && value != 255)
    {
        if (Alive(iconImage.Get()))
            iconImage->set_sprite(SpriteNamed(GameUtil::GetMarkIconName(value)));
        SetActive(iconObject, true);
        return;
    }
    if (Alive(iconImage.Get()))
        iconImage->set_sprite(nullptr);
    icon = 0;
    SetActive(iconObject, false);
}

void HeadDisplay::SetKindIcon(int32_t unitKind, bool hidden)
{
    Ref<String> name = GameUtil::GetUnitIconName(unitKind);
    if (IsEmptyText(name))
        return;
    if (Alive(iconImage.Get()))
        iconImage->set_sprite(SpriteNamed(name));
    if (!hidden)
        SetActive(iconObject, true);
}

void HeadDisplay::HideBubble()
{
    SetActive(bubble, false);
    if (Alive(bubbleText.Get()))
        bubbleText->set_text(String::New(""));
}

void HeadDisplay::ShowBubble(int32_t kind, const Ref<String>& text, float seconds)
{
    if (bubbleTween)
    {
        Ref<Tweening::Sequence> running = bubbleTween;
        bubbleTween = nullptr;
        Tweening::TweenStop(running, false);
    }
    HideBubble();
    if (!text)
        return;
    const bool wide = text->get_Length() > 10;
    if (Alive(bubbleWidth.Get()))
    {
        bubbleWidth->set_preferredWidth(wide ? longTextWidth : 0.0f);
        bubbleWidth->set_enabled(wide);
    }
    if (Alive(bubbleText.Get()))
        bubbleText->set_text(text);
    if (kind != 0 && kind != bubbleKind)
    {
        bubbleKind = kind;
        if (Alive(bubble.Get()))
            bubble->set_sprite(SpriteNamed(String::New(std::string(kBubbleFormat) + std::to_string(kind))));
        Ref<ZorvoEngine::RectOffset> padding = Alive(bubbleLayout.Get()) ? bubbleLayout->get_padding() : nullptr;
        if (kind == kWideBubbleKind && Alive(bubbleText.Get()))
        {
            bubbleText->set_color(BubbleColourA());
            bubbleText->set_alignment(kAlignMiddleCentre);
            if (padding)
            {
                padding->set_left(50);
                padding->set_right(50);
                padding->set_top(15);
                padding->set_bottom(10);
            }
            if (Alive(bubbleExtra.Get()))
                bubbleExtra->set_enabled(true);
        }
        else if (kind == kPlainBubbleKind && Alive(bubbleText.Get()))
        {
            bubbleText->set_color(BubbleColourB());
            bubbleText->set_alignment(kAlignUpperCentre);
            if (padding)
            {
                padding->set_left(20);
                padding->set_right(20);
                padding->set_top(20);
                padding->set_bottom(20);
            }
            if (Alive(bubbleExtra.Get()))
                bubbleExtra->set_enabled(false);
        }
    }
    SetActive(bubble, true);
    CachedTransform()->SetAsLastSibling();
    Relayout();
    if (bubbleTween)
        return;
    TweenRunner::Ensure();
    Ref<HeadDisplay> self(this);
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    sequence->SetAutoKill(true);
    sequence->AppendInterval(0.1f);
    sequence->InsertCallback(0, Tweening::TweenCallback::New([self] { MoveToLayer(self, kBubbleLayer); }));
    sequence->AppendInterval(seconds);
    sequence->OnComplete(Tweening::TweenCallback::New([self] {
        if (Alive(self.Get()))
            self->HideBubble();
    }));
    Tweening::Sequence* raw = sequence.Get();
    sequence->OnKill(Tweening::TweenCallback::New([self, raw] {
        if (IsDead(self.Get()))
            return;
        MoveToLayer(self, self->layerIndex);
        if (self->bubbleTween.Get() == raw)
            self->bubbleTween = nullptr;
    }));
    bubbleTween = sequence;
    sequence->Play();
}

void HeadDisplay::StopTitleEffect()
{
    if (!titleEffect)
        return;
    ModelEffectServices* effects = GetModelEffectServices();
    if (effects && Alive(titleEffect.Get()))
        effects->StopEffect(titleEffect);
    titleEffect = nullptr;
}

void HeadDisplay::Relayout()
{
    ++relayouts;
    float y = 0;
    PlaceY(nameText, y);
    if (Alive(nameRow.Get()) && nameRow->get_activeSelf())
        y += HeightOf(nameText);
    if (IsActive(bubble))
    {
        PlaceY(bubble, y);
        if (IsActive(titleObject))
            PlaceY(titleObject, y);
        y += HeightOf(titleObject);
    }
    else if (IsActive(titleObject))
    {
        PlaceY(titleObject, y);
        y += HeightOf(titleObject);
    }
    PlaceY(subTitle, y);
    if (IsActive(subTitle))
        y += HeightOf(subTitle) * 0.5f;
    const float fillHeight = HeightOf(barFill);
    PlaceY(barRoot, y + fillHeight * 0.5f);
    if (IsActive(barRoot))
    {
        y += fillHeight * 0.5f;
        PlaceY(barRoot, y);
        y += fillHeight * 0.5f;
    }
    if (IsActive(extra))
    {
        const float h = HeightOf(extra);
        y += h * 0.5f;
        PlaceY(extra, y);
        y += h * 0.5f;
    }
    PlaceY(iconObject, y);
}

Ref<HeadDisplay> HeadDisplayManager::Create(const Ref<ZorvoEngine::Component>& target, int32_t layer)
{
    IHeadDisplayTarget* t = IsDead(target.Get()) ? nullptr : dynamic_cast<IHeadDisplayTarget*>(target.Get());
    if (!t)
        return nullptr;
    Ref<HeadDisplay> display;
    DisplayPool& pool = Pool();
    while (!pool.free.empty() && !display)
    {
        Ref<HeadDisplay> candidate = pool.free.back();
        pool.free.pop_back();
        if (!IsDead(candidate.Get()))
            display = candidate;
    }
    if (!display)
        display = HeadDisplay::CreatePanel();
    t->OnHeadDisplayAttaching(display.Get());
    display->CachedGameObject()->SetActive(true);
    display->Attach(target, layer);
    HeadDisplay::MoveToLayer(display, layer);
    std::erase_if(pool.attached, [](const System::WeakRef<HeadDisplay>& d) { return IsDead(d.Lock().Get()); });
    pool.attached.push_back(System::WeakRef<HeadDisplay>(display));
    return display;
}

void HeadDisplayManager::Release(const Ref<HeadDisplay>& display)
{
    if (IsDead(display.Get()))
        return;
    DisplayPool& pool = Pool();
    for (const Ref<HeadDisplay>& d : pool.free)
        if (d.Get() == display.Get())
            return;
    std::erase_if(pool.attached, [&display](const System::WeakRef<HeadDisplay>& d) {
        const Ref<HeadDisplay> live = d.Lock();
        return IsDead(live.Get()) || live.Get() == display.Get();
    });
    display->Reset();
    HeadDisplay::MoveToLayer(display, kDefaultLayer);
    display->CachedGameObject()->SetActive(false);
    pool.free.push_back(display);
}

void HeadDisplayManager::ApplyOptionsToAll()
{
    // A copy: a panel's relayout may hand out or release none, but the list is the pool's.
    const std::vector<System::WeakRef<HeadDisplay>> attached = Pool().attached;
    for (const System::WeakRef<HeadDisplay>& weak : attached)
        if (Ref<HeadDisplay> display = weak.Lock(); !IsDead(display.Get()))
            display->ApplyOptions();
}

int32_t HeadDisplayManager::FreeCount()
{
    return static_cast<int32_t>(Pool().free.size());
}

void HeadDisplayManager::ResetForTests()
{
    for (const Ref<HeadDisplay>& d : Pool().free)
        if (!IsDead(d.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(d->get_gameObject().Get()));
    Pool().free.clear();
    Pool().attached.clear();
}
} // namespace Game
