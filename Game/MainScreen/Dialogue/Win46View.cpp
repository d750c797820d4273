#include "Game/MainScreen/Dialogue/Win46View.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win46View)
{
    ZORVO_FIELDS(GAME_WIN46_VIEW_FIELDS)
    ZORVO_METHOD(OnAdvanceClick);
    ZORVO_METHOD(OnSkipClick);
}

const ZorvoEngine::Color Win46View::kActiveName = ScreenWidgets::Rgb(245, 245, 245);
const ZorvoEngine::Color Win46View::kInactiveName = ScreenWidgets::Rgb(80, 80, 80);

namespace
{
constexpr uint8_t kChoiceKind = 2;
constexpr int32_t kChoiceCount = 4;
constexpr int32_t kSceneSkip1 = 5;
constexpr int32_t kSceneSkip2 = 6;

// The name and its box take the same colour: the box's picture is tinted by it, so the side that
// does not speak dims as a whole.
void SetColour(const Ref<ZorvoEngine::UI::Text>& text, const Ref<GameObject>& box, ZorvoEngine::Color colour)
{
    if (Live(text))
        text->set_color(colour);
    if (!Live(box))
        return;
    if (const Ref<ZorvoEngine::UI::Graphic> graphic = box->GetComponent<ZorvoEngine::UI::Graphic>(); Live(graphic))
        graphic->set_color(colour);
}

void SetSibling(const Ref<Transform>& panel, int32_t index)
{
    if (Live(panel))
        panel->SetSiblingIndex(index);
}

void SetLocalZ(const Ref<Transform>& anchor, float z)
{
    if (!Live(anchor))
        return;
    Vector3 at = anchor->get_localPosition();
    at.z = z;
    anchor->set_localPosition(at);
}
} // namespace

// ---- Speakers --------------------------------------------------------------------------------------

void DialogueActor::Reset()
{
    style = 0;
    kind = kNone;
    if (info)
        info->Reset();
    unitType = 0;
    slot = -1;
    x = y = 0;
}

Ref<System::String> DialogueActor::Name() const { return info && info->Name ? info->Name : System::String::New(u""); }

// ---- Styles ----------------------------------------------------------------------------------------

Ref<GameObject> DialogueStyle::GetSlotObject(const DialogueActor& current) { return m_Window.SlotObject(current.slot); }

void DialogueStyle::SetDefaults(DialogueActor& current)
{
    current.x = 0;
    current.y = 0;
}

void DialogueStyle::Arrange(const DialogueActor&)
{
    SetSibling(m_Window.textPanel, 4);
    SetSibling(m_Window.overlayPanel, 3);
    SetSibling(m_Window.leftPanel, 2);
    SetSibling(m_Window.rightPanel, 1);
    SetLocalZ(m_Window.leftAnchor, kFar);
    SetLocalZ(m_Window.rightAnchor, kFar);
}

void DialogueStyle::Place(const DialogueActor&) { m_Window.ShowStep(0, nullptr); }

void DialogueStyle::ShowNames(const DialogueActor&, const DialogueActor&)
{
    Shown(m_Window.leftNameBox, false);
    Shown(m_Window.rightNameBox, false);
    Write(m_Window.leftName, nullptr);
    Write(m_Window.rightName, nullptr);
}

void DialogueStyle::Turn(const DialogueActor&) {}

void DialogueStyle::HideOthers(const DialogueActor&, const DialogueActor&)
{
    for (int32_t slot = 0; slot < Win46View::kSlotCount; ++slot)
        Shown(m_Window.SlotObject(slot), false);
}

void DialogueStyle::HideAllBut(const DialogueActor& current, const DialogueActor& previous)
{
    for (int32_t slot = 0; slot < Win46View::kSlotCount; ++slot)
        if (slot != current.slot && slot != previous.slot)
            Shown(m_Window.SlotObject(slot), false);
}

void DialogueStyle::SetLayers(const DialogueActor& current, const DialogueActor&)
{
    if (current.slot != -1)
        GameObjectPool::PlayEntryAnimByKind(current.slot, GameUtil::UnitTypeToObjectKind(current.unitType));
}

