#include "Game/Login/Windows/LoadingWindow.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(Win4View)
{
    ZORVO_FIELDS(GAME_WIN4_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(RefreshPicture);
    ZORVO_METHOD(FadeOut);
}

// The bar.

void LoadingBar::Reset()
{
    target = displayed = shown = bar = 0;
    stageLabel = String::Empty();
}

void LoadingBar::Step(int32_t stage, const LoadingInputs& in, float frameTime)
{
    const bool download = stage == 3 || stage == 4;
    float v = 0;
    switch (stage)
    {
    case 3: v = in.downloadA; break;
    case 4: v = in.downloadB; break;
    case 5: v = in.tables; break;
    case 6: v = in.atlases; break;
    case 7: v = in.windows; break;
    case 9: v = in.homeScene; break;
    case 10: v = in.battleScene; break;
    default: stage = -1; break;
    }
    if (stage >= 0)
    {
        sourceValue = v;
        if (v != lastSourceValue || (download && v == 0))
        {
            // A download that starts again begins the bar anew.
            if (download && v < lastSourceValue)
                displayed = bar = 0;
            switch (stage)
            {
            case 3:
            case 4:
            case 9: target = std::clamp(v, 0.0f, 1.0f); break;
            case 5: target = std::clamp(0.25f * v, 0.0f, 0.25f); break;
            case 6: target = std::clamp(0.5f * v + 0.25f, 0.0f, 1.0f); break;
            case 7: target = std::clamp(0.25f * v + 0.75f, 0.0f, 1.0f); break;
            case 10: target = std::clamp(0.75f * v + 0.25f, 0.0f, 1.0f); break;
            default: break;
            }
            switch (stage)
            {
            case 3:
                if (labelTimer <= 0)
                {
                    stageLabel = in.downloadLabelA;
                    labelTimer = 0.5f;
                }
                else
                    labelTimer -= frameTime;
                break;
            case 4: stageLabel = in.downloadLabelB; break;
            case 5: stageLabel = String::New(kTablesLabel); break;
            case 6:
            case 7: stageLabel = String::New(kInterfaceLabel); break;
            case 10: stageLabel = String::New(kBattleLabel); break;
            default: stageLabel = String::New(kSceneLabel); break;
            }
            lastSourceValue = v;
        }
    }
    if (target > displayed)
    {
        displayed += 0.01f;
        shown = displayed;
    }
    else
        shown = target;
    if (shown >= bar)
        bar = shown;
}

void LoadingBar::Finish() { target = displayed = shown = bar = 1.0f; }

// The window.

namespace
{
template<class T>
void Bind(Ref<T>& field, const Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    if (IsDead(field.Get()))
        field = GameGeneric::FindChildComponent<T>(root, name);
}

void SetLoadingText(const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value.Get() ? value : String::Empty());
}
} // namespace

void Win4View::Ctor()
{
    tipIdMin = 20011;
    tipIdMax = 20040;
}

Ref<String> Win4View::PrefabName() { return String::New(u"Wn004Loading"); }

void Win4View::OnInit()
{
    // The tracker fades this window out when it is loaded as the loading window.
    RequestWaitCtrl::SetLoadingFadeHook([] {
        Ref<Win4View> window = UIManager::GetWindowAs<Win4View>(kWindowLoading);
        if (IsDead(window.Get()))
            return false;
        window->FadeOut();
        return true;
    });
    const Ref<ZorvoEngine::GameObject> root = CachedGameObject();
    if (IsDead(panelA.Get()))
        if (Ref<ZorvoEngine::Transform> t = GameGeneric::FindChildComponent<ZorvoEngine::Transform>(root, kChildNames[0]); !IsDead(t.Get()))
            panelA = t->get_gameObject();
    if (IsDead(panelB.Get()))
        if (Ref<ZorvoEngine::Transform> t = GameGeneric::FindChildComponent<ZorvoEngine::Transform>(root, kChildNames[1]); !IsDead(t.Get()))
            panelB = t->get_gameObject();
    Bind(picture, root, kChildNames[2]);
    Bind(roleText, root, kChildNames[3]);
    Bind(tipText, root, kChildNames[4]);
    Bind(progressBar, root, kChildNames[5]);
    Bind(percentText, root, kChildNames[6]);
}

void Win4View::ShowPanels(bool show)
{
    for (const Ref<ZorvoEngine::GameObject>& panel : {panelA, panelB})
        if (!IsDead(panel.Get()))
            panel->SetActive(show);
}

void Win4View::StopEffect()
{
    if (effect.Get())
        EffectManager::StopEffect(effect);
    effect = nullptr;
}

void Win4View::OnShow(bool show)
{
    if (show)
    {
        ShowPanels(true);
        m_Bar.Reset();
        if (!IsDead(progressBar.Get()))
            progressBar->set_value(0);
        SetLoadingText(percentText, String::Empty());
        SetLoadingText(roleText, String::Empty());
        RefreshPicture();
        return;
    }
    StopEffect();
    pictureShown = false;
    if (MainWindow* main = MainWindow::Find(); main && main->IsActive())
        main->UpdateSceneView(true);
}

void Win4View::OnShowWithParams(const WindowArgs& args)
{
    if (args->GetLength() > 0 && (*args)[0] == 1)
        PlayTransition();
}

void Win4View::OnDestroy()
{
    if (fadeTween.Get())
        fadeTween->Kill();
    fadeTween = nullptr;
    UIWindow::OnDestroy();
}

