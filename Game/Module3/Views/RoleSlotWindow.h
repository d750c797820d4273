#pragma once
// Window 12 on its prefab: the role slot window. Its first mode lists the role slots of one
// category (Win12Ctrl): the selected slot's role with its model, description, countdown and
// progress bar, the five material positions a player hands items in at by a tap (one item) or by
// holding (as many as the bar takes while held), and the pay button that buys the rest. Its
// second mode shows the row of ten role entries (Mod3Sub50Ctrl) with the selected entry's role,
// its two price lines and buttons and the player's two currencies. Every paid action ends in one
// purchase flow: a confirmation, the price asked again, the currency compared, the use.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module3/Win12ViewFace.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>
#include <functional>

namespace Game
{
class LongPressButton;

// The window's shared state: the material held or last tapped, whether one is held, the table row
// of the selected slot, and the colours of an empty material's icon and of the countdowns.
struct Win12ViewState
{
    static inline uint8_t selectedMaterial = 0;
    static inline uint8_t holding = 0;
    static inline Win12Row selectedRow{};
    static const ZorvoEngine::Color kGrey;
    static const ZorvoEngine::Color kLightYellow;
    static const ZorvoEngine::Color kRed;
};

#define GAME_WIN12_SLOT_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, cellButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, background, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, selectionMark, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, roleIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeFrame, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)

// A slot of the slot list: the role's portrait on its grade, the time left, the selection mark.
class Win12SlotCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win12SlotCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN12_SLOT_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override { OnItemUpdate(index); }
    void OnItemUpdate(int32_t index);
    // The slot this cell shows (its deadline drives the cell's countdown).
    Win12SlotRecord shownSlot{};
};

#define GAME_WIN12_ENTRY_CELL_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, cellButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, roleIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeFrame, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, selectionMark, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, currentMark, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, upcomingMark, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, extraMark, Public)

// An entry of the entry row: upcoming, current (the paid step) or done with its role.
class Win12EntryCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win12EntryCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN12_ENTRY_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override { OnItemUpdate(index); }
    void OnItemUpdate(int32_t index);
};

#define GAME_WIN12_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, entryInfoGroup, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, slotInfoGroup, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, frameGroupA, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, frameGroupB, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, roleGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, detailGroupA, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, detailGroupB, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, entryExtraGroup, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, slotExtraGroup, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, introPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, frameGroupC, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, captionText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, entryText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, typeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, progressFill, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, spareGroup, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, payButton, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, payButtonText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, materialGroupObject, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Text>, categoryText, Public)                                  \
    F(System::Ref<ZorvoEngine::Transform>, modelHolder, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, slotPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::RawImage>, entryPanel, Public)                                \
    F(System::Ref<ZorvoEngine::UI::RawImage>, introImageA, Public)                               \
    F(System::Ref<ZorvoEngine::UI::RawImage>, introImageB, Public)                               \
    F(System::Ref<System::Array<System::Ref<LongPressButton>>>, materialButtons, Public)         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, materialIcons, Public)    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, materialCountTexts, Public) \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, materialNameTexts, Public) \
    F(System::Ref<RecyclingScrollList>, slotList, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, introTextA, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, introTextB, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, roleButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, lockButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, currency1Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, currency3Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, currency1Icon, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, currency3Icon, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, currencyGroupA, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, currencyGroupB, Public)                              \
    F(System::Ref<RecyclingScrollList>, entryList, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, priceTextA, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, priceTextB, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, priceIconB, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, priceIconA, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, recruitButtonA, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Button>, recruitButtonB, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Button>, takeButton, Public)