void DialogueStyle::PlaceOn(const DialogueActor& current, const Ref<Transform>& anchor)
{
    const Ref<GameObject> slotObject = GetSlotObject(current);
    if (!Live(slotObject) || !Live(anchor))
    {
        DialogueStyle::Place(current);
        return;
    }
    const Ref<Transform> t = slotObject->get_transform();
    t->SetParent(anchor, true);
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localEulerAngles(Vector3{0, 0, 0});
    t->set_localScale(Vector3{1, 1, 1});
    MiscUtil::SetLocalX(anchor, current.x);
    MiscUtil::SetLocalY(anchor, current.y);
    if (current.slot == -1)
        DialogueStyle::Place(current);
    else
        m_Window.ShowStep(current.slot, slotObject);
}

void DialogueStyleLeft::SetDefaults(DialogueActor& current)
{
    const float x = IsLeft() ? m_Window.leftX : m_Window.rightX;
    const float y = IsLeft() ? m_Window.leftY : m_Window.rightY;
    if (current.x == 0)
        current.x = x;
    if (current.y == 0)
        current.y = y;
}

void DialogueStyleLeft::Arrange(const DialogueActor&)
{
    SetSibling(m_Window.textPanel, 4);
    SetSibling(IsLeft() ? m_Window.leftPanel : m_Window.rightPanel, 3);
    SetSibling(m_Window.overlayPanel, 2);
    SetSibling(IsLeft() ? m_Window.rightPanel : m_Window.leftPanel, 1);
    SetLocalZ(IsLeft() ? m_Window.leftAnchor : m_Window.rightAnchor, kNear);
    SetLocalZ(IsLeft() ? m_Window.rightAnchor : m_Window.leftAnchor, kFar);
}

void DialogueStyleLeft::Place(const DialogueActor& current) { PlaceOn(current, IsLeft() ? m_Window.leftAnchor : m_Window.rightAnchor); }

void DialogueStyleLeft::ShowNames(const DialogueActor& current, const DialogueActor& previous)
{
    const Ref<ZorvoEngine::UI::Text>& ownName = IsLeft() ? m_Window.leftName : m_Window.rightName;
    const Ref<GameObject>& ownBox = IsLeft() ? m_Window.leftNameBox : m_Window.rightNameBox;
    const Ref<ZorvoEngine::UI::Text>& otherName = IsLeft() ? m_Window.rightName : m_Window.leftName;
    const Ref<GameObject>& otherBox = IsLeft() ? m_Window.rightNameBox : m_Window.leftNameBox;
    const uint8_t otherStyle = IsLeft() ? 1 : 0;
    const bool speaks = current.kind != DialogueActor::kNone;
    Write(ownName, current.Name());
    Shown(ownBox, speaks);
    SetColour(ownName, ownBox, Win46View::kActiveName);
    // The speaker of the step before on the other side stays named, greyed.
    Shown(otherBox, previous.style == otherStyle && previous.slot != -1 && speaks);
    SetColour(otherName, otherBox, Win46View::kInactiveName);
}

void DialogueStyleLeft::Turn(const DialogueActor& current)
{
    if (current.slot < 0)
        return;
    GameObjectPool::SetEntryLocalEuler(current.slot, 0, IsLeft() ? -30.0f : 30.0f, 0);
}

void DialogueStyleLeft::HideOthers(const DialogueActor& current, const DialogueActor& previous)
{
    HideAllBut(current, previous);
    // The same side's earlier speaker gives way to the new one.
    if (previous.style == current.style && previous.slot != current.slot)
        Shown(m_Window.SlotObject(previous.slot), false);
}

void DialogueStyleBoth::SetDefaults(DialogueActor& current)
{
    if (current.x == 0)
        current.x = m_Window.leftX;
    if (current.y == 0)
        current.y = m_Window.leftY;
}

void DialogueStyleBoth::Arrange(const DialogueActor&)
{
    SetSibling(m_Window.textPanel, 4);
    SetSibling(m_Window.leftPanel, 3);
    SetSibling(m_Window.rightPanel, 2);
    SetSibling(m_Window.overlayPanel, 1);
    SetLocalZ(m_Window.leftAnchor, kNear);
    SetLocalZ(m_Window.rightAnchor, kNear);
}

void DialogueStyleBoth::Place(const DialogueActor& current) { DialogueStyle::Place(current); }

