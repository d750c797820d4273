// Window 999's effect step panel: composing, playing, loading and exporting battle action steps.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/Login/Widgets/SimpleDropdown.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/Effects/TweenFx.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"

#include <limits>
#include <string>

namespace Game
{
namespace
{
// Texture settings of the preview: clamped, bilinear.
constexpr int32_t kWrapClamp = 1;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kPreviewDepthBits = 24;

// Bad text in an input ends the operation, logged.
template<class F>
void PanelStrict(const char* operation, F run)
{
    try
    {
        run();
    }
    catch (const System::ManagedException& e)
    {
        ErrorString(std::string("Effect step panel ") + operation + ": " + e.what());
    }
}

Ref<String> PanelTextOf(const Ref<ZorvoEngine::UI::InputField>& input)
{
    Ref<String> text = IsDead(input.Get()) ? nullptr : input->get_text();
    return text ? text : String::Empty();
}

uint16_t ParseUInt16(const Ref<String>& text) { return static_cast<uint16_t>(System::Number::ParseInt64(text->View(), 0, 65535)); }

int32_t ParseInt32(const Ref<String>& text)
{
    return static_cast<int32_t>(System::Number::ParseInt64(text->View(), std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max()));
}

template<class T>
Ref<T> PanelAt(const Ref<System::Array<Ref<T>>>& array, int32_t index)
{
    return array.Get() && index >= 0 && index < array->GetLength() ? (*array)[index] : nullptr;
}
} // namespace

Ref<Tweening::Sequence> Win999View::NewPanelSequence()
{
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    sequence->SetAutoKill(false);
    sequence->SetRecyclable(true);
    sequence->Pause();
    return sequence;
}

void Win999View::SetUpEffectPanel()
{
    BindPanelButtons();
    m_Sequence = NewPanelSequence();
    SetUpPreviewCamera();
    if (!IsDead(listParent.Get()))
    {
        m_StepList = System::New<TaggedListPanel>();
        m_StepList->Ctor(listParent);
        m_StepList->SetRowSize(190, 50);
        m_StepList->SetPanelSize(190, 220);
    }
    // The panel above the other controls, its toggle above the panel.
    Ref<ZorvoEngine::Transform> window = get_transform();
    if (!IsDead(panel.Get()))
        panel->get_transform()->SetSiblingIndex(window->get_childCount() - 1);
    if (!IsDead(panelToggleButton.Get()))
        panelToggleButton->get_transform()->SetSiblingIndex(window->get_childCount());
}

void Win999View::BindPanelButtons()
{
    System::WeakRef<Win999View> self = Ref<Win999View>(this);
    auto bind = [self](const Ref<ZorvoEngine::UI::Button>& button, void (Win999View::*operation)()) {
        if (IsDead(button.Get()))
            return;
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, operation] {
            if (Ref<Win999View> view = self.Lock(); !IsDead(view.Get()))
                (view.Get()->*operation)();
        }));
    };
    bind(panelToggleButton, &Win999View::TogglePanel);
    void (Win999View::*const operations[])() = {&Win999View::AddDraftStep,    &Win999View::ResumeSequence, &Win999View::PauseSequence,
                                                 &Win999View::CompleteSequence, &Win999View::RewindSequence, &Win999View::ResetPanel,
                                                 &Win999View::ExportSteps};
    for (int32_t i = 0; i < 7; ++i)
        bind(PanelAt(panelButtons, i), operations[i]);
    // The eighth button has an empty action.
    if (Ref<ZorvoEngine::UI::Button> none = PanelAt(panelButtons, 7); !IsDead(none.Get()))
        none->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([] {}));
    bind(PanelAt(panelButtons, 8), &Win999View::LoadSequenceById);
    // One press opens window 87, then window 113.
    bind(PanelAt(panelButtons, 9), &Win999View::OpenWindow87);
    bind(PanelAt(panelButtons, 9), &Win999View::OpenWindow113);
}