void Win4View::RefreshPicture()
{
    if (!ConfigTables::IsLoaded())
    {
        SetLoadingText(tipText, String::New(kFixedTip));
        SetLoadingText(roleText, String::New(kFixedRoleText));
        if (!IsDead(picture.Get()))
            TextureLoader::LoadToImage(String::New(kFixedPicture), picture, true, nullptr);
        return;
    }
    bool valid = false;
    uint8_t pictureNumber = 0;
    const std::vector<uint16_t> keys = ConfigTables::LoadingPictureKeys();
    if (!keys.empty())
    {
        const int32_t pick = ZorvoEngine::Random::Range(0, static_cast<int32_t>(keys.size()));
        const ConfigTables::LoadingPicture row = ConfigTables::GetLoadingPicture(keys[static_cast<size_t>(pick)]);
        valid = row.valid != 0;
        roleId = valid ? row.roleId : 0;
        pictureNumber = row.picture;
    }
    if (roleId == 0)
        roleId = kFallbackRole;
    if (valid)
    {
        pictureShown = true;
        Ref<String> number = String::Format(u"{0}", int32_t{pictureNumber})->PadLeft(3, u'0');
        if (!IsDead(picture.Get()))
            TextureLoader::LoadToImage(String::Format(kPictureFormat, number), picture, true, nullptr);
        const RoleRow role = ConfigTables::GetRoleRow(roleId);
        if (role.id != 0)
            SetLoadingText(roleText, String::Concat(String::Concat(GameText::GetText(static_cast<int32_t>(role.nameTextId)),
                                                            String::New(kRoleSeparator)),
                                             GameText::GetText(static_cast<int32_t>(role.titleTextId))));
        else
            SetLoadingText(roleText, String::New(kFixedRoleText));
    }
    if (!IsDead(tipText.Get()))
        tipText->set_text(GameText::GetText(ZorvoEngine::Random::Range(tipIdMin, tipIdMax)));
}

void Win4View::PlayTransition()
{
    transitionDone = false;
    ShowPanels(false);
    StopEffect();
    // The effect's finish callback marks the transition done.
    System::WeakRef<Win4View> weak = Ref<Win4View>(this);
    effect = EffectManager::Instance()->PlayEffectWithCallback(0, 3, 5, false, CachedTransform(), [weak](const Ref<EffectData>&) {
        if (const Ref<Win4View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnTransitionFinished();
    });
}

void Win4View::FadeOut()
{
    m_Bar.Finish();
    ShowBar();
    if (fadeTween.Get())
        fadeTween->Kill();
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    fadeTween = sequence;
    System::WeakRef<Win4View> weak = Ref<Win4View>(this);
    sequence->OnKill(Tweening::TweenCallback::New([weak] {
        Ref<Win4View> self = weak.Lock();
        if (self.Get())
            self->fadeTween = nullptr;
        UIManager::Close(kWindowLoading);
    }));
    if (!IsDead(fadeCover.Get()))
        sequence->Append(TweenGraphicColorTo(fadeCover, ZorvoEngine::Color{0, 0, 0, 1}, 1.0f));
    else
        sequence->AppendInterval(1.0f);
    sequence->AppendCallback(Tweening::TweenCallback::New([weak] {
        if (Ref<Win4View> self = weak.Lock(); self.Get())
            self->ShowPanels(false);
    }));
    if (!IsDead(fadeCover.Get()))
        sequence->Append(TweenGraphicColorTo(fadeCover, ZorvoEngine::Color{0, 0, 0, 0}, 1.0f));
    else
        sequence->AppendInterval(1.0f);
    // The fade closes the window at its end: closed before that (every window closed on the way back
    // to the login) it ends with this showing, or it would close the next one (the login's cover).
    System::WeakRef<Tweening::Sequence> fading = sequence;
    UntilHidden([fading] {
        if (Ref<Tweening::Sequence> fade = fading.Lock())
            fade->Kill();
    });
}

void Win4View::RefreshIfNeeded()
{
    if (ConfigTables::IsLoaded() && !pictureShown)
        RefreshPicture();
}

void Win4View::Update()
{
    // While it shows its loading screen, it covers the windows opened behind it (a map change brings
    // the main window and its bars back while it loads); windows opened through the UI manager stay
    // behind it from their first frame.
    if (CoversLaterWindows())
        KeepInFront();
    if (frozen)
        return;
    LoadingInputs inputs;
    inputs.tables = ConfigTables::GetLoadProgress();
    inputs.atlases = UISpriteLoader::GetProgress();
    inputs.windows = Ui::UIManager::GetPreloadProgress();
    if (LoadingSources::Fill)
        LoadingSources::Fill(inputs);
    const int32_t stage = LoadingSources::Stage ? LoadingSources::Stage() : -1;
    if (!IsDead(progressBar.Get()))
        m_Bar.bar = progressBar->get_value();
    m_Bar.Step(stage, inputs, GameClock::DeltaTime());
    ShowBar();
}

void Win4View::ShowBar()
{
    if (!IsDead(progressBar.Get()))
        progressBar->set_value(m_Bar.bar);
    SetLoadingText(percentText, String::Format(kPercentFormat, m_Bar.stageLabel.Get() ? m_Bar.stageLabel : String::Empty(),
                                        static_cast<int32_t>(std::floor(m_Bar.bar * 100.0f + 0.5f))));
}
} // namespace Game