void DialogueStyleBoth::ShowNames(const DialogueActor& current, const DialogueActor& previous)
{
    const bool speaks = current.kind != DialogueActor::kNone;
    if (previous.style == 1)
    {
        Shown(m_Window.leftNameBox, false);
        const bool shown = previous.slot != -1 && speaks;
        if (shown)
        {
            Write(m_Window.rightName, previous.Name());
            SetColour(m_Window.rightName, m_Window.rightNameBox, Win46View::kActiveName);
        }
        Shown(m_Window.rightNameBox, shown);
        return;
    }
    if (previous.style == 0 && previous.slot != -1 && speaks)
    {
        Write(m_Window.leftName, previous.Name());
        Shown(m_Window.leftNameBox, true);
        SetColour(m_Window.leftName, m_Window.leftNameBox, Win46View::kActiveName);
        Shown(m_Window.rightNameBox, false);
        return;
    }
    Shown(m_Window.leftNameBox, false);
    Shown(m_Window.rightNameBox, false);
}

void DialogueStyleBoth::HideOthers(const DialogueActor& current, const DialogueActor& previous) { HideAllBut(current, previous); }

void DialogueStyleBoth::SetLayers(const DialogueActor& current, const DialogueActor& previous)
{
    const uint8_t kind = GameUtil::UnitTypeToObjectKind(current.unitType);
    if (current.slot != -1)
        GameObjectPool::PlayEntryAnimByKind(current.slot, kind);
    if (previous.slot != -1)
        GameObjectPool::PlayEntryAnimByKind(previous.slot, kind);
}

// ---- The window ------------------------------------------------------------------------------------

int32_t Win46View::KindToSlot(int32_t kind)
{
    if (kind == 1)
        return 0;
    if (kind >= 3 && kind <= 7)
        return kind - 2;
    return -1;
}

Ref<System::String> Win46View::GetWindowName() { return System::String::New(kWindowName); }

Ref<GameObject> Win46View::SlotObject(int32_t slot) const
{
    if (slot < 0 || slot >= kSlotCount || !slotObjects || slot >= slotObjects->GetLength())
        return nullptr;
    return (*slotObjects)[slot];
}

void Win46View::HideChoices()
{
    for (int32_t i = 0; i < kChoiceCount; ++i)
    {
        if (choiceLabels && i < choiceLabels->GetLength())
            Write((*choiceLabels)[i], nullptr);
        if (choiceButtons && i < choiceButtons->GetLength())
            ShownOf((*choiceButtons)[i], false);
    }
}

void Win46View::OnInit()
{
    HideChoices();
    if (Live(advanceButton))
    {
        System::WeakRef<Win46View> self(Ref<Win46View>(this));
        GameUtil::SetButtonAction(advanceButton, System::Action<>::New([self] {
                                      if (Ref<Win46View> view = self.Lock())
                                          view->OnAdvanceClick();
                                  }));
    }
    if (Live(skipButton))
    {
        System::WeakRef<Win46View> self(Ref<Win46View>(this));
        GameUtil::SetButtonAction(skipButton, System::Action<>::New([self] {
                                      if (Ref<Win46View> view = self.Lock())
                                          view->OnSkipClick();
                                  }));
    }
    if (Live(typewriter))
        typewriter->SetText(nullptr);
    m_Auto = false;
    m_AutoTimer = 0;
    m_StepIndex = 0;
    m_Script = NewRecord<DialogueScriptRow>();
    m_Args.fill(kUnset);
    m_Args[0] = 0;
    SetBusy(false);
    Write(leftName, nullptr);
    Write(rightName, nullptr);
    Shown(leftNameBox, false);
    Shown(rightNameBox, false);
    if (Live(leftAnchor))
    {
        leftX = leftAnchor->get_localPosition().x;
        leftY = leftAnchor->get_localPosition().y;
    }
    if (Live(rightAnchor))
    {
        rightX = rightAnchor->get_localPosition().x;
        rightY = rightAnchor->get_localPosition().y;
    }
    m_Current.info = EffectDisplayInfo::CreateEmpty();
    m_Previous.info = EffectDisplayInfo::CreateEmpty();
    m_Current.Reset();
    m_Previous.Reset();
    m_Styles.clear();
    m_Styles[3] = std::make_unique<DialogueStyle>(*this);
    m_Styles[0] = std::make_unique<DialogueStyleLeft>(*this);
    m_Styles[1] = std::make_unique<DialogueStyleRight>(*this);
    m_Styles[2] = std::make_unique<DialogueStyleBoth>(*this);
    m_SharedInfo = EffectDisplayInfo::CreateEmpty();
    m_SlotKinds.clear();
    m_Routines.clear();
    ShownOf(skipButton, false);
    DialogueWindow::Register(this);
}

void Win46View::OnDestroy()
{
    DialogueWindow::Unregister(this);
    StopHubListening<StateCode>(m_Listening, &EventHub::RemoveStateCodeListener, this);
    StopRoutines();
    m_AutoRoutine.Stop();
    UIWindow::OnDestroy();
}

