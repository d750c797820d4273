#pragma once
// Window 11, the battle window: the heads-up display over the battle scene while a formation
// battle runs. It carries the turn counter, a banner for phase messages and the command countdown,
// an information panel with the battle's title and the sides' names, the sliding command panel
// with the acting unit's six-slot action bar, the cards of the player's units, the panel of a
// touched unit, floating battle texts and formation-place markers, and the controls for speed,
// auto battle, skipping and retreating. The battle drives it through its face (BattleWindow.h);
// the window reads the battle's state from the battle scene and flow and calls back into the scene
// for the commands the player gives. Its child objects come with its prefab; its buttons are bound
// there to the public handlers.

#include "Game/Chat/Windows/Win11UnitPanel.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tweening
{
class Sequence;
class Tween;
} // namespace Tweening

namespace Game
{
class BattleUnitCard;
class EffectData;
struct BattleActionRow;
template<class T>
class PrefabPool;

// The banner group: its root, backdrop, hint, text and the command countdown.
#define GAME_BATTLE_BANNER_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, Backdrop, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, Hint, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, Text, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, Countdown, Public)
GAME_DECLARE_VALUE_STRUCT(BattleBanner, GAME_BATTLE_BANNER_FIELDS);

// The information panel: its root, the battle's title and the two sides' names.
#define GAME_BATTLE_INFO_PANEL_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, Title, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, SideAName, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, SideBName, Public)
GAME_DECLARE_VALUE_STRUCT(InfoPanel, GAME_BATTLE_INFO_PANEL_FIELDS);

// The details of a pressed action.
#define GAME_BATTLE_ACTION_DETAIL_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, Icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Tint, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, Name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, KindText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, Description, Public)
GAME_DECLARE_VALUE_STRUCT(ActionDetail, GAME_BATTLE_ACTION_DETAIL_FIELDS);

// One slot of the action bar and its state: 0 not usable, 1 usable, 2 cooling down, 3 locked.
#define GAME_BATTLE_ACTION_SLOT_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, Icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, KindFrame, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, Label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, Button, Public)                                      \
    F(int32_t, State, Public)
GAME_DECLARE_VALUE_STRUCT(ActionSlot, GAME_BATTLE_ACTION_SLOT_FIELDS);

#define GAME_WIN11_VIEW_FIELDS(F)                                                                \
    F(ZorvoEngine::Vector3, CardOrigin, Public)                                                  \
    F(ZorvoEngine::Vector3, CardStep, Public)                                                    \
    F(ZorvoEngine::Vector2, SlotRestSize, Public)                                                \
    F(ZorvoEngine::Vector2, SlotPressedSize, Public)                                             \
    F(int32_t, SelectedUnit, Public)                                                             \
    F(System::Ref<ZorvoEngine::UI::Text>, TurnText, Public)                                      \
    F(System::Ref<ZorvoEngine::Component>, AutoOffControl, Public)                               \
    F(System::Ref<ZorvoEngine::Component>, AutoOnControl, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, SpeedText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, AutoIndicator, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, CommandBar, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, SpareObject, Public)                                 \
    F(BattleBanner, Banner, Public)                                                              \
    F(Win11UnitPanel, UnitPanel, Public)                                                         \
    F(ActionDetail, Detail, Public)                                                              \
    F(InfoPanel, Info, Public)                                                                   \
    F(System::Ref<System::Array<ActionSlot>>, Slots, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, ItemShortcut, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, CardTemplate, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, FloatTextTemplate, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, MarkerTemplate, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, CommandPanel, Public)                                \
    F(System::Ref<ZorvoEngine::Transform>, Highlight, Public)                                    \
    F(int32_t, ChosenSlot, Public)                                                               \
    F(System::Boolean, Busy, Public)

class Win11View final : public UIWindow, public BattleWindow
{
    ZORVO_CLASS(Win11View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN11_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 11;
    static constexpr int32_t kSlotCount = 6;
    static constexpr int32_t kFloatTextPoolSize = 30;
    static constexpr int32_t kCardPoolSize = 6;
    static constexpr int32_t kMarkerPoolSize = 9;
    static constexpr int32_t kCommandPhase = 4;
    static constexpr float kCommandSlideSeconds = 0.2f;
    static constexpr float kFloatTextInterval = 0.15f;
    // The fixed sprites of the action bar: the slot background, the kind frames of kinds 1-4, the
    // frame of any other kind and the toggle in full and in basic mode.
    static constexpr const char16_t* kSlotBackground = u"battle_slot_back";
    static constexpr const char16_t* kKindFrames[5] = {u"battle_slot_kind_1", u"battle_slot_kind_2", u"battle_slot_kind_3",
                                                       u"battle_slot_kind_4", u"battle_slot_kind_0"};
    static constexpr const char16_t* kToggleFull = u"battle_slot_toggle_full";
    static constexpr const char16_t* kToggleBasic = u"battle_slot_toggle_basic";
    static constexpr const char* kCardCopyName = "BattleCardTemplateCopy";
    static constexpr const char* kFloatTextCopyName = "BattleFloatTextTemplateCopy";
    static constexpr const char* kMarkerCopyName = "BattleMarkerTemplateCopy";

    void Ctor();
    ~Win11View() override;
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    void Update();
    void RefreshOnShow();

    // ---- Information panel and command panel (the window itself) ----
    void OnInfoClicked();
    void OnInfoClosed();
    static void KillTween(const System::Ref<Tweening::Tween>& tween);
    System::Ref<System::String> FormatWaveTitle() const;
    // The banner variants.
    void ShowBanner(int32_t textId, const System::Ref<System::String>& text, ZorvoEngine::Vector2 position, int32_t fontSize,
                    bool clearCountdown, bool countdownShown, bool backdropShown);
    void SetBannerHintVisible(bool visible);

    // ---- Controls ----
    void OnSkipClicked();
    void OnRetreatClicked();
    void OnSpeedClicked();
    void OnAutoClicked() override;

    // ---- Action bar ----
    struct PressRecord
    {
        ActionChoice entry{};
        uint8_t slot = 0;
        int32_t state = 0;
    };
    void RefreshActionBar(const BattleUnit& unit, bool fullMode);
    void BindSlotButton(const System::Ref<ZorvoEngine::UI::Button>& button, int32_t index, const PressRecord& record);
    void OnSlotClicked(int32_t index, const PressRecord& record);
    void ShowActionDetail(const ActionChoice& entry);
    // The slot state of an entry for the unit: 0 without an id, 2 cooling down, 0 without the
    // energy the row costs, else the battle's further checks (1: usable).
    static int32_t GetActionState(BattleUnit& unit, const ActionChoice& entry);
    System::Ref<BattleUnitCard> GetUnitCard(int32_t unitId) const;
    void ShowPlannedActions(bool flag);
    void ClearCardActions();
    void RemoveCard(const System::Ref<BattleUnitCard>& card);

    // ---- Unit panel ----
    void PickByTouch();
    void PickByMouse();
    // The first hit that names a unit: the command phase's target, else the unit's panel; none
    // hides the panel. The screen point of the touch or the pointer.
    void PickAt(ZorvoEngine::Vector3 screenPoint);
    // The same along a ray of the scene's camera.
    void PickAlong(const ZorvoEngine::Ray& ray);
    bool ShowUnitPanel(int32_t unitId);
    void RefreshUnitStatus();
    void ColourHpBar();
    void SetUnitNameText(const System::Ref<System::String>& name, float fraction);

    // ---- BattleWindow ----
    void SetTurnText(uint16_t turn) override;
    void HideBadge() override;
    void ShowWaitingBanner() override;
    void ShowWaveBanner() override;
    void ShowCountdownBanner() override;
    void ShowAutoBanner();
    void SetBannerText(const System::Ref<System::String>& text) override;
    void SetSpeed(int32_t level) override;
    void SetAuto(bool on) override;
    void SetAutoDisplay(bool on) override;
    void SlideInCommandPanel() override;
    void BeginUnitCommand(const BattleUnit& unit) override;
    void HideActionDetail() override;
    void ParkHighlight() override;
    void HideCommandBar() override;
    void ShowCommandBar() override;
    bool PressFirstReadyCommand() override;
    bool HasReadyCommand() const override;
    // Each card takes taps only while a tap on it would pick its unit's command.
    void RefreshCardTaps();
    int32_t GetChosenSlot() const override { return ChosenSlot; }
    void AddUnitCard(const BattleUnit& unit) override;
    void SelectCard(int32_t unitId) override;
    void ShowAllCards() override;
    void SetCardHp(int32_t unitId, float fraction) override;
    void SetCardEnergy(int32_t unitId, float fraction) override;
    void PlayCardEnergyBurst(int32_t unitId) override;
    void DisableCard(int32_t unitId) override;
    void ShowCardAction(int32_t unitId, uint16_t actionId, bool flag) override;
    void ShowCardActionRow(int32_t unitId, const BattleActionRow& row, bool flag);
    void ClearCards() override;
    int32_t GetSelectedUnit() const override { return SelectedUnit; }
    void HideUnitPanel() override;
    void AnimateUnitHp(int32_t unitId, const System::Ref<System::String>& name, float fraction) override;
    void RefreshUnitPanelIfShown() override;
    System::Ref<System::IEnumerator> PlayFloatTexts(const System::Ref<BattleUnitView>& view,
                                                    const std::vector<FloatTextEntry>& entries) override;
    void ShowBattleText(const System::Ref<System::String>& text) override;
    void ShowBattleTextById(int32_t textId) override;
    void RemoveFloatText(const System::Ref<BattlePopup>& text) override;
    void ClearFloatTexts() override;
    void AddPlaceMarker(const System::Ref<BattleUnitView>& view) override;
    void RemovePlaceMarker(const System::Ref<BattleSlotMarker>& marker) override;
    void ClearPlaceMarkers() override;
    void TrackOverlays() override;

    // For tests and the window's own steps.
    const std::vector<std::pair<int32_t, System::Ref<BattleUnitCard>>>& Cards() const { return m_Cards; }
    const std::vector<System::Ref<BattlePopup>>& FloatTexts() const { return m_FloatTexts; }
    const std::vector<System::Ref<BattleSlotMarker>>& PlaceMarkers() const { return m_PlaceMarkers; }
    const System::Ref<Tweening::Sequence>& GetCommandTween() const { return m_CommandTween; }
    const System::Ref<Tweening::Sequence>& GetAutoBlinkTween() const { return m_AutoBlinkTween; }
    PrefabPool<BattleUnitCard>* GetCardPool() const { return m_CardPool.get(); }
    PrefabPool<BattlePopup>* GetFloatTextPool() const { return m_FloatTextPool.get(); }
    PrefabPool<BattleSlotMarker>* GetMarkerPool() const { return m_MarkerPool.get(); }
    const System::Ref<EffectData>& GetGlowEffect() const { return m_GlowEffect; }

private:
    System::Ref<System::IEnumerator> FloatTextRoutine(System::Ref<BattleUnitView> view, std::vector<FloatTextEntry> entries);
    void DockChatWindow(bool shown);
    std::vector<std::pair<int32_t, System::Ref<BattleUnitCard>>> m_Cards; // in the order they came
    std::vector<System::Ref<BattlePopup>> m_FloatTexts;
    std::vector<System::Ref<BattleSlotMarker>> m_PlaceMarkers;
    std::unique_ptr<PrefabPool<BattlePopup>> m_FloatTextPool;
    std::unique_ptr<PrefabPool<BattleUnitCard>> m_CardPool;
    std::unique_ptr<PrefabPool<BattleSlotMarker>> m_MarkerPool;
    System::Ref<ZorvoEngine::GameObject> m_CardTemplateCopy;
    System::Ref<ZorvoEngine::GameObject> m_FloatTextTemplateCopy;
    System::Ref<ZorvoEngine::GameObject> m_MarkerTemplateCopy;
    System::Ref<EffectData> m_GlowEffect;
    System::Ref<Tweening::Sequence> m_CommandTween;
    System::Ref<Tweening::Sequence> m_AutoBlinkTween;
};
} // namespace Game
