#pragma once
// Window 777 on its prefab: the sixteen-slot board. Each slot shows its item's icon in the item's
// quality frame, the first seven with the item's name, amount and label, the first three also in
// the top row for items of a kind; opening asks for the board, the draw button starts the
// highlight that walks one slot a frame up to the last, and a button asks for a new board.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module3/Win777Board.h"
#include "Game/UI/Framework/UIWindow.h"

#include <cstdint>

namespace Game
{
#define GAME_WIN777_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::GameObject>, board, Public)                                       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, slotIcons, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, slotFrames, Public)       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, slotMarks, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, topIcons, Public)         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, topFrames, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, slotTexts, Public)         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, slotLabels, Public)

class Win777View final : public UIWindow, public Win777Board
{
    ZORVO_CLASS(Win777View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN777_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 777;
    static constexpr int32_t kTopSlots = 3;
    static constexpr int32_t kTextSlots = 7;
    static constexpr const char16_t* kAmountSeparator = u" x";

    // 0 idle, 1 the highlight runs (from the draw button on).
    static int32_t spinState;

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    // 0 closes the window, 1 draws (the highlight starts), 2 asks for a new board.
    void OnButton(int32_t button);
    // The frame: the highlight's step while it runs.
    void Update();
    void Refresh() override;
    // Shows the mark of the highlight's slot alone and moves the highlight one slot on, up to the
    // last.
    void StepRun();
};

void RegisterBoardWindowScripts();
} // namespace Game
