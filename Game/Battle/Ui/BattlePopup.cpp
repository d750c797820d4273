#include "Game/Battle/Ui/BattlePopup.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"

#include <vector>
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(BattlePopup)
{
    ZORVO_FIELDS(GAME_BATTLE_POPUP_FIELDS)
    ZORVO_METHOD(Follow);
    ZORVO_METHOD(OnSequenceEnd);
}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

float F()
{
    return BattleFlow::Instance()->GetSpeed();
}

Ref<RectTransform> RectOf(const Ref<ZorvoEngine::GameObject>& object)
{
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

Ref<RectTransform> RectOf(const Ref<ZorvoEngine::UI::Graphic>& graphic)
{
    return graphic ? graphic->get_rectTransform() : nullptr;
}

// The anchored position with the local depth.
void SetAnchored3D(const Ref<RectTransform>& rect, Vector3 p)
{
    rect->set_anchoredPosition(Vector2{p.x, p.y});
    Vector3 local = rect->get_localPosition();
    local.z = p.z;
    rect->set_localPosition(local);
}

void Place3D(const Ref<RectTransform>& rect, Vector3 p)
{
    if (rect)
        SetAnchored3D(rect, p);
}

void ResetRect(const Ref<RectTransform>& rect)
{
    if (!rect)
        return;
    SetAnchored3D(rect, Vector3{0, 0, 0});
    rect->set_localScale(Vector3{1, 1, 1});
}

Ref<Tweening::Tweener> MoveAnchored3D(const Ref<RectTransform>& rect, Vector3 end, float seconds)
{
    return TweenVector3To(TweenVector3Getter::New([rect] { return rect->get_anchoredPosition3D(); }),
                          TweenVector3Setter::New([rect](Vector3 v) { SetAnchored3D(rect, v); }), end, seconds);
}

Ref<Tweening::Tweener> ScaleTo(const Ref<ZorvoEngine::Transform>& t, Vector3 end, float seconds)
{
    return TweenVector3To(TweenVector3Getter::New([t] { return t->get_localScale(); }),
                          TweenVector3Setter::New([t](Vector3 v) { t->set_localScale(v); }), end, seconds);
}

Color Faded(Color c)
{
    c.a = 0;
    return c;
}

bool IsEmpty(const Ref<String>& s)
{
    return s && s->get_Length() == 0;
}

// A sprite of the UI's sprite table by name (null without one).
Ref<ZorvoEngine::Sprite> Sprite(const char* name)
{
    ISpriteSource* source = GetSpriteSource();
    return source ? System::As<ZorvoEngine::Sprite>(source->GetSprite(String::New(name))) : nullptr;
}

// The line positions of a kind: layout A (both at 0), B (40 and 15) or C (B with the second at x -3).
char Layout(uint8_t kind)
{
    if (kind <= 2)
        return 'A';
    return kind == 5 ? 'C' : 'B';
}
} // namespace

Ref<String> BattlePopup::KindText(uint8_t kind, const Ref<String>& given)
{
    switch (kind)
    {
    case 0: return GameText::GetText(20835);
    case 4: return GameText::GetText(20752);
    case 5: return GameText::GetText(20753);
    case 6:
    case 7: return GameText::GetText(20067);
    case 8:
    case 9: return GameText::GetText(20065);
    case 16: return GameText::GetText(20833);
    case 17: return GameText::GetText(20832);
    default: return given;
    }
}

Ref<String> BattlePopup::KindSubText(uint8_t kind, const Ref<String>& given)
{
    switch (kind)
    {
    case 0:
    case 13:
    case 14:
    case 16:
    case 17: return String::Empty();
    case 7: return String::Concat(given ? given : String::Empty(), String::New(kKind7Suffix));
    default: return given;
    }
}

Color BattlePopup::KindColor(uint8_t kind)
{
    switch (kind)
    {
    case 0:
    case 5:
    case 15: return UIPalette::Entry(83);
    case 3:
    case 13: return UIPalette::Entry(84);
    case 4: return UIPalette::Entry(82);
    case 6:
    case 8:
    case 10: return UIPalette::Entry(85);
    case 7:
    case 9:
    case 11: return UIPalette::Entry(86);
    default: return UIPalette::Entry(81);
    }
}

