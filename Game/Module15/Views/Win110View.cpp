#include "Game/Module15/Views/Win110View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Views/SwitchedEffects.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win110View)
{
    ZORVO_FIELDS(GAME_WIN110_VIEW_FIELDS)
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnEnter);
    ZORVO_METHOD(OnMainButton);
    ZORVO_METHOD(OnAutoToggle);
}

namespace
{
// The fixed labels and their texts; 2, 3, 4 and 11 are formatted when the window refreshes.
constexpr int32_t kFixedLabels[][2] = {{0, 220022},  {1, 220023},  {5, 110049},  {6, 110050},  {7, 110051},
                                       {8, 110052},  {9, 110053},  {10, 110054}, {12, 110059}, {13, 110041},
                                       {14, 110056}, {15, 110057}, {16, 110058}};
constexpr int32_t kFirstParamText = 110048, kSecondParamText = 110175, kTopAmountText = 110047, kCountdownText = 110055;
constexpr int32_t kResultWithValueText = 110045, kNoResultText = 110046;
constexpr uint16_t kBoutBackEffect = 20, kBoutTapEffect = 47, kBoutDoubleEffect = 48;

bool BoutShown(const Ref<GameObject>& go) { return !IsDead(go.Get()) && go->get_activeSelf(); }
Ref<String> BoutDecimal(int64_t v) { return String::New(std::to_string(v)); }

} // namespace

Ref<String> Win110View::GetWindowName() { return String::New(u"Wn110TappingBout"); }

void Win110View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(picture1, go, "Picture1");
    Layout::Bind(picture2, go, "Picture2");
    Layout::Bind(picture3, go, "Picture3");
    Layout::Bind(actorAnchor, go, "ActorAnchor");
    Layout::BindObject(introPanel, go, "IntroPanel");
    Layout::BindObject(startPanel, go, "StartPanel");
    Layout::BindObject(runningPanel, go, "RunningPanel");
    Layout::BindObject(resultPanel, go, "ResultPanel");
    Layout::BindObject(infoGroup, go, "InfoGroup");
    Layout::Bind(progress, go, "ProgressFill");
    Layout::Bind(autoToggle, go, "AutoToggle");
    Layout::Bind(blinkingGraphic, go, "Blink");
    Layout::BindObject(autoLabel, go, "AutoLabel");
    Layout::BindObject(doubleMarker, go, "DoubleMarker");
    Layout::BindObject(stallMarker, go, "StallMarker");
    Layout::BindObject(penaltyMarker, go, "PenaltyMarker");
    Layout::BindObject(tapHint, go, "TapHint");
    Layout::BindObject(openMarker, go, "OpenMarker");
    Layout::Bind(effectAnchorA, go, "EffectAnchorA");
    Layout::Bind(effectAnchorB, go, "EffectAnchorB");
    Layout::Bind(resultText, go, "ResultText");
    Layout::Bind(pointer, go, "Pointer");
    // Numbered texts: "WindowText0".. for the daily windows, "Label0".."Label16" for the labels.
    auto bindTexts = [&go](Ref<Win110TextArray>& texts, const char* prefix, int32_t count) {
        if (texts.Get() && texts->GetLength() > 0)
            return;
        std::vector<Ref<Text>> found;
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Text> t;
            Layout::Bind(t, go, Layout::Numbered(prefix, i));
            if (IsDead(t.Get()) && count != kLabelCount)
                break;
            found.push_back(t);
        }
        texts = Win110TextArray::New(static_cast<int32_t>(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            (*texts)[static_cast<int32_t>(i)] = found[i];
    };
    bindTexts(windowTexts, "WindowText", 8);
    bindTexts(labels, "Label", kLabelCount);
}

void Win110View::OnInit()
{
    BindWidgets();
    Register(this);
    for (const auto& [label, text] : kFixedLabels)
        if (labels.Get() && label < labels->GetLength())
            if (Ref<Text> t = (*labels)[label]; !IsDead(t.Get()))
                t->set_text(GameText::GetText(text));
    if (!IsDead(blinkingGraphic.Get()))
        TweenGraphicAlphaToB(blinkingGraphic, 0.0f, 1.0f, -1, 1);
    if (!IsDead(pointer.Get()))
    {
        Ref<Tweening::Tweener> move = TweenLocalPositionTo(pointer, ZorvoEngine::Vector3{230, -70, 0}, 1.0f, false);
        Tweening::TweenSetLoops(move, -1, 0);
    }
    if (!IsDead(tapHint.Get()))
        idleHint = tapHint->AddComponent<Win110IdleHint>();
    if (!IsDead(autoLabel.Get()))
        autoLabel->AddComponent<WaveText>();
    effect20 = SwitchedEffects::Placed(kBoutBackEffect, effectAnchorA);
    effect47 = SwitchedEffects::Placed(kBoutTapEffect, effectAnchorB);
    effect48 = SwitchedEffects::Placed(kBoutDoubleEffect, effectAnchorB);
}

