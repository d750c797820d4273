#pragma once
// Window 112, the timed reward: five flip cards (the reward, the minutes, the countdown, the claim
// button, then the lucky or the plain face, turned over in two halves when a shown card is claimed),
// the prize table (six prizes with their marks, the current prize's cell, name and pooled model) and
// the special reward (its title, period, count and time with their marks, the item or the role's
// model with its preview panel, and the claim button in its three looks). Everything comes from
// Win112Ctrl; the window changes it only through the claims and the controller's tick.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Win112Calls.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/UI/EventReceivers.h"

#include <array>

namespace Game
{
class EffectData;
class Win112Ctrl;
class Win112Reward;

// The parts of one flip card.
struct Win112CardWidgets
{
    System::Ref<ZorvoEngine::GameObject> root, backFace, plainFace, luckyFace;
    std::array<System::Ref<ZorvoEngine::GameObject>, 4> currentMarks{};
    System::Ref<ZorvoEngine::UI::Button> claimButton;
    System::Ref<ZorvoEngine::UI::Text> durationText, countdownText;
    // Receives the card texture and holds the card's effect.
    System::Ref<ZorvoEngine::UI::RawImage> textureImage;
    // Enabled while the lucky face shows.
    System::Ref<ZorvoEngine::UI::Image> luckyBehaviour;
    ItemCell itemCell;
    System::Ref<EffectData> effect;
};

class Win112View final : public UIWindow, public Win112Calls, public ZorvoEngine::UI::IPointerClickReceiver
{
    ZORVO_CLASS(Win112View, UIWindow)

public:
    static constexpr int32_t kWindowId = 112;
    static constexpr int32_t kCards = 5, kPrizes = 6, kCells = 8, kBackgrounds = 11, kLabels = 11;
    static constexpr int32_t kCurrentPrizeCell = 6, kSpecialCell = 7;
    static constexpr float kFlipHalfTime = 0.3f;
    static constexpr int32_t kLuckySound = 1019, kPlainSound = 1016;
    static constexpr uint16_t kClaimEffect = 31, kCardEffect = 50, kPreviewEffect = 52;
    static constexpr uint16_t kPrizeDisplayRow = 11003, kPrizeModelId = 50001;
    static constexpr int32_t kPrizePoolEntry = 0, kRolePoolEntry = 3;
    static constexpr int32_t kPrizeNameText = 220009, kClaimText = 20006, kClaimedText = 220036;
    static constexpr int32_t kClaimedColour = 48, kClaimedShadow = 3, kCardNameColour = 6;
    static constexpr int32_t kPlaceholderQuality = 4, kUnclaimedPrizeKind = 6, kPreviewLayerKind = 6;
    static constexpr const char16_t* kBackgroundName = u"TimedReward/background";
    static constexpr const char16_t* kPlaceholderSprite = u"timed_unknown";
    static constexpr const char16_t* kClaimableSprite = u"timed_claim";
    static constexpr const char16_t* kClaimedSprite = u"timed_claimed";
    static constexpr const char* kPointerMarker = "PrizeModelArea";
    static constexpr std::array<int32_t, kLabels> kLabelTextIds = {221901, 221902, 221903, 221904, 221905, 221906,
                                                                   221907, 221908, 221909, 221910, 221911};

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    // Every frame: the controller's tick.
    void Update();

    // The face.
    void Refresh() override;
    void UpdateCardCountdown(int32_t index) override;
    void UpdateSpecialTime() override;

    void RefreshSpecial();
    void RefreshCards();
    void ShowCardState(Win112CardWidgets& card, Win112Reward& slot);
    static void ResetCard(const Win112CardWidgets& card);
    void FlipCard(bool lucky, const Win112CardWidgets& card);

    // Buttons.
    void OnClose();
    void OnClosePreview();
    void OnClosePanels();
    void OnOpenOverlay();
    void OnOpenPreview();
    void OnSpecialTip();
    void OnClaimSpecial();
    // A pointer event on the window naming the prize model's area lays the model out again.
    void OnPointerEvent(const System::Ref<ZorvoEngine::GameObject>& target);
    // The event system's click on the window or a child without a receiver of its own: the object pressed.
    void OnPointerClicked(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& event) override;

    void OnPrizeModelLoaded(const System::Ref<ZorvoEngine::GameObject>& spawned);
    void OnRoleModelLoaded(const System::Ref<ZorvoEngine::GameObject>& spawned);
    static System::Ref<System::IEnumerator> PrizeModelRoutine(System::Ref<Win112View> self);
    static System::Ref<System::IEnumerator> RoleModelRoutine(System::Ref<Win112View> self);

    const Win112CardWidgets& Card(int32_t i) const { return cards[static_cast<size_t>(i)]; }
    ItemCell& Cell(int32_t i) { return cells[static_cast<size_t>(i)]; }

    // The widgets, bound once by their child names.
    std::array<Win112CardWidgets, kCards> cards{};
    std::array<ItemCell, kCells> cells{};
    std::array<System::Ref<ZorvoEngine::UI::RawImage>, kBackgrounds> backgroundImages{};
    std::array<System::Ref<ZorvoEngine::GameObject>, kPrizes> prizeDimMarks{}, prizeSelectMarks{};
    System::Ref<ZorvoEngine::UI::Text> periodText, titleHeadText, titleTailText, specialCountText, elapsedText;
    System::Ref<ZorvoEngine::GameObject> countDoneMark, timeDoneMark, roleDisplay, plainDisplay, specialRoot;
    System::Ref<ZorvoEngine::UI::Text> roleNameText;
    System::Ref<ZorvoEngine::GameObject> claimButton;
    System::Ref<ZorvoEngine::UI::Text> claimButtonText, prizeNameText;
    System::Ref<ZorvoEngine::UI::Image> plainFrame, plainIcon, plainExtra;
    System::Ref<ZorvoEngine::UI::Text> plainNameText, plainCountText;
    std::array<System::Ref<ZorvoEngine::UI::Text>, kLabels> labels{};
    System::Ref<ZorvoEngine::Transform> claimEffectParent, prizeModelAnchor, roleModelAnchor;
    System::Ref<ZorvoEngine::GameObject> extraPanel, previewPanel, rulesPanel;
    System::Ref<EffectData> claimEffect, previewEffect;
    System::Ref<ZorvoEngine::GameObject> prizeModel;
    int32_t elapsedHours = 0, elapsedMinutes = 0, elapsedSeconds = 0;

private:
    void BindWidgets();
    bool OverlayShown() const;
    void PlayClaimEffect(bool play);

    Win112Ctrl* ctrl = nullptr;
    uint16_t roleDisplayRowId = 0;
};
} // namespace Game
