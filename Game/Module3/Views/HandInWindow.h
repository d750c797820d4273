#pragma once
// Window 59 on its prefab: the scene hand-in window. Its scene tab lists the hand-ins of the home
// scene the player is in under the list's header, with the group counter against its limit and
// the group action; its common tab lists the common hand-ins under theirs. A row shows the first
// reward of its group, the cost item's name and owned count, the description and a done mark, and
// one button: the tier lock below the row's tier, else the hand-in once enough is owned, or the way
// to where the cost item comes from.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module3/Win59View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>

namespace Game
{
#define GAME_HAND_IN_CELL_FIELDS(F)                                                              \
    F(ItemCell, rewardCell, Public)                                                              \
    F(System::Ref<ZorvoEngine::UI::Text>, costNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, detailPart, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, ownedText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, buttonLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, actionButton, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, doneMark, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)

// A row of the active hand-in list.
class HandInCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(HandInCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_HAND_IN_CELL_FIELDS)

public:
    static constexpr int32_t kOwnedText = 20139;
    static constexpr int32_t kTierLockText = 21686;
    static constexpr int32_t kGoText = 20004;
    static constexpr int32_t kHandInText = 21414;
    static constexpr const char* kTierLockSprite = "btn_grey";
    static constexpr const char* kActionSprite = "btn_orange";

    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
    bool IsDone() const { return m_Done; }
    const HandInRow& Row() const { return m_Row; }

private:
    bool m_Done = false;
    HandInRow m_Row{};
};

#define GAME_HAND_IN_WINDOW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, sceneHeader, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, commonHeaderHolder, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Text>, commonHeader, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, counterHolder, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, counter, Public)                                       \
    F(System::Ref<RecyclingScrollList>, list, Public)

class Mod3Sub60View final : public UIWindow, public Win59View, public IEventListener<WindowEvent>
{
    ZORVO_CLASS(Mod3Sub60View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_HAND_IN_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 59;
    static constexpr int32_t kCounterText = 21687;
    static constexpr int32_t kGroupLimitText = 21684;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // A hub notification to window 59 loads the lists again.
    void OnEvent(const WindowEvent& e) override;

    void OnClose();
    // The tab control's value: 0 the scene tab, 1 the common tab.
    void OnTab(int32_t value);
    void OnGroupActionButton();
    void Refresh() override;
    void Reload(uint16_t sceneKey);
    void OnLoaded(bool ok);
    void RefreshList();

private:
    static uint16_t SceneKey();
    bool m_Listening = false;
};

void RegisterHandInWindowScripts();
} // namespace Game