void Win999View::SetUpPreviewCamera()
{
    Ref<ZorvoEngine::GameObject> rig = System::New<ZorvoEngine::GameObject>(String::New(kPreviewCameraName));
    rig->set_layer(kPreviewLayer);
    previewCamera = rig->GetComponent<ZorvoEngine::Camera>();
    if (IsDead(previewCamera.Get()))
        previewCamera = rig->AddComponent<ZorvoEngine::Camera>();
    previewCameraCtrl = rig->AddComponent<TouchCameraCtrl>();
    if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
        previewCameraCtrl->SetFollowTarget(actor->GetModelTransform());
    previewTexture = System::New<ZorvoEngine::RenderTexture>();
    previewTexture->Ctor(kPreviewTextureSize, kPreviewTextureSize, kPreviewDepthBits);
    previewTexture->set_wrapMode(kWrapClamp);
    previewTexture->set_filterMode(kFilterBilinear);
    previewCamera->set_targetTexture(Ref<ZorvoEngine::Object>(previewTexture.Get()));
    if (!IsDead(previewImage.Get()))
        previewImage->set_texture(Ref<ZorvoEngine::Texture>(previewTexture.Get()));
    previewCameraCtrl->SetFollowSpeed(5);
    previewCameraCtrl->SetOffsetZ(-10);
    previewCameraCtrl->SetOffsetY(10);
    rig->get_transform()->set_eulerAngles(Vector3{40, 0, 0});
    // The preview follows the home scene's camera rig rather than the player's model.
    previewCameraCtrl->SetFollowTarget(HomeSceneManager::Instance()->GetCameraController()->transform);
    // A 1024 x 1024 picture nobody sees is not drawn: the window is hidden once set up.
    ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(previewCamera.Get()), false);
}