class Win12View final : public UIWindow, public Win12ViewFace
{
    ZORVO_CLASS(Win12View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN12_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 12;
    static constexpr int32_t kMaterials = 5;
    static constexpr int32_t kEntryParam = 9999;
    static constexpr uint16_t kEmptyEffect = 1049;
    // The first entry of the slots' pay actions (38 + slot index), of the entries' two paid
    // actions (85 and 122 + entry index) and the entry row's paid step.
    static constexpr uint8_t kSlotPayEntry = 38;
    static constexpr uint8_t kRecruitEntryA = 85;
    static constexpr uint8_t kRecruitEntryB = 122;
    static constexpr uint8_t kEntryStepEntry = 12;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void Update();

    // ---- Frame ----
    void Init();
    void SetLayout(bool intro);
    void SetCurrencyPanel(bool shown);
    void ApplyParams(const WindowArgs& args);

    // ---- Slot mode ----
    void RefreshSlots();
    void SelectSlot(int32_t position, const Win12SlotRecord& slot);
    void FillSlotCell(int32_t index, Win12SlotCell& cell);
    void ShowCountdown(System::DateTime deadline, const System::Ref<ZorvoEngine::UI::Text>& text);
    void SetProgress(uint16_t required, uint16_t current);
    void TickCountdowns();
    void TapMaterial(int32_t index);
    void PressMaterial(int32_t index);
    void ReleaseMaterial();
    // One frame of a hold: the count grows by one item, up to the owned count and to what the bar
    // still takes.
    void StepHold();
    void ScrollToFirst();
    void ScrollToItem(int32_t index);
    void FillMaterials(const Win12Row& row);

    // ---- Entry mode ----
    void ShowCurrencies() override;
    void RefreshEntries() override;
    void SelectEntry(int32_t index, const Mod3Sub50Entry& entry);
    void FillEntryCell(int32_t index, Win12EntryCell& cell);
    void ShowRecruitA(int32_t index);
    void ShowRecruitB(int32_t index);

    // ---- Models, pay button and purchases ----
    void SpawnRoleModel(uint16_t roleId);
    void SpawnEffect(uint16_t effectId);
    void SetupPayButton(const Win12SlotRecord& slot);
    static uint8_t FindSlotEntry(const Win12SlotRecord& slot);
    void ConfirmPaySlot(uint8_t entry);
    void ConfirmRecruitA(uint8_t entry);
    void ConfirmRecruitB(uint8_t entry);
    void ConfirmEntry12(uint8_t entry);

    // ---- Navigation and refreshes ----
    // The close button: the window goes the way it came, back to the window it was opened over
    // (the hiding that brings then leaves the history as the way back left it).
    void OnClose();
    static void OpenWindow71();
    static void OpenWindow18();
    static void OpenWindow78();
    static void RefreshSlotModeNow();
    void RefreshEntryMode();

    // ---- What the controllers ask ----
    bool IsActive() override;
    int32_t GetMode() override { return mode; }
    bool IsListActive() override;
    void Activate() override;
    void SetMode(int32_t value) override { mode = static_cast<uint8_t>(value); }
    void SetTitle(int32_t textId) override;
    void ShowSlotPanels() override;
    void RefreshSlotMode() override { RefreshSlots(); }
    void SetListLength(int32_t count) override;
    void RefreshListItems() override;
    void FillProgressBar(uint16_t required) override { SetProgress(required, required); }
    void PrepareEntryMode() override;

    // The window's state (read by the tests).
    bool progressFull = false;
    uint16_t remainingCount = 0;
    uint16_t heldCount = 0;
    Win12SlotRecord currentSlot{};
    uint8_t mode = 0;
    uint16_t dialogRoleId = 0;
    bool payPending = false;
    Mod3Sub50Entry currentEntry{};

private:
    void SetMaterialControlsEnabled(bool enabled, int32_t except);
    void ShowPicture(const System::Ref<ZorvoEngine::UI::RawImage>& panel, const char* texture);
    void BindRecruitButton(uint8_t entry, int32_t index, bool currency3);
    void ShowRolePlacesFull();
    void ShowBagFull();
    uint16_t UsableMaterialCount(int32_t index);
    void ShowShortCurrency();
    // The purchases paid in the first currency: the price asked again, the currency checked, then the use.
    void BuyInCurrency1(uint8_t entry, std::function<void(bool)> onUsed);
    // The purchase flow's answer: for the entry only, after a successful query.
    bool PriceAnswered(uint8_t entry, bool ok, const System::Ref<System::Array<uint8_t>>& ids) const;
    uint16_t MaterialValue(int32_t position) const;

    bool m_Hiding = false;
    bool m_Ticking = false;
    // The close button is taking the window back the way it came.
    bool m_LeavingByClose = false;
};

// Window 12's classes, registered as the player registers its script classes.
void RegisterRoleSlotWindowScripts();
} // namespace Game
