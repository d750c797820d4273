#pragma once
// Window 25, stat training, headless: the shown role's stat lines and train button, the role list
// of the role-list filter, the day's trainings, the train button's flows (a training through
// module-3 entry 28, bought trainings through entry 4) and their completions, the text of the last
// stat changes and closing. The view's widgets read the fields below; effects it plays are listed in
// `effects` and their completions come back through the matching operations.

#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module4/Mod4Sub106Entries.h"

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <functional>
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
    static constexpr int32_t kTextFreeRenewals = 21259;
    static constexpr int32_t kTextRenewTitle = 21512;
    static constexpr int32_t kTextRenew = 21511;
    static constexpr int32_t kTextConfirm = 20001;
    static constexpr uint16_t kRenewalItem = 6556;
    static constexpr int32_t kFullRenewalsSeconds = 7197;
    static constexpr int32_t kOneRenewalSeconds = 3597;
    static constexpr const char* kOptionAnchorNames[3] = {"Tr1Option", "Tr2Option", "Tr3Option"};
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
    uint64_t freeStateValue = 0;
    double freeStateDate = 0.0;
    bool freeTickDone = false;
    System::DateTime lastFreeRenewal{};
    System::TimeSpan sinceFreeRenewal{};
    System::DateTime countdown{};
    bool countdownRunning = false; // the one-second step repeats
    // One stat band of the selected option: the stat, the band (1-6: falls 1-3, rises 4-6) and
    // its range text; a band outside 1-6 is not shown.
    struct OptionBand
    {
        bool shown = false;
        uint8_t stat = 0;
        uint8_t band = 0;
        System::Ref<System::String> text;
        // The name of the value the band moves.
        System::Ref<System::String> statName;
    };
    // Each option's role name and its quality grade (the row's grade + 1).
    std::array<System::Ref<System::String>, 3> optionNameTexts;
    std::array<uint8_t, 3> optionNameGrades{};
    std::array<OptionBand, 3> bands;
    // Counts the option side's recomputations: the view redraws it when this moves.
    int32_t optionRevision = 0;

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
    struct AnimationRequest
    {
        int32_t poolEntry;
        int32_t kind;
    };
    std::vector<AnimationRequest> animations; // played on the option models' pool entries
    uint8_t previousSlot = 0;
    struct ModelRequest
    {
        int32_t poolEntry;
        uint16_t roleId; // 0: the entry is released
    };
    std::vector<ModelRequest> models;
    System::Ref<System::String> countdownText;
    bool countdownFull = false; // the fixed full text is shown
    std::array<System::Ref<System::String>, 3> modeTexts;

    TrainingWindowModel() = default;
    TrainingWindowModel(const TrainingWindowModel&) = delete;
    TrainingWindowModel& operator=(const TrainingWindowModel&) = delete;
    ~TrainingWindowModel();
    // The replies (4,31), (4,30) and the stat change of (4,3) reach this window while window 25
    // is loaded (until it is destroyed).
    void ConnectReplies();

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
    void OnTrainCountReceived(const PairEntries& counters);
    // Asks module 3 for a price entry; 28 fills the price text, 4 goes on with bought trainings.
    void QueryPrice(uint8_t entryId);
    void OnPriceReceived(bool confirmed, uint8_t entryId);
    // Counter 23 arrived for a bought training.
    void OnExtraCountReceived(const PairEntries& counters);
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
    // Entry 3 of that state: the value and the server date of the last free renewal.
    void OnFreeStateReceived(uint64_t value, double serverDate);
    void ApplyFreeState(uint64_t value, double serverDate, System::DateTime serverNow);
    // The countdown's one-second step.
    void TickCountdown();

    // Renew button: free and item renewals send (4,30), paid ones use entry 29; with a good option
    // (grade 2 or more) on offer it asks first.
    void OnRefreshClicked();
    void OnRenewPriceReceived(bool confirmed);
    void Renew(bool paid);
    bool HasGoodOption() const;
    // The slot of an option anchor named with its digit at position 2 (1-3).
    void OnOptionClicked(const System::Ref<System::String>& anchorName);
    // The option side after a change: the panel without a selection, and the models of changed
    // options (loaded into pool entries 0-2, released for empty slots).
    void ShowOptions();
    void UpdateOptionModels();
    // The role id of an option: its training option row's role (0 for an option without a row).
    static uint16_t OptionRoleId(uint16_t optionId);
    // A band's bar width in bar units, by band 1-6.
    static constexpr std::array<uint8_t, 6> kBandWidths = {3, 2, 1, 1, 2, 3};
    static constexpr const char16_t* kFallFormat = u"-{0}~{1}";
    static constexpr const char16_t* kRiseFormat = u"+{0}~{1}";
    // The value range of a band (1-6): 8-10, 4-6 or 1-3; falls are bands 1-3.
    static std::pair<int32_t, int32_t> BandRange(uint8_t band);
    static bool IsFallBand(uint8_t band) { return band >= 1 && band <= 3; }

    // The (4,3) stat change, before the new values are stored: gains and losses in their colours,
    // stat 2, 4, 3, 5 and 1 in that order.
    void BuildStatChangeText(const PrimaryAttrs& oldValues, const PrimaryAttrs& newValues);
    static System::Ref<System::String> FormatStatPair(int32_t statLine, uint16_t current, uint16_t cap);

    void OnClose(bool toMain);

private:
    bool m_Connected = false;
    void RequestOptions();
    void RefreshCurrencies();
};
} // namespace Game
