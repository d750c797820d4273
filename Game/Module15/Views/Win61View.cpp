#include "Game/Module15/Views/Win61View.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win61View)
{
    ZORVO_FIELDS(GAME_WIN61_VIEW_FIELDS)
}

namespace
{
// The colour at the alpha, its components truncated.
Color32 Recorded(Color c, float alpha)
{
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return Color32::Make(byte(c.r), byte(c.g), byte(c.b), byte(alpha));
}
Color Restored(Color32 c) { return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Ref<Graphic> AsGraphic(const Ref<Text>& text) { return Ref<Graphic>(text.Get()); }
} // namespace

Ref<String> Win61View::GetWindowName() { return String::New(u"Wn061MapBanner"); }

void Win61View::CaptureColours()
{
    auto capture = [this](const Ref<BannerGraphicArray>& graphics) {
        const int32_t n = graphics.Get() ? graphics->GetLength() : 0;
        Ref<BannerColourArray> colours = BannerColourArray::New(n);
        for (int32_t i = 0; i < n; ++i)
            if (Ref<Graphic> g = (*graphics)[i]; !IsDead(g.Get()))
                (*colours)[i] = Recorded(g->get_color(), hiddenAlpha);
        return colours;
    };
    normalColours = capture(normalGraphics);
    specialColours = capture(specialGraphics);
    if (!IsDead(normalNameText.Get()))
        normalNameColour = Recorded(normalNameText->get_color(), hiddenAlpha);
    if (!IsDead(specialNameText.Get()))
        specialNameColour = Recorded(specialNameText->get_color(), hiddenAlpha);
    if (!IsDead(holderText.Get()))
        holderColour = Recorded(holderText->get_color(), hiddenAlpha);
}

void Win61View::ResetColours()
{
    auto reset = [](const Ref<BannerGraphicArray>& graphics, const Ref<BannerColourArray>& colours) {
        for (int32_t i = 0; graphics.Get() && colours.Get() && i < graphics->GetLength() && i < colours->GetLength(); ++i)
            if (Ref<Graphic> g = (*graphics)[i]; !IsDead(g.Get()))
                g->set_color(Restored((*colours)[i]));
    };
    reset(normalGraphics, normalColours);
    reset(specialGraphics, specialColours);
    for (auto [text, colour] : {std::pair{normalNameText, normalNameColour}, {specialNameText, specialNameColour}, {holderText, holderColour}})
        if (!IsDead(text.Get()))
            text->set_color(Restored(colour));
}

void Win61View::OnShow(bool shown)
{
    if (!shown)
        return;
    ViewWidgets::SetActive(normalPanel, false);
    ViewWidgets::SetActive(specialPanel, false);
    ResetColours();
    Play(HomeSceneManager::Instance()->HasMapFlag10(), GameUtil::GetMapName(PlayerData::Instance()->GetCurrentMapId()));
}

void Win61View::OnDestroy()
{
    if (sequence.Get())
        Tweening::TweenStop(sequence, false);
    UIWindow::OnDestroy();
}

void Win61View::Play(bool special, const Ref<String>& mapName)
{
    sequence = Tweening::TweenSequenceCreate();
    Tweening::TweenSetRemoveOnComplete(sequence, true);
    Tweening::TweenPause(sequence);
    System::WeakRef<Win61View> weak = Ref<Win61View>(this);
    Tweening::TweenSetRemovedCallback(sequence, Tweening::TweenCallback::New([weak] {
        if (Ref<Win61View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnSequenceRemoved();
    }));
    const Ref<GameObject> panel = special ? specialPanel : normalPanel;
    const Ref<Text> name = special ? specialNameText : normalNameText;
    const Ref<BannerGraphicArray> graphics = special ? specialGraphics : normalGraphics;
    if (special)
        ViewWidgets::SetActive(holderLine, false);
    else
    {
        Win118Ctrl* holdings = Win118Ctrl::Instance();
        const bool held = holdings->IsCurrentSceneHeld();
        ViewWidgets::SetActive(holderLine, held);
        if (held && !IsDead(holderText.Get()))
            holderText->set_text(GameText::GetTextWith(kHolderText, holdings->GetCurrentSceneHolderName()));
    }
    ViewWidgets::SetActive(panel, true);
    if (!IsDead(name.Get()))
        name->set_text(mapName ? mapName : String::Empty());
    // The hold: the panel's position to where it stands.
    if (!IsDead(panel.Get()))
    {
        Ref<ZorvoEngine::Transform> t = panel->get_transform();
        Tweening::TweenSequenceAddAtEnd(sequence, TweenPositionTo(t, t->get_position(), holdTime));
    }
    // The fade in, then out: the name first, the holder line (normal panel) and the graphics joined.
    auto fade = [&](float alpha, float time, int32_t ease) {
        bool first = true;
        auto add = [&](const Ref<Graphic>& g) {
            if (IsDead(g.Get()))
                return;
            Ref<Tweening::Tweener> tween = TweenGraphicAlphaTo(g, alpha, time);
            Tweening::TweenSetEaseKind(tween, ease);
            if (first)
                Tweening::TweenSequenceAddAtEnd(sequence, tween);
            else
                Tweening::TweenSequenceAddWithLast(sequence, tween);
            first = false;
        };
        add(AsGraphic(name));
        if (!special)
            add(AsGraphic(holderText));
        for (int32_t i = 0; graphics.Get() && i < graphics->GetLength(); ++i)
            add((*graphics)[i]);
    };
    fade(shownAlpha, fadeInTime, fadeInEase);
    fade(hiddenAlpha, fadeOutTime, fadeOutEase);
    Tweening::TweenResume(sequence);
}

void Win61View::OnSequenceRemoved()
{
    sequence = nullptr;
    UIManager::Close(kWindowId);
}
} // namespace Game