void Win999View::OnShow(bool shown)
{
    if (!IsDead(previewCamera.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(previewCamera.Get()), shown);
}

void Win999View::TogglePanel()
{
    if (m_PanelBusy || IsDead(panel.Get()) || IsDead(panelToggleButton.Get()))
        return;
    const bool opening = !panel->get_activeSelf();
    m_PanelBusy = true;
    Ref<ZorvoEngine::Transform> moved = panel->get_transform();
    System::WeakRef<Win999View> self = Ref<Win999View>(this);
    Ref<Tweening::Sequence> motion = Tweening::Tweens::NewSequence();
    // The rotation's start moves the panel; its end clears the busy flag.
    motion->PrependCallback(System::Action<>::New([moved, opening] {
        if (IsDead(moved.Get()))
            return;
        Vector3 p = moved->get_position();
        if (opening)
        {
            moved->set_position(Vector3{p.x, kPanelHiddenY, p.z});
            moved->get_gameObject()->SetActive(true);
            TweenPositionTo(moved, Vector3{p.x, kPanelOpenY, p.z}, kOpenSeconds)->SetEase(static_cast<Tweening::Ease>(kOpenEase));
        }
        else
        {
            TweenPositionTo(moved, Vector3{p.x, kPanelCloseY, p.z}, kCloseSeconds);
        }
    }));
    motion->Append(TweenRotationTo(panelToggleButton->get_transform(), opening ? Vector3{0, 0, 180} : Vector3{0, 0, 0}, kOpenSeconds));
    motion->OnComplete(System::Action<>::New([self, moved, opening] {
        if (!opening && !IsDead(moved.Get()))
            moved->get_gameObject()->SetActive(false);
        if (Ref<Win999View> view = self.Lock(); view.Get())
            view->m_PanelBusy = false;
    }));
}

Ref<ZorvoEngine::UI::InputField> Win999View::StepInput(int32_t index) const { return PanelAt(stepInputs, index); }

void Win999View::ComposeDraft()
{
    m_StepDraft.InitDefaults();
    // Inputs 1-14 in the record's order: first id, duration, second id, first vector, second
    // vector, parameters 0-4. An empty input leaves its field 0.
    int32_t* const numbers[] = {&m_StepDraft.Value1, &m_StepDraft.Value2, &m_StepDraft.Value3, &m_StepDraft.Value4,
                                &m_StepDraft.Value5, &m_StepDraft.Value6, &m_StepDraft.Value7};
    for (int32_t i = 0; i < kStepInputCount; ++i)
    {
        const Ref<String> text = PanelTextOf(StepInput(i));
        if (text->get_Length() == 0)
            continue;
        if (i == 0)
            m_StepDraft.Kind = ParseUInt16(text);
        else if (i == 2)
            m_StepDraft.Sub = ParseUInt16(text);
        else if (i == 1)
            *numbers[0] = ParseInt32(text);
        else if (i <= 8)
            *numbers[i - 2] = ParseInt32(text);
        else
            (*m_StepDraft.Params)[i - 9] = ParseInt32(text);
    }
    uint8_t* const bytes[] = {&m_StepDraft.Byte1, &m_StepDraft.Byte2, &m_StepDraft.Byte3, &m_StepDraft.Byte4, &m_StepDraft.Byte5};
    for (int32_t i = 0; i < kStepDropdownCount; ++i)
    {
        Ref<SimpleDropdown> dropdown = PanelAt(stepDropdowns, i);
        *bytes[i] = IsDead(dropdown.Get()) ? 0 : static_cast<uint8_t>(dropdown->GetValue());
    }
}

void Win999View::AddDraftStep()
{
    PanelStrict("AddDraftStep", [&] {
        ComposeDraft();
        if (!m_Sequence->IsPlaying())
        {
            AddStep(m_StepDraft, true);
            return;
        }
        // A playing sequence is left to itself: a new one takes every row's step, the new one last.
        m_Sequence = NewPanelSequence();
        AddStep(m_StepDraft, false);
        if (m_StepList.Get())
            if (Ref<System::List<Ref<EffectStepItem>>> items = m_StepList->GetRowComponents<EffectStepItem>(); items.Get())
                for (const Ref<EffectStepItem>& item : *items)
                    if (item.Get())
                        TweenFx::Instance()->AddStep(m_Sequence, item->GetStep(), nullptr);
    });
}

void Win999View::ResumeSequence() { m_Sequence->Play(); }
void Win999View::PauseSequence() { m_Sequence->Pause(); }
void Win999View::CompleteSequence() { m_Sequence->Complete(); }
void Win999View::RewindSequence() { m_Sequence->Rewind(); }

void Win999View::ResetPanel()
{
    m_Sequence->Kill(true);
    m_Sequence = NewPanelSequence();
    HomeSceneManager::Instance()->GetCameraController()->followEnabled = true;
    TweenFx::Instance()->ResetFollow();
    if (m_StepList.Get())
        m_StepList->ClearRows();
}

void Win999View::AddStep(const BattleAction& step, bool play)
{
    Ref<EffectStepItem> item;
    if (m_StepList.Get() && !IsDead(stepItemTemplate.Get()))
        item = m_StepList->AddRowOf<EffectStepItem>(stepItemTemplate);
    if (item.Get())
        item->SetStep(step);
    if (play)
    {
        Ref<Tweening::Tween> tween = TweenFx::Instance()->AddStep(m_Sequence, step, nullptr);
        if (item.Get())
            item->stepTween = tween;
    }
    if (item.Get())
        item->RefreshCaption();
}

void Win999View::PlayRow(const BattleActionList& row)
{
    if (!row.Actions.Get())
        return;
    for (const BattleAction& step : *row.Actions)
        AddStep(step, true);
}

void Win999View::LoadSequenceById()
{
    PanelStrict("LoadSequenceById", [&] {
        const uint16_t id = ParseUInt16(PanelTextOf(sequenceIdInput));
        BattleActionList row{};
        if (ConfigTables::GetTweenRow(id, row) && row.Id != 0)
            PlayRow(row);
    });
}

void Win999View::ExportSteps()
{
    if (m_ExportedItems.Get())
        m_ExportedItems->Clear();
    m_ExportedItems = m_StepList.Get() ? m_StepList->GetRowComponents<EffectStepItem>() : nullptr;
    if (!m_ExportedItems.Get())
        return;
    PanelStrict("ExportSteps", [&] {
        const uint16_t id = ParseUInt16(PanelTextOf(sequenceIdInput));
        std::vector<BattleAction> steps;
        std::vector<const BattleAction*> editors;
        steps.reserve(static_cast<size_t>(m_ExportedItems->get_Count()));
        for (const Ref<EffectStepItem>& item : *m_ExportedItems)
            steps.push_back(item.Get() ? item->GetStep() : BattleAction{});
        for (size_t i = 0; i < steps.size(); ++i)
            editors.push_back((*m_ExportedItems)[static_cast<int32_t>(i)].Get() ? &steps[i] : nullptr);
        const uint16_t scene = HomeSceneManager::Instance()->GetSceneId();
        m_LastExport = BattleActionList::FromEditors(id, scene, editors);
        LogString("Effect steps exported: sequence " + std::to_string(id) + " of scene " + std::to_string(scene) + ", " +
                  std::to_string(steps.size()) + " steps");
    });
}
} // namespace Game