void Win110View::OnDestroy()
{
    Unregister(this);
    actor = nullptr;
    UIWindow::OnDestroy();
}

void Win110View::OnShow(bool shown)
{
    if (shown)
    {
        SwitchedEffects::Switch(effect20, true);
        LoadImages();
        Win110Ctrl::Instance()->LoadOrRefresh();
        CreateActor();
        SoundMgr::Instance()->PlaySound(kMusic);
        return;
    }
    SwitchedEffects::Switch(effect20, false);
    HidePanels();
    ShowIntro();
    HomeSceneManager::Instance()->PlaySceneMusic();
}

const Ref<EffectData>& Win110View::GetEffect(int32_t id) const
{
    static const Ref<EffectData> none;
    return id == kBoutBackEffect ? effect20 : id == kBoutTapEffect ? effect47 : id == kBoutDoubleEffect ? effect48 : none;
}

void Win110View::LoadImages()
{
    const Ref<ZorvoEngine::UI::RawImage> pictures[3] = {picture1, picture2, picture3};
    for (int32_t i = 0; i < 3; ++i)
        if (!IsDead(pictures[i].Get()))
            TextureLoader::LoadToImage(String::New(kPictures[i]), pictures[i], true, nullptr);
}

void Win110View::CreateActor()
{
    const int32_t index = ZorvoEngine::Random::Range(0, static_cast<int32_t>(Win110Actor::kModels.size()));
    actor = System::New<Win110Actor>();
    actor->Start(actorAnchor, index, this);
}

// ---- Buttons ----

void Win110View::OnBack() { UIManager::Back(); }

void Win110View::OnEnter() { Mod15Sub1Ctrl::Instance()->SendSub3(Win110Ctrl::kEntry); }

void Win110View::OnMainButton()
{
    Win110Bout& bout = *Win110Ctrl::Instance()->GetBout();
    if (BoutShown(startPanel))
    {
        ViewWidgets::SetActive(startPanel, false);
        ShowRunning();
        SetProgress(0);
        bout.Start();
    }
    else if (BoutShown(runningPanel) && !bout.autoMode)
    {
        bout.Tap();
        if (idleHint.Get())
            idleHint->Reset();
    }
    else if (BoutShown(resultPanel) && actor.Get())
    {
        if (Win110Ctrl::Instance()->GetResult() != 0)
            actor->PlayResultState();
        else
            actor->PlayNoResultState();
    }
}

void Win110View::OnAutoToggle()
{
    if (!IsDead(autoToggle.Get()))
        Win110Ctrl::Instance()->GetBout()->autoMode = autoToggle->get_checked();
}

// ---- The face ----