void Win46View::OnShow(bool visible)
{
    if (visible)
        StartDialogue(nullptr);
    else
        OnVisibilityChanged(false);
}

void Win46View::OnShowWithParams(const WindowArgs& args) { StartDialogue(args); }

void Win46View::OnVisibilityChanged(bool visible)
{
    if (visible || !m_Listening)
        return;
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    m_Listening = false;
}

void Win46View::StartDialogue(const WindowArgs& args)
{
    if (!m_Listening)
    {
        EventHub::Instance()->AddStateCodeListener(this);
        m_Listening = true;
    }
    MainWindowView::RestoreFoldPending = true;
    Reset();
    // Entries beyond the 31 are ignored; entries the caller did not give stay unset.
    m_Args.fill(kUnset);
    m_Args[0] = 0;
    if (args)
        for (int32_t i = 0; i < std::min(args->GetLength(), kArgCount); ++i)
            m_Args[static_cast<size_t>(i)] = (*args)[i];
    const int32_t scriptId = m_Args[7] != kUnset && PlayerData::Instance()->GetGender() == 1 ? m_Args[7] : m_Args[1];
    m_Script = ConfigTables::GetDialogueScript(scriptId);
    ShownOf(skipButton, m_Args[9] == 1);
    ShownOf(advanceButton, m_Args[22] != 0);
    Write(skipLabel, GameText::GetText(m_Args[2] != 255 && m_Args[2] != kUnset ? kSkipTextWithJump : kSkipText));
    if (m_Args[6] == 2)
    {
        m_Auto = true;
        m_AutoTimer = kAutoSeconds;
        m_AutoRoutine = CoroutineMgr::Start(AutoRoutine());
    }
    else
        NextStep(nullptr);
}

Ref<System::IEnumerator> Win46View::AutoRoutine()
{
    System::WeakRef<Win46View> self(Ref<Win46View>(this));
    while (true)
    {
        Ref<Win46View> view = self.Lock();
        if (!view || IsDead(view.Get()) || !view->m_Auto)
            co_return;
        if (view->m_AutoTimer >= kAutoSeconds)
        {
            view->m_AutoTimer = 0;
            view->NextStep([self] {
                if (Ref<Win46View> v = self.Lock())
                    v->StopAuto();
            });
            continue;
        }
        view->m_AutoTimer += GameClock::DeltaTime();
        view = nullptr;
        co_yield nullptr;
    }
}

void Win46View::StopAuto() { m_Auto = false; }

bool Win46View::HasStep(size_t index) const { return m_Script.steps && index < static_cast<size_t>(m_Script.steps->GetLength()); }

const DialogueStep& Win46View::StepAt(size_t index) const { return (*m_Script.steps)[static_cast<int32_t>(index)]; }

void Win46View::NextStep(std::function<void()> callback)
{
    if (m_Busy)
        return;
    if (Live(typewriter) && typewriter->IsTyping())
    {
        typewriter->Finish();
        return;
    }
    m_Callback = std::move(callback);
    const size_t index = static_cast<size_t>(m_StepIndex);
    if (HasStep(index) && StepAt(index).kind != 0)
    {
        if (index == 0)
        {
            SetBusy(true);
            StartActorLoading();
        }
        else
            ApplyStep();
        // The dialogue's last step (the array's end or a kind-0 step next) calls the callback.
        if (m_Callback && (!HasStep(index + 1) || StepAt(index + 1).kind == 0))
            m_Callback();
        return;
    }
    Close();
}

void Win46View::StartActorLoading()
{
    m_LoadRoutine.Stop();
    m_LoadRoutine = CoroutineMgr::Start(ActorLoading());
}

