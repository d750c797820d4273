#pragma once
// Windows 7 and 115, the player's timed effects: window 7 lists them with their name, description,
// icon, time left and a claim button on the claimable ones; window 115 shows the same list in a
// shorter form (the name and the time left of each shown effect).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win7Face.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <vector>

namespace Game
{
#define GAME_WIN7_ROW_PARTS_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, claimButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, background, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, frame, Public)

// The widgets of one row of window 7.
GAME_DECLARE_VALUE_STRUCT(Win7RowParts, GAME_WIN7_ROW_PARTS_FIELDS);

#define GAME_WIN7_ROW_CELL_FIELDS(F) F(Win7RowParts, parts, Public)

// A row of window 7's list: hands its parts to the window to be filled.
class Win7RowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win7RowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN7_ROW_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override { OnRowUpdate(index); }
    void OnRowUpdate(int32_t index);
};

#define GAME_WIN7_VIEW_FIELDS(F)                                                                 \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText, Public)

class Win7View final : public UIWindow, public Win7Face
{
    ZORVO_CLASS(Win7View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN7_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 7;
    static constexpr int32_t kHintText = 68725;
    // Shown in place of the time-is-up text of the countdown.
    static constexpr const char16_t* kEndedText = u"--:--:--";
    // The repeating update's method, window 115's as well.
    static constexpr const char16_t* kTickMethod = u"Tick";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;

    bool IsLive() const override;
    void RefreshList() override;
    void FillRow(int32_t index, Win7RowParts& parts);
    void Claim(int32_t index);
    // Once a second while the window lives and a row has been filled.
    void Tick();
    void OnClose();

    System::DateTime endTime{};
};

#define GAME_WIN7_SUB_ITEM_PARTS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, marker, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, background, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, frame, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, badge, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, extraA, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, extraB, Public)

// The eleven widgets of a row of window 115; the first is the row's marker object.
GAME_DECLARE_VALUE_STRUCT(Win7SubItemParts, GAME_WIN7_SUB_ITEM_PARTS_FIELDS);

#define GAME_WIN7_SUB_ITEM_CELL_FIELDS(F) F(Win7SubItemParts, parts, Public)

// A row of window 115's list: hands its index and widgets to window 115.
class Win7SubItemCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win7SubItemCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN7_SUB_ITEM_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
};

#define GAME_WIN7_SUB_VIEW_FIELDS(F)                                                             \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText, Public)

class Win7SubView final : public UIWindow
{
    ZORVO_CLASS(Win7SubView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN7_SUB_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 115;
    static constexpr int32_t kHintText = 210067;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    // Shown: the list from the controller's slots (nothing else sets its count).
    void OnShow(bool shown) override;
    // The list's count from the controller's entries, its rows filled again.
    void RefreshList();
    // The row's marker shown exactly for an entry; the repeating update started.
    void FillRow(int32_t index, Win7SubItemParts& parts);
    // Each shown row's name and time left.
    void Tick();
    System::Ref<System::String> GetTimeLeftText() const;
    void OnClose();

    System::DateTime endTime{};

private:
    struct ShownRow
    {
        Win7SubItemParts parts;
        int32_t index = 0;
    };
    void ShowRow(const ShownRow& row);
    std::vector<ShownRow> m_Rows;
};
} // namespace Game
