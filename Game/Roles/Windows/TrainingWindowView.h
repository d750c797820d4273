#pragma once
// Window 25 on its prefab: TrainingWindowModel's stat lines, shown role, currencies, train button,
// renewal modes and countdown, option highlights and the role list of Win25RoleCells. The model
// changes on replies and controller callbacks as well as on clicks: the window puts its state on
// the widgets whenever what they show has changed (checked once a frame), plays the effects the
// model asks for and steps the countdown once a second while it runs.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Roles/Windows/TrainingWindowModel.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>
#include <vector>

namespace Game
{
// A role of the list: level, icon, quality frame, rank badge and the button that shows the role.
#define GAME_WIN25_ROLE_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, selectButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, rankImage, Public)

class Win25RoleCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win25RoleCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN25_ROLE_CELL_FIELDS)

public:
    // Filled by window 25 when it is loaded.
    void SetIndex(int32_t position) override;
};

using TrainingTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using TrainingImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using TrainingObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_TRAINING_WINDOW_VIEW_FIELDS(F)                                                      \
    F(System::Ref<TrainingTextArray>, statTexts, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, roleNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, roleLevelText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, roleRankImage, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, roleIconImage, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, roleFrameImage, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, trainPriceText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, currency1Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, currency3Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<TrainingObjectArray>, modeMarkers, Public)                                     \
    F(System::Ref<TrainingTextArray>, modeTexts, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, trainButton, Public)                                 \
    F(System::Ref<TrainingImageArray>, optionHighlights, Public)                                 \
    F(System::Ref<ZorvoEngine::Behaviour>, panelBlocker, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, optionPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, trainBadge, Public)                                  \
    F(System::Ref<RecyclingScrollList>, roleList, Public)                                        \
    F(System::Ref<TrainingTextArray>, optionNameTexts, Public)                                   \
    F(System::Ref<TrainingTextArray>, bandTexts, Public)                                         \
    F(System::Ref<TrainingTextArray>, statNameTexts, Public)                                     \
    F(System::Ref<TrainingImageArray>, bandBars, Public)                                         \
    F(float, barUnit, Public)                                                                    \
    F(float, countdownElapsed, Private)                                                          \
    F(float, blinkElapsed, Private)

class TrainingWindowView final : public UIWindow
{
    ZORVO_CLASS(TrainingWindowView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_TRAINING_WINDOW_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = TrainingWindowModel::kWindowId;
    static constexpr int32_t kHelpWindow = 78;
    // The train button's sprites while it can and cannot train.
    static constexpr const char* kTrainEnabled = "btn_orange";
    static constexpr const char* kTrainDisabled = "btn_grey";
    // The effects play on the UI layer.
    static constexpr int32_t kUiLayer = 5;
    // The open option panel's bars and range texts take turns: a one-second fade every 3 s.
    static constexpr float kBlinkInterval = 3.0f;
    static constexpr float kBlinkSeconds = 1.0f;
    // The option models' anchors: "ModelAnchor1".."ModelAnchor3", each on its option's card
    // (kModelAnchorCards + n + "Option/ModelAnchor" + n under the window), so that each general
    // stands on its card; option i's model is pool entry i.
    static constexpr const char* kModelAnchorCards = "Wn025Panel/TrainOptions/Tr";
    static constexpr const char* kModelAnchorPrefix = "ModelAnchor";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // The engine's frame: effects asked for, the countdown's second, the widgets when changed.
    void Update();

    void OnTrainClicked();
    void OnRefreshClicked();
    void OnOptionClicked(const System::Ref<ZorvoEngine::GameObject>& anchor);
    void OnClose();
    void OnCloseToMain();
    void OnHelpClicked();
    void FillRoleCell(int32_t position, Win25RoleCell& cell);

    TrainingWindowModel& Model() { return m_Model; }
    // Puts the model's state on the widgets now.
    void Apply();
    // The option panel opens (range texts hidden, bars shown, blinking) or closes (tweens killed).
    void ShowOptionPanel(bool open);
    // Bar j and range text j each fade toward the other end of their alpha.
    void BlinkBars();
    bool OptionPanelOpen() const { return m_PanelState == 1; }

private:
    struct Shown
    {
        std::array<const void*, 15> texts{}; // the model replaces a text when it changes
        std::array<int32_t, 13> values{};
        bool operator==(const Shown&) const = default;
    };
    Shown Snapshot() const;
    void PlayEffects();
    void ApplyList();
    void ApplyOptions();
    // Loads and releases the option models and plays their animations, as the model asked.
    void PlayModels();
    System::Ref<ZorvoEngine::Transform> ModelAnchor(int32_t poolEntry);
    TrainingWindowModel m_Model;
    // The option panel as last applied: -1 not yet, 0 closed, 1 open.
    int32_t m_PanelState = -1;
    std::vector<System::Ref<Tweening::Tweener>> m_BlinkTweens;
    Shown m_Applied;
    int32_t m_AppliedListRefreshes = -1;
};
} // namespace Game