Ref<System::IEnumerator> Win46View::ActorLoading()
{
    System::WeakRef<Win46View> self(Ref<Win46View>(this));
    m_SlotKinds.clear();
    if (m_Script.id == 0 || !m_Script.steps || m_Script.steps->GetLength() == 0)
    {
        Reset();
        co_return;
    }
    for (int32_t i = 0; i < m_Script.steps->GetLength(); ++i)
    {
        const int32_t kind = (*m_Script.steps)[i].kind;
        const int32_t slot = KindToSlot(kind);
        if (slot >= 0 && !m_SlotKinds.contains(slot))
            m_SlotKinds[slot] = kind;
    }
    if (m_SlotKinds.empty())
    {
        OnActorReady(0);
        co_return;
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        Ref<Win46View> view = self.Lock();
        if (!view || IsDead(view.Get()))
            co_return;
        const auto it = view->m_SlotKinds.find(slot);
        if (it == view->m_SlotKinds.end())
            continue;
        if (!view->BuildActorDisplay(it->second, view->m_SharedInfo))
        {
            view->OnActorReady(slot);
            continue;
        }
        const Ref<GameObject> anchor = view->SlotObject(slot);
        CoroutineHandle spawn;
        try
        {
            spawn = CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
                slot, Live(anchor) ? anchor->get_transform() : nullptr, view->m_SharedInfo,
                [self](int32_t index, const Ref<GameObject>&) {
                    if (Ref<Win46View> v = self.Lock())
                        v->OnActorReady(index);
                },
                false));
        }
        catch (const System::ManagedException&)
        {
            // The model's load failed at its start: the slot stays empty (below).
        }
        view->m_Routines.push_back(spawn);
        view = nullptr;
        while (spawn.IsRunning())
            co_yield nullptr;
        // A load that ended without its callback (it failed) leaves the slot empty, not the dialogue stuck.
        view = self.Lock();
        if (view && !IsDead(view.Get()) && view->m_SlotKinds.contains(slot))
            view->OnActorReady(slot);
    }
}

void Win46View::OnActorReady(int32_t slot)
{
    m_SlotKinds.erase(slot);
    if (m_SlotKinds.empty() && m_Script.steps)
        ApplyStep();
}

bool Win46View::BuildActorDisplay(int32_t kind, const Ref<EffectDisplayInfo>& info)
{
    if (!info)
        return false;
    if (kind == 1)
    {
        const Ref<EffectDisplayInfo> own = SceneActorManager::Instance()->GetPlayerActor()->GetDisplayInfo();
        if (own)
            info->CopyFrom(own);
        else
            info->Reset();
        return true;
    }
    if (kind >= 3 && kind <= 7)
    {
        const Ref<System::String> name = GameText::GetText(m_Args[static_cast<size_t>(11 + kind - 3)]);
        const int32_t rowId = m_Args[static_cast<size_t>(16 + kind - 3)];
        try
        {
            const EffectRow row = ConfigTables::GetEffectRow(static_cast<uint16_t>(rowId));
            info->CopyFrom(EffectDisplayInfo::FromRow(0, row));
            info->SourceRowId = row.id;
        }
        catch (const System::ManagedException&)
        {
            // An effect row that the tables cannot show: the speaker keeps its name, without a model.
            info->Reset();
        }
        info->Name = name;
        return true;
    }
    info->Reset();
    return false;
}

void Win46View::PrepareStep()
{
    std::swap(m_Previous, m_Current);
    if (!m_Current.info)
        m_Current.info = EffectDisplayInfo::CreateEmpty();
    m_Current.Reset();
    if (!HasStep(static_cast<size_t>(m_StepIndex)))
        return;
    const DialogueStep& step = StepAt(static_cast<size_t>(m_StepIndex));
    m_Current.style = step.style;
    m_Current.kind = step.kind;
    BuildActorDisplay(step.kind, m_Current.info);
    m_Current.unitType = step.unitType;
    m_Current.slot = KindToSlot(step.kind);
    if (m_Current.info->SourceRowId == 0)
        return;
    const EffectRow row = ConfigTables::GetEffectRow(m_Current.info->SourceRowId);
    if (row.id != 0)
    {
        m_Current.x = static_cast<float>(row.value12) / 1000.0f;
        m_Current.y = static_cast<float>(row.value13) / 1000.0f;
    }
}

void Win46View::ApplyStep()
{
    StopRoutines();
    PrepareStep();
    // A style outside 0-3 presents the step as narration.
    const auto it = m_Styles.find(m_Current.style);
    m_Style = it != m_Styles.end() ? it->second.get() : m_Styles[3].get();
    m_Style->SetDefaults(m_Current);
    m_Style->Arrange(m_Current);
    m_Style->Place(m_Current);
    m_Style->ShowNames(m_Current, m_Previous);
}

void Win46View::ShowStep(int32_t slot, const Ref<GameObject>& model)
{
    if (m_Current.kind != kChoiceKind)
    {
        if (Live(model))
        {
            model->SetActive(true);
            GameObjectPool::ShowAt(slot);
        }
        if (m_Style)
        {
            m_Style->Turn(m_Current);
            m_Style->HideOthers(m_Current, m_Previous);
            m_Style->SetLayers(m_Current, m_Previous);
        }
    }
    if (m_Current.kind == kChoiceKind)
    {
        Shown(continueMarker, false);
        ShowChoiceStep();
    }
    else
    {
        Shown(continueMarker, true);
        ShowTextStep();
    }
    ++m_StepIndex;
    SetBusy(false);
}

