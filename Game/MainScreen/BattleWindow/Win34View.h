#pragma once
// Window 34, the battle result: a victory panel (the rewards, the result texts, one to three stars,
// the victory effect and sound) or a defeat panel (the defeat effect and sound and two lists of
// tips), and a go-again button that repeats the battle, enters the current activity again or goes
// on to the chapter's next stage (by itself after a 3-2-1 countdown when the player allows it).
// Its data comes from the result controller (Game/MainScreen/Win34Ctrl.h); the three list cells
// read their rows from it.

#include "Game/Foundation/EngineFwd.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Tweening
{
class Sequence;
}

namespace Game
{
class EffectData;

// A tip row of a lost battle: its label, icon and button (the two tip lists differ in their entries).
#define GAME_WIN34_TIP_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)

class Win34TipCellA final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win34TipCellA, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN34_TIP_CELL_FIELDS)

public:
    // The tip at the index; an entry without text (past the list's end) leaves the row as it was.
    void Fill(int32_t index);
    void SetIndex(int32_t index) override { Fill(index); }
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

class Win34TipCellB final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win34TipCellB, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN34_TIP_CELL_FIELDS)

public:
    void Fill(int32_t index);
    void SetIndex(int32_t index) override { Fill(index); }
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

// A reward row of a won battle: the shared item cell.
#define GAME_WIN34_REWARD_CELL_FIELDS(F) F(ItemCell, cell, Public)

class Win34RewardCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win34RewardCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN34_REWARD_CELL_FIELDS)

public:
    static constexpr int32_t kMissingRoleText = 21355;
    // The reward last drawn.
    RewardEntry shown{};

    void Fill(int32_t index);
    void SetIndex(int32_t index) override { Fill(index); }
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    // The cell's record of a reward: the item's, or for ids 15 and 50 the role's whose id the amount
    // holds (one of it, no glow; text 21355 when the role table lacks it).
    static CellReward BuildRewardRecord(uint16_t id, uint32_t amount);
};

#define GAME_WIN34_VIEW_FIELDS(F)                                                                \
    F(ZorvoEngine::Vector3, StarPosition1, Private)                                              \
    F(ZorvoEngine::Vector3, StarPosition2, Private)                                              \
    F(ZorvoEngine::Vector3, StarPosition3, Private)                                              \
    F(ZorvoEngine::Vector3, StarPosition4, Private)                                              \
    F(ZorvoEngine::Vector3, StarPosition5, Private)                                              \
    F(ZorvoEngine::Vector3, ButtonPlaceAlone, Private)                                           \
    F(ZorvoEngine::Vector3, ButtonPlacePaired, Private)                                          \
    F(System::Ref<RecyclingScrollList>, rewardList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, tipsAList, Public)                                       \
    F(System::Ref<RecyclingScrollList>, tipsBList, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, label1, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label2, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label3, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label4, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, againLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, againButton, Public)                                  \
    F(System::Ref<ZorvoEngine::RectTransform>, otherButton, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, victoryPanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, defeatPanel, Public)

class Win34View final : public UIWindow, public BattleResultWindow
{
    ZORVO_CLASS(Win34View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN34_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 34;
    static constexpr int32_t kVictoryEffect = 64;
    static constexpr int32_t kStarEffect = 65;
    static constexpr int32_t kDefeatEffect = 66;
    static constexpr int32_t kVictorySound = 1004;
    static constexpr int32_t kDefeatSound = 1005;

    void Ctor();
    static System::Ref<System::String> GetResourceName();
    System::Ref<System::String> GetWindowName() override { return GetResourceName(); }
    void OnInit() override;
    void OnShow(bool shown) override { OnVisibilityChanged(shown); }
    void OnDestroy() override;

    void OnVisibilityChanged(bool shown);
    void InitLists();
    void ShowResult();
    void ShowVictory();
    void ShowDefeat();
    void StartCountdown();
    void StopCountdown();
    void OnAgainClicked();
    void StopPanelEffect();
    void StopStarEffects();

    // ---- BattleResultWindow ----
    void SetRewardCount(int32_t count) override;
    void ShowTexts() override;
    void StartStars() override;
    void ResetSceneState() override;

    // For tests and the window's own steps.
    const System::Ref<EffectData>& GetPanelEffect() const { return m_PanelEffect; }
    const std::vector<System::Ref<EffectData>>& GetStarEffects() const { return m_StarEffects; }
    const System::Ref<Tweening::Sequence>& GetCountdown() const { return m_Countdown; }
    // The star positions for a count (1-3; none for any other).
    std::vector<ZorvoEngine::Vector3> StarPositions(uint8_t count) const;

private:
    System::Ref<System::IEnumerator> StarRoutine(uint8_t count);
    void CountdownStep(int32_t n);
    void CountdownDone();
    System::Ref<EffectData> m_PanelEffect;
    std::vector<System::Ref<EffectData>> m_StarEffects;
    System::Ref<Tweening::Sequence> m_Countdown;
};
} // namespace Game