float BattlePopup::KindHeight(uint8_t kind)
{
    return Layout(kind) == 'A' ? 22.5f : 45.0f;
}

float BattlePopup::ShowAt(const Ref<ZorvoEngine::Transform>& at, const PopupEntry& entry, float offset)
{
    target = at;
    const Vector3 p = BattleScene::WorldToCanvasPoint(at);
    return Setup(entry.kind, entry.mainText, entry.subText, p, offset);
}

float BattlePopup::Setup(uint8_t kind, const Ref<String>& main, const Ref<String>& sub, Vector3 position, float offset)
{
    const Ref<String> first = KindText(kind, main);
    const Color colour = KindColor(kind);
    const Ref<String> second = KindSubText(kind, sub);
    SetKindIcon(kind);
    return Play(first, second, kind, position, colour, offset);
}

void BattlePopup::SetKindIcon(uint8_t kind)
{
    if (!icon)
        return;
    if (kind == 4 || kind == 5)
    {
        icon->set_sprite(Sprite(kind == 4 ? kKind4Icon : kKind5Icon));
        icon->get_rectTransform()->set_sizeDelta(kind == 4 ? Vector2{112, 56} : Vector2{46, 50});
        icon->get_gameObject()->SetActive(true);
    }
    else
        icon->get_gameObject()->SetActive(false);
}

float BattlePopup::RiseShare(const Ref<RectTransform>& bodyRect, float fullRise)
{
    // The popup rises over its unit, never under the interface in front of the battle (the chat's
    // button and line, the bars beside it): its rise ends below the first such control above it.
    if (!Ui::UIManager::HasInstance() || fullRise <= 0)
        return 1.0f;
    Ui::DrawOrder::ScreenBox box;
    const float height = bodyRect->get_rect().m_Height;
    if (height <= 0 || !Ui::DrawOrder::RectOnScreen(bodyRect->get_gameObject(), box))
        return 1.0f;
    std::vector<Ui::DrawOrder::ScreenBox> controls;
    for (const Ui::DrawOrder::ShownControl& shown : Ui::UIManager::Instance()->ControlsTakingTaps(BattleWindow::kWindowId))
        controls.push_back(shown.box);
    const double perUnit = (box.bottom - box.top) / height;
    const double full = fullRise * perUnit;
    return static_cast<float>(Ui::DrawOrder::RiseRoom(box, controls, full) / full);
}

