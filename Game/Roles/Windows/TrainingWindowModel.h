#pragma once
// Window 25, stat training, headless: the shown role's stat lines and train button, the role list
// of the role-list filter, the day's trainings, the train button's flows (a training through
// module-3 entry 28, bought trainings through entry 4) and their completions, the text of the last
// stat changes and closing. The view's widgets read the fields below; effects it plays are listed in
// `effects` and their completions come back through the matching operations.

#include "Game/Data/Rows/RoleRows.h"

#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct TrainingRoleCell
{
    bool frameShown = false;
    uint8_t roleIndex = 255;
    uint16_t roleId = 0;
    uint16_t level = 0;
    uint8_t rank = 0;
    uint8_t qualityGrade = 0; // grade + 1
    bool interactable = false;
    bool hasClick = false; // clicking shows this role
};

class TrainingWindowModel
{
public:
    static constexpr int32_t kWindowId = 25;
    static constexpr uint8_t kTrainEntry = 28;
    static constexpr uint8_t kPaidRenewalEntry = 29;
    static constexpr uint8_t kExtraTrainingEntry = 4;
    static constexpr uint8_t kFreeStateId = 3;
    static constexpr uint8_t kTrainCounterId = 29;
    static constexpr uint8_t kExtraCounterId = 23;
    static constexpr int32_t kFeatureId = 21033;
    static constexpr int32_t kTextStatLine = 21034; // + stat 0-4
    static constexpr int32_t kTextPickOption = 21039;
    static constexpr int32_t kTextTrainsLeft = 21040;
    static constexpr int32_t kTextTrainResult = 21041;
    static constexpr int32_t kTextNoneLeft = 21046;
    static constexpr int32_t kTextBuyTrainings = 21047;
    static constexpr int32_t kTextPurchased = 21541;
    static constexpr int32_t kTextLevel = 20008;
    static constexpr int32_t kEffectTrained = 28;
    static constexpr int32_t kEffectOnIcon = 7;
    static constexpr char kRiseMarker = '+';
    static constexpr char kSeparator = ',';

    struct EffectRequest
    {
        int32_t id;
        int32_t kind;
        bool onRoleIcon; // else under the window's transform
    };

    // Window fields.
    int32_t renewMode = 0;
    uint8_t selectedSlot = 0;
    std::array<uint16_t, 3> optionIds{1, 2, 3};
    std::array<uint16_t, 3> shownOptionIds{};
    uint8_t trainsUsed = 0;
    int32_t extraPrice = 0;
    int32_t trainPrice = 0;
    uint8_t freeRenewals = 0;
    bool firstShow = true;
    uint8_t shownRole = 0;
    bool optionsChanged = true;
    bool trainsLeft = false;
    System::Ref<System::String> statChangeText;
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;

    // What the widgets show.
    std::array<System::Ref<System::String>, 5> statTexts;
    System::Ref<System::String> roleNameText;
    System::Ref<System::String> roleLevelText;
    uint16_t roleIconId = 0;
    uint8_t roleRank = 0;
    uint8_t roleQualityGrade = 0;
    System::Ref<System::String> currency1Text;
    System::Ref<System::String> currency3Text;
    System::Ref<System::String> trainPriceText;
    System::Ref<System::String> trainButtonText;
    bool trainButtonInteractable = true;
    bool trainButtonDisabledSprite = false;
    bool trainBadgeShown = false;
    std::array<bool, 3> modeMarkers{};
    std::array<bool, 3> optionHighlights{};
    bool optionPanelShown = false;
    bool listPoolBuilt = false;
    int32_t listCount = 0;
    int32_t listScrollPosition = -1;
    int32_t listRefreshes = 0;
    std::vector<EffectRequest> effects;

    // Window hooks: opened with parameters the filter's selected role is shown; shown again, the
    // first role of the list.
    void OnShowParams() { Refresh(true); }
    void OnShow(bool shown)
    {
        if (shown)
            Refresh(false);
    }
    void Refresh(bool useSelectedRole);
    void ShowRole();
    void RefreshModeView();
    void SetShownRole(uint8_t roleIndex);
    TrainingRoleCell FillRoleCell(int32_t position);

    // Counter 29 arrived (used count in byte 1, total in byte 2).
    void OnTrainCountReceived(const std::map<uint8_t, uint32_t>& counters);
    // Asks module 3 for a price entry; 28 fills the price text, 4 goes on with bought trainings.
    void QueryPrice(uint8_t entryId);
    void OnPriceReceived(bool confirmed, uint8_t entryId);
    // Counter 23 arrived for a bought training.
    void OnExtraCountReceived(const std::map<uint8_t, uint32_t>& counters);
    void BuyExtraTrainings();

    void OnTrainClicked();
    void OnTrainDone(bool confirmed);
    void OnTrainEffectDone();
    void OnPurchaseDone(bool confirmed);

    // The (4,31) reply: the three offered option ids.
    void OnOptionsReceived(const std::array<uint16_t, 3>& ids);
    // The (4,30) reply.
    void OnRefreshReply() { QueryFreeState(); }
    // Asks the module-4 state of the free renewals.
    void QueryFreeState();

    // The (4,3) stat change, before the new values are stored: gains and losses in their colours,
    // stat 2, 4, 3, 5 and 1 in that order.
    void BuildStatChangeText(const PrimaryAttrs& oldValues, const PrimaryAttrs& newValues);
    static System::Ref<System::String> FormatStatPair(int32_t statLine, uint16_t current, uint16_t cap);

    void OnClose(bool toMain);

private:
    void RequestOptions();
    void RefreshCurrencies();
};
} // namespace Game