void Win46View::ShowTextStep()
{
    for (int32_t i = 0; choiceButtons && i < std::min(kChoiceCount, choiceButtons->GetLength()); ++i)
        ShownOf((*choiceButtons)[i], false);
    std::u16string line;
    const DialogueStep& step = StepAt(static_cast<size_t>(m_StepIndex));
    if (step.textIds)
        for (const int32_t id : *step.textIds)
            if (id != 0)
                if (const Ref<System::String> piece = GameText::GetText(id))
                    line += piece->View();
    if (Live(typewriter))
        typewriter->SetText(System::String::New(line));
    Shown(typewriterObject, true);
}

void Win46View::ShowChoiceStep()
{
    const DialogueStep& step = StepAt(static_cast<size_t>(m_StepIndex));
    const auto textId = [&step](int32_t i) { return step.textIds && i < step.textIds->GetLength() ? (*step.textIds)[i] : 0; };
    for (int32_t i = 0; i < kChoiceCount; ++i)
    {
        const int32_t id = textId(i + 1);
        const Ref<System::String> label = id != 0 ? GameText::GetText(id) : System::String::New(u"");
        if (choiceLabels && i < choiceLabels->GetLength())
            Write((*choiceLabels)[i], label);
        if (!choiceButtons || i >= choiceButtons->GetLength())
            continue;
        const Ref<ZorvoEngine::UI::Button> button = (*choiceButtons)[i];
        ShownOf(button, label && label->get_Length() > 0);
        if (!Live(button))
            continue;
        System::WeakRef<Win46View> self(Ref<Win46View>(this));
        const int32_t n = i + 1;
        GameUtil::SetButtonAction(button, System::Action<>::New([self, n] {
                                      if (Ref<Win46View> view = self.Lock())
                                          view->Choose(n);
                                  }));
    }
    if (Live(typewriter))
        typewriter->SetText(textId(0) != 0 ? GameText::GetText(textId(0)) : nullptr);
    Shown(typewriterObject, true);
}

void Win46View::Choose(int32_t n)
{
    if (n < 1 || n > kChoiceCount)
        return;
    const int32_t jump = m_Args[static_cast<size_t>(1 + n)];
    EventScriptSystem::Instance()->AnswerChoice(n, jump);
    Close();
}

void Win46View::SetBusy(bool busy)
{
    m_Busy = busy;
    Ui::SwitchControl(advanceButton, !busy);
    Ui::SwitchControl(skipButton, !busy);
}

void Win46View::OnAdvanceClick()
{
    if (!m_Busy)
        NextStep(nullptr);
}

void Win46View::Skip()
{
    if (m_Busy)
        return;
    if (m_Callback)
        m_Callback();
    if (m_Args[2] != kUnset)
        EventScriptSystem::Instance()->SetState(2);
    Close();
}

void Win46View::OnEvent(const StateCode& code)
{
    const int32_t value = static_cast<int32_t>(code);
    if (value == kSceneSkip1 || value == kSceneSkip2)
        Skip();
}

void Win46View::Close()
{
    Reset();
    ShownOf(skipButton, false);
    m_Callback = nullptr;
    UIManager::Back();
}

void Win46View::StopRoutines()
{
    for (const CoroutineHandle& routine : m_Routines)
        routine.Stop();
    m_Routines.clear();
}

void Win46View::Reset()
{
    GameObjectPool::ReleaseAll();
    Shown(leftNameBox, false);
    Shown(rightNameBox, false);
    m_Auto = false;
    m_AutoTimer = 0;
    Write(leftName, nullptr);
    Write(rightName, nullptr);
    if (Live(typewriter))
        typewriter->SetText(nullptr);
    HideChoices();
    m_StepIndex = 0;
    m_Script = NewRecord<DialogueScriptRow>();
    m_Args.fill(0);
    SetBusy(false);
    m_AutoRoutine.Stop();
    m_LoadRoutine.Stop();
    StopRoutines();
    m_Current.Reset();
    m_Previous.Reset();
    m_Style = nullptr;
    m_SlotKinds.clear();
    GameText::StopTextVoice();
}
} // namespace Game