void Win110View::Refresh()
{
    Win110Ctrl* ctrl = Win110Ctrl::Instance();
    auto label = [this](int32_t i, const Ref<String>& text) {
        if (labels.Get() && i < labels->GetLength())
            if (Ref<Text> t = (*labels)[i]; !IsDead(t.Get()))
                t->set_text(text);
    };
    label(4, GameText::GetTextWith(kTopAmountText, BoutDecimal(ctrl->GetTopAmount())));
    label(2, GameText::GetTextWith(kFirstParamText, BoutDecimal(ctrl->GetFirstParam())));
    label(3, GameText::GetTextWith(kSecondParamText, BoutDecimal(ctrl->GetSecondParam())));
    const std::vector<Ref<String>> texts = ctrl->GetWindowTexts();
    for (size_t i = 0; windowTexts.Get() && i < texts.size() && static_cast<int32_t>(i) < windowTexts->GetLength(); ++i)
        if (Ref<Text> t = (*windowTexts)[static_cast<int32_t>(i)]; !IsDead(t.Get()))
            t->set_text(texts[i]);
    ViewWidgets::SetActive(openMarker, ctrl->IsInDailyWindow());
    if (!IsDead(autoToggle.Get()))
        autoToggle->SetChecked(ctrl->GetBout()->autoMode, true);
    System::WeakRef<Win110View> weak = Ref<Win110View>(this);
    Mod4Sub106Ctrl::Instance()->QueryOne106(kFlagsQuery, [weak](bool ok, const PairEntries&) {
        if (Ref<Win110View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnFlagsReady(ok);
    });
}

void Win110View::OnFlagsReady(bool ok)
{
    if (ok && !IsDead(autoToggle.Get()))
        autoToggle->get_gameObject()->SetActive(Mod3Sub101Ctrl::Instance()->TestFlag(kAutoFlag));
}

void Win110View::OnEntered()
{
    ViewWidgets::SetActive(introPanel, false);
    ShowStart();
}

void Win110View::SetProgress(uint8_t score)
{
    const uint32_t goal = static_cast<uint32_t>(Win110Ctrl::Instance()->GetLastStage().target);
    if (!IsDead(progress.Get()))
        progress->set_fillAmount(goal == 0 ? 1.0f : static_cast<float>(score) / static_cast<float>(goal));
}

void Win110View::SetCountdown(int32_t seconds)
{
    const ZorvoEngine::Color colour = seconds > 10 ? ZorvoEngine::Color{247 / 255.0f, 242 / 255.0f, 83 / 255.0f, 1.0f}
                                                   : ZorvoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    countdownText = GameText::ColorText(BoutDecimal(seconds), colour.r, colour.g, colour.b, colour.a);
    if (labels.Get() && 11 < labels->GetLength())
        if (Ref<Text> t = (*labels)[11]; !IsDead(t.Get()))
            t->set_text(GameText::GetTextWith(kCountdownText, countdownText));
}

void Win110View::ShowResult(uint8_t value)
{
    SoundMgr::Instance()->PlaySound(kResultSound);
    ViewWidgets::SetActive(runningPanel, false);
    if (!IsDead(resultText.Get()))
        resultText->set_text(value != 0 ? GameText::GetTextWith(kResultWithValueText, BoutDecimal(value))
                                        : GameText::GetText(kNoResultText));
    if (actor.Get())
        value != 0 ? actor->PlayResultState() : actor->PlayNoResultState();
    ShowResultPanel();
}

void Win110View::ShowOutcomeMarker(int32_t outcome)
{
    switch (outcome)
    {
    case 0:
        ViewWidgets::SetActive(doubleMarker, false);
        ViewWidgets::SetActive(stallMarker, false);
        ViewWidgets::SetActive(penaltyMarker, false);
        break;
    case Win110Bout::kStall: ViewWidgets::SetActive(stallMarker, true); break;
    case Win110Bout::kPenalty: ViewWidgets::SetActive(penaltyMarker, true); break;
    case Win110Bout::kDouble: ViewWidgets::SetActive(doubleMarker, true); break;
    default: break;
    }
}

void Win110View::SetActorEffect(int32_t which, bool play)
{
    if (which == 1)
        SwitchedEffects::Switch(effect47, play);
    else if (which == 2)
        SwitchedEffects::Switch(effect48, play);
}

// ---- Panels ----

bool Win110View::IsPastIntro() const { return BoutShown(startPanel) || BoutShown(runningPanel) || BoutShown(resultPanel); }

void Win110View::ShowIntro()
{
    if (actor.Get())
        actor->SetVisible(false);
    ViewWidgets::SetActive(infoGroup, true);
    ViewWidgets::SetActive(introPanel, true);
}

void Win110View::ShowStart()
{
    if (actor.Get())
        actor->SetVisible(true);
    ViewWidgets::SetActive(infoGroup, false);
    ViewWidgets::SetActive(startPanel, true);
}

void Win110View::ShowRunning()
{
    const bool autoMode = Win110Ctrl::Instance()->GetBout()->autoMode;
    ViewWidgets::SetActive(tapHint, !autoMode);
    ViewWidgets::SetActive(autoLabel, autoMode);
    ViewWidgets::SetActive(infoGroup, false);
    ViewWidgets::SetActive(runningPanel, true);
}

void Win110View::ShowResultPanel()
{
    ViewWidgets::SetActive(infoGroup, true);
    ViewWidgets::SetActive(resultPanel, true);
}

void Win110View::HidePanels()
{
    ViewWidgets::SetActive(introPanel, false);
    ViewWidgets::SetActive(startPanel, false);
    ViewWidgets::SetActive(runningPanel, false);
    ViewWidgets::SetActive(resultPanel, false);
}
} // namespace Game
