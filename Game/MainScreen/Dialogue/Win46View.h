#pragma once
// Window 46 plays a dialogue script: its steps one by one (on the advance button, or one every
// 5 seconds in automatic mode), each spoken by the player's character or one of five other
// speakers whose models stand in up to six model slots, or a choice the player makes. Each step
// is presented by one of four styles (which side speaks, which models stay, how deep the anchors
// sit); its line is revealed by the typewriter. A choice goes back to the event script, a skip
// ends the dialogue.

#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Observable.h"
#include "Game/MainScreen/DialogueWindow.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/Behaviour/CoroutineMgr.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Game
{
class EffectDisplayInfo;
class TypewriterText;
class Win46View;

// A speaker of the current or the previous step.
struct DialogueActor
{
    static constexpr uint8_t kNone = 8;
    uint8_t style = 0;
    uint8_t kind = kNone;
    System::Ref<EffectDisplayInfo> info;
    int32_t unitType = 0;
    int32_t slot = -1;
    float x = 0;
    float y = 0;
    void Reset();
    // The speaker's display name (empty without one).
    System::Ref<System::String> Name() const;
};

// Style 3, the narration: no model placed, no names, every slot hidden; the base of the others.
class DialogueStyle
{
public:
    static constexpr float kNear = 500.0f;
    static constexpr float kFar = 1500.0f;

    explicit DialogueStyle(Win46View& window) : m_Window(window) {}
    virtual ~DialogueStyle() = default;
    virtual void SetDefaults(DialogueActor& current);
    virtual void Arrange(const DialogueActor& current);
    virtual void Place(const DialogueActor& current);
    virtual void ShowNames(const DialogueActor& current, const DialogueActor& previous);
    virtual void Turn(const DialogueActor& current);
    virtual void HideOthers(const DialogueActor& current, const DialogueActor& previous);
    virtual void SetLayers(const DialogueActor& current, const DialogueActor& previous);
    virtual System::Ref<ZorvoEngine::GameObject> GetSlotObject(const DialogueActor& current);

protected:
    // The left or right style's placement on its anchor.
    void PlaceOn(const DialogueActor& current, const System::Ref<ZorvoEngine::Transform>& anchor);
    // Hides every slot object but the current and the previous slot's.
    void HideAllBut(const DialogueActor& current, const DialogueActor& previous);
    Win46View& m_Window;
};

// Style 0: the speaker on the left.
class DialogueStyleLeft : public DialogueStyle
{
public:
    using DialogueStyle::DialogueStyle;
    void SetDefaults(DialogueActor& current) override;
    void Arrange(const DialogueActor& current) override;
    void Place(const DialogueActor& current) override;
    void ShowNames(const DialogueActor& current, const DialogueActor& previous) override;
    void Turn(const DialogueActor& current) override;
    void HideOthers(const DialogueActor& current, const DialogueActor& previous) override;

protected:
    virtual bool IsLeft() const { return true; }
};

// Style 1: the mirror of the left style.
class DialogueStyleRight final : public DialogueStyleLeft
{
public:
    using DialogueStyleLeft::DialogueStyleLeft;

protected:
    bool IsLeft() const override { return false; }
};

// Style 2: both speakers stay, both anchors near.
class DialogueStyleBoth final : public DialogueStyle
{
public:
    using DialogueStyle::DialogueStyle;
    void SetDefaults(DialogueActor& current) override;
    void Arrange(const DialogueActor& current) override;
    void Place(const DialogueActor& current) override;
    void ShowNames(const DialogueActor& current, const DialogueActor& previous) override;
    void HideOthers(const DialogueActor& current, const DialogueActor& previous) override;
    void SetLayers(const DialogueActor& current, const DialogueActor& previous) override;
    System::Ref<ZorvoEngine::GameObject> GetSlotObject(const DialogueActor&) override { return nullptr; }
};

#define GAME_WIN46_VIEW_FIELDS(F)                                                                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, slotObjects, Public)     \
    F(System::Ref<ZorvoEngine::Transform>, leftAnchor, Public)                                   \
    F(System::Ref<ZorvoEngine::Transform>, rightAnchor, Public)                                  \
    F(System::Ref<ZorvoEngine::Transform>, leftPanel, Public)                                    \
    F(System::Ref<ZorvoEngine::Transform>, rightPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::Transform>, textPanel, Public)                                    \
    F(System::Ref<ZorvoEngine::Transform>, overlayPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, leftName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, rightName, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, leftNameBox, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, rightNameBox, Public)                                \
    F(System::Ref<TypewriterText>, typewriter, Public)                                           \
    F(System::Ref<ZorvoEngine::GameObject>, typewriterObject, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, continueMarker, Public)                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, choiceLabels, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, choiceButtons, Public)   \
    F(System::Ref<ZorvoEngine::UI::Button>, advanceButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Button>, skipButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, skipLabel, Public)