float BattlePopup::Play(const Ref<String>& main, const Ref<String>& sub, uint8_t kind, Vector3 position, Color colour,
                        float offset)
{
    if (IsEmpty(main) && IsEmpty(sub))
        return 0;
    Ref<RectTransform> self = RectOf(get_gameObject());
    Ref<RectTransform> bodyRect = RectOf(body);
    Place3D(self, Vector3{position.x, position.y + 25.0f + offset, -1.0f});
    bodyRect->set_anchoredPosition(Vector2{0, 80});
    mainText->get_transform()->set_localScale(Vector3{1, 1, 1});
    subText->get_transform()->set_localScale(Vector3{1, 1, 1});
    mainText->set_text(main);
    mainText->set_color(colour);
    subText->set_text(sub);
    subText->set_color(colour);
    icon->set_color(Color{1, 1, 1, 1});

    // Only the named axis of each line moves.
    const char layout = Layout(kind);
    Ref<RectTransform> mainRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(mainText.Get()));
    Ref<RectTransform> subRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(subText.Get()));
    Vector3 m = mainRect->get_anchoredPosition3D();
    Vector3 s = subRect->get_anchoredPosition3D();
    m.x = 0;
    m.y = layout == 'A' ? 0 : 40;
    s.x = layout == 'C' ? -3 : 0;
    s.y = layout == 'A' ? 0 : 15;
    SetAnchored3D(mainRect, m);
    SetAnchored3D(subRect, s);
    const float height = KindHeight(kind);

    get_gameObject()->SetActive(true);
    const Color fade = Faded(colour);
    const Vector3 rise{0, static_cast<float>(ZorvoEngine::Screen::get_height()) * 0.2f * RiseShare(bodyRect, 1.5f * static_cast<float>(ZorvoEngine::Screen::get_height()) * 0.2f), 0};
    const Vector3 grown = body->get_transform()->get_localScale() * 1.5f;
    sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    const Vector3 p0 = bodyRect->get_anchoredPosition3D();
    Ref<Tweening::Tweener> up = MoveAnchored3D(bodyRect, p0 + rise * 0.5f, F() * 0.3f);
    up->SetEase(Tweening::Ease::Linear);
    const Ref<String> shown = mainText->get_text();
    if (shown && shown->get_Length() > 0)
    {
        Ref<Tweening::Tweener> grow = ScaleTo(body->get_transform(), grown, F() * 0.15f);
        grow->SetEase(Tweening::Ease::OutQuint);
        sequence->Append(grow);
        sequence->Join(up);
    }
    else
        sequence->Append(up);
    Ref<Tweening::Tweener> away = MoveAnchored3D(bodyRect, p0 + rise * 1.5f, F() * 0.6f);
    away->SetEase(Tweening::Ease::Linear);
    sequence->Append(away);
    for (const Ref<ZorvoEngine::UI::Graphic>& g : {Ref<ZorvoEngine::UI::Graphic>(icon.Get()),
                                                    Ref<ZorvoEngine::UI::Graphic>(subText.Get()),
                                                    Ref<ZorvoEngine::UI::Graphic>(mainText.Get())})
    {
        Ref<Tweening::Tweener> out = TweenGraphicColorTo(g, fade, F() * 0.6f);
        out->SetEase(Tweening::Ease::OutExpo);
        sequence->Join(out);
    }
    Ref<BattlePopup> popup(this);
    sequence->OnKill(Tweening::TweenCallback::New([popup] { popup->OnSequenceEnd(); }));
    sequence->Play();
    return height;
}

Ref<Tweening::Sequence> BattlePopup::ShowBanner(const Ref<String>& text)
{
    Ref<RectTransform> self = RectOf(get_gameObject());
    Ref<RectTransform> textRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(mainText.Get()));
    Ref<RectTransform> iconRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(icon.Get()));
    self->set_anchoredPosition(Vector2{0, 0});
    textRect->set_anchoredPosition(Vector2{960, 230});
    iconRect->set_anchoredPosition(Vector2{960, 230});
    iconRect->set_sizeDelta(Vector2{480, 50});
    get_gameObject()->SetActive(true);
    mainText->set_text(text);
    mainText->set_color(UIPalette::Entry(9));
    icon->set_sprite(Sprite(kBannerStrip));
    icon->set_color(Color{89 / 255.0f, 149 / 255.0f, 141 / 255.0f, 200 / 255.0f});

    const float f = F();
    sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    sequence->Append(TweenAnchoredPositionTo(iconRect, Vector2{0, 200}, f * 0.25f));
    sequence->Join(TweenAnchoredPositionTo(textRect, Vector2{0, 200}, f * 0.25f));
    sequence->AppendInterval(f);
    sequence->Append(TweenAnchoredPositionTo(iconRect, Vector2{-960, 200}, f * 0.25f));
    sequence->Join(TweenAnchoredPositionTo(textRect, Vector2{-960, 200}, f * 0.25f));
    Ref<BattlePopup> popup(this);
    sequence->OnComplete(Tweening::TweenCallback::New([popup] { popup->OnSequenceEnd(); }));
    Ref<Tweening::Sequence> played = sequence;
    played->Play();
    return played;
}

