#pragma once
// Window 50, the clear records: up to three records of a stage (a player with a formation of up to
// six roles and a value) or of a team feature (three players with two roles each and a value), as
// the clear-record controller holds them (Game/MainScreen/Mod6Sub6Ctrl.h); touching a record shows
// its six role slots in a detail panel.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"

#include <vector>

namespace Game
{
// A role slot: its level, icon and name.
#define GAME_WIN50_SLOT_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, level, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)
GAME_DECLARE_VALUE_STRUCT(Win50Slot, GAME_WIN50_SLOT_FIELDS);

#define GAME_WIN50_ROW_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::Component>, detailButton, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, emptyMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, campaignGroup, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, teamGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, leaderIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, leaderLevel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, playerName, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, campaignValue, Public)                                 \
    F(System::Ref<System::Array<Win50Slot>>, memberSlots, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, teamValue, Public)
GAME_DECLARE_VALUE_STRUCT(Win50Row, GAME_WIN50_ROW_FIELDS);

#define GAME_WIN50_VIEW_FIELDS(F)                                                                \
    F(System::Ref<System::Array<Win50Row>>, rows, Public)                                        \
    F(int32_t, mode, Public)                                                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, titleLabel, Public)                                    \
    F(System::Ref<System::Array<Win50Slot>>, detailSlots, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, detailPanel, Public)

class Win50View final : public UIWindow
{
    ZORVO_CLASS(Win50View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN50_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 50;

    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    // The mode from the first argument; an empty array is refused (logged) and changes nothing.
    void OnShowWithParams(const WindowArgs& args) override;
    void SetMode(int32_t value);
    void Refresh();
    void FillStageRows();
    void FillTeamRows();
    void ShowDetail(int32_t row);
    void ShowStageDetail(int32_t row);
    void ShowTeamDetail(int32_t row);
    void CloseDetail();
    void OnClose();
};
} // namespace Game