class Win46View final : public UIWindow, public DialogueWindow, public IEventListener<StateCode>
{
    ZORVO_CLASS(Win46View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN46_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 46;
    static constexpr const char16_t* kWindowName = u"Wn046Dialogue";
    static constexpr int32_t kArgCount = 31;
    static constexpr int32_t kUnset = 2147483647;
    static constexpr int32_t kSlotCount = 6;
    static constexpr float kAutoSeconds = 5.0f;
    static constexpr int32_t kSkipTextWithJump = 160727;
    static constexpr int32_t kSkipText = 160728;
    static const ZorvoEngine::Color kActiveName;
    static const ZorvoEngine::Color kInactiveName;

    // Kind 1 -> slot 0, kinds 3-7 -> slots 1-5, any other kind -> -1.
    static int32_t KindToSlot(int32_t kind);

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool visible) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // Starts a dialogue from an argument array (entries beyond 31 ignored, missing ones unset).
    void StartDialogue(const WindowArgs& args);
    void NextStep(std::function<void()> callback);
    void Skip() override;
    void Reset() override;
    void Close();
    void Choose(int32_t n);
    void OnAdvanceClick();
    void OnSkipClick() { Skip(); }
    // Channel 7: 5 and 6 skip.
    void OnEvent(const StateCode& code) override;
    void OnVisibilityChanged(bool visible);

    // The styles' services.
    void ShowStep(int32_t slot, const System::Ref<ZorvoEngine::GameObject>& model);
    void ApplyStep();
    void OnActorReady(int32_t slot);
    bool BuildActorDisplay(int32_t kind, const System::Ref<EffectDisplayInfo>& info);
    System::Ref<ZorvoEngine::GameObject> SlotObject(int32_t slot) const;
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;

    // State (tests and the styles read it).
    const DialogueScriptRow& Script() const { return m_Script; }
    int32_t StepIndex() const { return m_StepIndex; }
    bool IsBusy() const { return m_Busy; }
    bool IsAutomatic() const { return m_Auto; }
    const std::array<int32_t, kArgCount>& Args() const { return m_Args; }
    const DialogueActor& Current() const { return m_Current; }
    const DialogueActor& Previous() const { return m_Previous; }
    // The speaker kinds of the models still loading, by slot.
    const std::map<int32_t, int32_t>& PendingSlots() const { return m_SlotKinds; }

private:
    bool HasStep(size_t index) const;
    const DialogueStep& StepAt(size_t index) const;
    void PrepareStep();
    void ShowTextStep();
    void ShowChoiceStep();
    void HideChoices();
    void StopRoutines();
    void StopAuto();
    System::Ref<System::IEnumerator> AutoRoutine();
    System::Ref<System::IEnumerator> ActorLoading();
    void StartActorLoading();
    // Busy while the speakers' models load: Skip and the box take no tap then (drawn so).
    void SetBusy(bool busy);

    std::array<int32_t, kArgCount> m_Args{};
    DialogueScriptRow m_Script{};
    int32_t m_StepIndex = 0;
    DialogueActor m_Current;
    DialogueActor m_Previous;
    std::map<int32_t, std::unique_ptr<DialogueStyle>> m_Styles;
    DialogueStyle* m_Style = nullptr;
    bool m_Busy = false;
    bool m_Auto = false;
    float m_AutoTimer = 0;
    std::function<void()> m_Callback;
    std::map<int32_t, int32_t> m_SlotKinds;
    std::vector<CoroutineHandle> m_Routines;
    CoroutineHandle m_AutoRoutine;
    CoroutineHandle m_LoadRoutine;
    System::Ref<EffectDisplayInfo> m_SharedInfo;
    bool m_Listening = false;
};
} // namespace Game