void BattlePopup::ShowTitle(const Ref<String>& text)
{
    Ref<RectTransform> self = RectOf(get_gameObject());
    Ref<RectTransform> textRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(mainText.Get()));
    Ref<RectTransform> iconRect = RectOf(Ref<ZorvoEngine::UI::Graphic>(icon.Get()));
    self->set_anchoredPosition(Vector2{0, 0});
    textRect->set_anchoredPosition(Vector2{500, -195});
    iconRect->set_anchoredPosition(Vector2{500, -247});
    iconRect->set_sizeDelta(Vector2{700, 700});
    get_gameObject()->SetActive(true);
    mainText->set_text(text);
    mainText->set_color(UIPalette::Entry(60));
    icon->set_sprite(Sprite(kTitlePicture));
    icon->set_color(UIPalette::Entry(1));
    iconRect->set_localScale(iconRect->get_localScale() * 1.2f);
    textRect->set_localScale(textRect->get_localScale() * 2.0f);

    const float f = F();
    sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    sequence->Append(TweenAnchoredPositionTo(iconRect, Vector2{73, -247}, f * 0.25f));
    Ref<ZorvoEngine::Transform> window = get_transform()->get_parent();
    sequence->AppendCallback(Tweening::TweenCallback::New([window, f] {
        if (!IsDead(window.Get()))
            EffectManager::Instance()->PlayEffectWithCallbackEx(0, 35, 5, false, window, nullptr, 1.0f / f, 0);
    }));
    sequence->Append(TweenAnchoredPositionTo(textRect, Vector2{237, -195}, f * 0.25f));
    sequence->AppendInterval(f * 1.55f);
    sequence->Append(TweenGraphicColorTo(Ref<ZorvoEngine::UI::Graphic>(mainText.Get()), Faded(mainText->get_color()), f * 0.2f));
    sequence->Join(TweenGraphicColorTo(Ref<ZorvoEngine::UI::Graphic>(icon.Get()), Faded(icon->get_color()), f * 0.2f));
    Ref<BattlePopup> popup(this);
    sequence->OnComplete(Tweening::TweenCallback::New([popup] { popup->OnSequenceEnd(); }));
    sequence->Play();
}

void BattlePopup::Follow()
{
    if (IsDead(target.Get()))
        return;
    Place3D(RectOf(get_gameObject()), BattleScene::WorldToCanvasPoint(target));
}

void BattlePopup::OnSequenceEnd()
{
    sequence = nullptr;
    get_gameObject()->SetActive(false);
    if (BattleWindow* window = BattleWindow::Find())
        window->RemoveFloatText(Ref<BattlePopup>(this));
}

void BattlePopup::OnTakenFromPool()
{
    Ref<RectTransform> self = RectOf(get_gameObject());
    if (self)
    {
        SetAnchored3D(self, Vector3{0, 0, -1});
        self->set_localScale(Vector3{1, 1, 1});
    }
    ResetRect(RectOf(body));
    ResetRect(RectOf(Ref<ZorvoEngine::UI::Graphic>(mainText.Get())));
    ResetRect(RectOf(Ref<ZorvoEngine::UI::Graphic>(subText.Get())));
    ResetRect(RectOf(Ref<ZorvoEngine::UI::Graphic>(icon.Get())));
    // A popup is shown over the battle, never touched: the title's picture spreads over the
    // window's controls while a skill plays, and must not take their taps.
    for (const Ref<ZorvoEngine::UI::Graphic>& graphic :
         {Ref<ZorvoEngine::UI::Graphic>(mainText.Get()), Ref<ZorvoEngine::UI::Graphic>(subText.Get()), Ref<ZorvoEngine::UI::Graphic>(icon.Get())})
        if (graphic)
            graphic->set_receivesRaycasts(false);
    if (icon)
        icon->get_gameObject()->SetActive(true);
}

void BattlePopup::OnReturnedToPool()
{
    // A presentation still playing (the window takes every popup back at once) would go on moving
    // the lines of the popup's next use.
    if (Ref<Tweening::Sequence> running = sequence; running)
    {
        sequence = nullptr;
        running->Kill(false);
    }
    target = nullptr;
    if (icon)
        icon->set_color(Color{0, 0, 0, 0});
    if (mainText)
        mainText->set_text(String::Empty());
    if (subText)
        subText->set_text(String::Empty());
}
} // namespace Game
