#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Views/Win112View.h"
#include "Game/Module15/Views/SwitchedEffects.h"
#include "ScriptingAPI/UI/EventRecords.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Player/ScriptAnimatorParams.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win112View)
{
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnClosePreview);
    ZORVO_METHOD(OnClosePanels);
    ZORVO_METHOD(OnOpenOverlay);
    ZORVO_METHOD(OnOpenPreview);
    ZORVO_METHOD(OnClaimSpecial);
    b.Interface(ZorvoEngine::UI::IPointerClickReceiver::StaticClass());
}

namespace
{
bool RewardShown(const Ref<GameObject>& go) { return !IsDead(go.Get()) && go->get_activeSelf(); }
Ref<Button> ButtonOf(const ItemCell& cell) { return IsDead(cell.button.Get()) ? nullptr : System::As<Button>(cell.button); }
// The button's one listener: earlier ones go first.
void Wire(const Ref<Button>& button, std::function<void()> action)
{
    if (IsDead(button.Get()))
        return;
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}
void BindCell(ItemCell& cell, const Ref<GameObject>& parent, const std::string& name)
{
    Layout::BindObject(cell.root, parent, name);
    if (IsDead(cell.root.Get()))
        return;
    Layout::BindItemParts(cell);
    Ref<Button> button;
    Layout::Bind(button, cell.root, name);
    cell.button = button;
}
Ref<ZorvoEngine::Sprite> RewardSprite(const char16_t* name)
{
    ISpriteSource* sprites = GetSpriteSource();
    return sprites ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(String::New(name))) : nullptr;
}
Ref<Transform> TransformOf(const Ref<GameObject>& go) { return IsDead(go.Get()) ? nullptr : go->get_transform(); }
// Minutes and seconds as the cards show them.
Ref<String> CardClock(int64_t minutes, int64_t seconds)
{
    return String::New(std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds));
}
} // namespace

Ref<String> Win112View::GetWindowName() { return String::New(u"Wn112TimedReward"); }

void Win112View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    for (int32_t i = 0; i < kCards; ++i)
    {
        Win112CardWidgets& c = cards[static_cast<size_t>(i)];
        Layout::BindObject(c.root, go, Layout::Numbered("Card", i));
        if (IsDead(c.root.Get()))
            continue;
        Layout::BindObject(c.backFace, c.root, "BackFace");
        Layout::BindObject(c.plainFace, c.root, "PlainFace");
        Layout::BindObject(c.luckyFace, c.root, "LuckyFace");
        for (int32_t m = 0; m < 4; ++m)
            Layout::BindObject(c.currentMarks[static_cast<size_t>(m)], c.root, Layout::Numbered("CurrentMark", m));
        Layout::Bind(c.claimButton, c.root, "ClaimButton");
        Layout::Bind(c.durationText, c.root, "DurationText");
        Layout::Bind(c.countdownText, c.root, "CountdownText");
        Layout::Bind(c.textureImage, c.root, "CardTexture");
        Layout::Bind(c.luckyBehaviour, c.root, "LuckyGlow");
        BindCell(c.itemCell, c.root, "RewardCell");
    }
    for (int32_t i = 0; i < kPrizes; ++i)
        BindCell(cells[static_cast<size_t>(i)], go, Layout::Numbered("PrizeCell", i));
    BindCell(cells[kCurrentPrizeCell], go, "CurrentPrizeCell");
    BindCell(cells[kSpecialCell], go, "SpecialCell");
    for (int32_t i = 0; i < kBackgrounds; ++i)
        Layout::Bind(backgroundImages[static_cast<size_t>(i)], go, Layout::Numbered("Background", i));
    for (int32_t i = 0; i < kPrizes; ++i)
    {
        Layout::BindObject(prizeDimMarks[static_cast<size_t>(i)], go, Layout::Numbered("PrizeDim", i));
        Layout::BindObject(prizeSelectMarks[static_cast<size_t>(i)], go, Layout::Numbered("PrizeSelect", i));
    }
    for (int32_t i = 0; i < kLabels; ++i)
        Layout::Bind(labels[static_cast<size_t>(i)], go, Layout::Numbered("Label", i));
    Layout::Bind(periodText, go, "PeriodText");
    Layout::Bind(titleHeadText, go, "TitleHeadText");
    Layout::Bind(titleTailText, go, "TitleTailText");
    Layout::Bind(specialCountText, go, "SpecialCountText");
    Layout::Bind(elapsedText, go, "ElapsedText");
    Layout::BindObject(countDoneMark, go, "CountDoneMark");
    Layout::BindObject(timeDoneMark, go, "TimeDoneMark");
    Layout::BindObject(roleDisplay, go, "RoleDisplay");
    Layout::Bind(roleNameText, go, "RoleNameText");
    Layout::BindObject(plainDisplay, go, "PlainDisplay");
    Layout::BindObject(specialRoot, go, "SpecialRoot");
    Layout::BindObject(claimButton, go, "SpecialClaimButton");
    Layout::Bind(claimEffectParent, go, "ClaimEffectAnchor");
    Layout::Bind(prizeModelAnchor, go, "PrizeModelAnchor");
    if (!IsDead(roleDisplay.Get()))
        Layout::Bind(roleModelAnchor, roleDisplay, "RoleModelAnchor");
    Layout::BindObject(extraPanel, go, "ExtraPanel");
    Layout::BindObject(previewPanel, go, "PreviewPanel");
    Layout::BindObject(rulesPanel, go, "RulesPanel");
}

void Win112View::OnInit()
{
    BindWidgets();
    Win112Calls::Register(this);
    System::WeakRef<Win112View> weak = Ref<Win112View>(this);
    auto call = [weak](void (Win112View::*handler)()) {
        return [weak, handler] {
            if (Ref<Win112View> self = weak.Lock(); !IsDead(self.Get()))
                (self.Get()->*handler)();
        };
    };
    // 1. The claim and preview effects, made once and stopped.
    claimEffect = SwitchedEffects::Placed(kClaimEffect, claimEffectParent);
    previewEffect = SwitchedEffects::Placed(kPreviewEffect, TransformOf(previewPanel));
    // 2. The window's buttons and panels.
    const Ref<GameObject> go = get_gameObject();
    const std::pair<const char*, void (Win112View::*)()> windowButtons[] = {
        {"CloseButton", &Win112View::OnClose}, {"ClosePreviewButton", &Win112View::OnClosePreview}, {"ClosePanelsButton", &Win112View::OnClosePanels}};
    for (const auto& [name, handler] : windowButtons)
    {
        Ref<Button> button;
        Layout::Bind(button, go, name);
        Wire(button, call(handler));
    }
    ViewWidgets::SetActive(extraPanel, false);
    ViewWidgets::SetActive(previewPanel, false);
    Layout::Bind(prizeNameText, go, "PrizeName");
    // 3. The current prize's and the special reward's cells and their sub-buttons.
    for (const auto& [index, handler] : {std::pair{kCurrentPrizeCell, &Win112View::OnOpenOverlay}, std::pair{kSpecialCell, &Win112View::OnOpenPreview}})
    {
        ItemCell& cell = cells[static_cast<size_t>(index)];
        Wire(ButtonOf(cell), call(handler));
        Ref<Button> sub;
        if (!IsDead(cell.root.Get()))
            Layout::Bind(sub, cell.root, "InfoButton");
        Wire(sub, call(handler));
    }
    // 4. The prize marks.
    for (int32_t k = 0; k < kPrizes; ++k)
    {
        ViewWidgets::SetActive(prizeDimMarks[static_cast<size_t>(k)], false);
        ViewWidgets::SetActive(prizeSelectMarks[static_cast<size_t>(k)], true);
    }
    // 5. The special reward's item look and its claim button.
    if (!IsDead(plainDisplay.Get()))
    {
        Layout::Bind(plainFrame, plainDisplay, "PlainFrame");
        Layout::Bind(plainIcon, plainDisplay, "PlainIcon");
        Layout::Bind(plainExtra, plainDisplay, "PlainExtra");
        Layout::Bind(plainNameText, plainDisplay, "PlainName");
        Layout::Bind(plainCountText, plainDisplay, "PlainCount");
        if (!IsDead(plainExtra.Get()))
            plainExtra->get_gameObject()->SetActive(false);
        Ref<Transform> tipArea;
        Layout::Bind(tipArea, plainDisplay, "PlainFrame");
        if (!IsDead(tipArea.Get()))
        {
            Ref<Button> tip = tipArea->get_gameObject()->GetComponent<Button>();
            if (IsDead(tip.Get()))
                tip = tipArea->get_gameObject()->AddComponent<Button>();
            Wire(tip, call(&Win112View::OnSpecialTip));
        }
    }
    if (!IsDead(claimButton.Get()))
    {
        Layout::Bind(claimButtonText, claimButton, "ClaimLabel");
        Wire(claimButton->GetComponent<Button>(), call(&Win112View::OnClaimSpecial));
    }
    // 6. The cards' name colour and effect.
    for (Win112CardWidgets& card : cards)
    {
        if (!IsDead(card.itemCell.nameText.Get()))
            card.itemCell.nameText->set_color(UIPalette::Entry(kCardNameColour));
        card.effect = EffectManager::Instance()->PlayEffect(0, kCardEffect, true,
                                                            IsDead(card.textureImage.Get()) ? nullptr : card.textureImage->get_transform());
    }
}

void Win112View::OnDestroy()
{
    Win112Calls::Unregister(this);
    UIWindow::OnDestroy();
}

void Win112View::OnShow(bool shown)
{
    if (!shown)
        return;
    ctrl = Win112Ctrl::Instance();
    CoroutineMgr::Start(PrizeModelRoutine(Ref<Win112View>(this)));
    if (const Ref<Win112Reward>& special = ctrl->GetSpecial(); special && special->isRoleCard)
        CoroutineMgr::Start(RoleModelRoutine(Ref<Win112View>(this)));
    Refresh();
    for (const Ref<ZorvoEngine::UI::RawImage>& image : backgroundImages)
        if (!IsDead(image.Get()))
            TextureLoader::LoadToImage(String::New(kBackgroundName), image, true, nullptr);
}

void Win112View::Update() { Win112Ctrl::Instance()->Tick(); }

// ---- Refresh ----

void Win112View::Refresh()
{
    if (!ctrl)
        ctrl = Win112Ctrl::Instance();
    // Only the labels the layout has are given their texts: a text for a label it lacks is shown
    // nowhere and need not be in the text table.
    for (int32_t i = 0; i < kLabels; ++i)
        if (!IsDead(labels[static_cast<size_t>(i)].Get()))
            ViewWidgets::SetText(labels[static_cast<size_t>(i)], GameText::GetText(kLabelTextIds[static_cast<size_t>(i)]));
    ItemCell& current = cells[kCurrentPrizeCell];
    if (ctrl->allClaimed && ctrl->GetCurrentPrize())
    {
        ItemCellFiller::FillFromReward(current, ItemCellFiller::RewardOf(ctrl->GetCurrentPrize()->display), false, true);
        if (!IsDead(current.countText.Get()))
            current.countText->get_gameObject()->SetActive(true);
    }
    else
    {
        // No prize yet: the quality-4 frame over the placeholder icon.
        if (!IsDead(current.qualityFrame.Get()))
            current.qualityFrame->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(kPlaceholderQuality)));
        if (!IsDead(current.icon.Get()))
            current.icon->set_sprite(RewardSprite(kPlaceholderSprite));
        if (!IsDead(current.countText.Get()))
            current.countText->get_gameObject()->SetActive(false);
    }
    RefreshSpecial();
    if (!IsDead(prizeModel.Get()))
        GameUtil::SetObjectLayerByKind(prizeModel, ctrl->prizeKind);
    ViewWidgets::SetText(prizeNameText, ctrl->prizeName);
    for (int32_t j = 0; j < kPrizes; ++j)
    {
        const Ref<Win112Reward>& prize = ctrl->GetPrize(j);
        if (!prize)
            continue;
        ItemCell& cell = cells[static_cast<size_t>(j)];
        ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(prize->display), false, true);
        const uint16_t itemId = prize->display.itemId;
        Wire(ButtonOf(cell), [itemId] { GameUtil::ShowItemTip(itemId); });
    }
    for (int32_t k = 0; k < kPrizes; ++k)
    {
        ViewWidgets::SetActive(prizeSelectMarks[static_cast<size_t>(k)], false);
        ViewWidgets::SetActive(prizeDimMarks[static_cast<size_t>(k)], false);
    }
    if (ctrl->allClaimed)
    {
        for (const Ref<GameObject>& mark : prizeDimMarks)
            ViewWidgets::SetActive(mark, true);
        const int32_t lucky = ctrl->luckyCount;
        const int32_t marked = lucky >= 1 && lucky <= kPrizes ? lucky - 1 : lucky == 0 ? kPrizes - 1 : -1;
        if (marked >= 0)
        {
            ViewWidgets::SetActive(prizeSelectMarks[static_cast<size_t>(marked)], true);
            ViewWidgets::SetActive(prizeDimMarks[static_cast<size_t>(marked)], false);
        }
    }
    RefreshCards();
}

void Win112View::RefreshCards()
{
    System::WeakRef<Win112View> weak = Ref<Win112View>(this);
    for (int32_t i = 0; i < kCards; ++i)
    {
        const Ref<Win112Reward>& slot = ctrl->GetCard(i);
        if (!slot)
            continue;
        Win112CardWidgets& card = cards[static_cast<size_t>(i)];
        ItemCellFiller::FillFromReward(card.itemCell, ItemCellFiller::RewardOf(slot->display), false, true);
        if (!IsDead(card.textureImage.Get()))
            TextureLoader::LoadToImage(String::New(kBackgroundName), card.textureImage, true, nullptr);
        const uint16_t itemId = slot->display.itemId;
        Wire(ButtonOf(card.itemCell), [itemId] { GameUtil::ShowItemTip(itemId); });
        const uint8_t index = slot->cardIndex;
        Wire(card.claimButton, [index] { Win112Ctrl::Instance()->ClaimCard(index); });
        ViewWidgets::SetText(card.durationText, slot->durationText);
        ViewWidgets::SetText(card.countdownText, CardClock(slot->remaining / 60, slot->remaining % 60));
        ShowCardState(card, *slot);
        SwitchedEffects::Switch(card.effect, false);
    }
}

void Win112View::ShowCardState(Win112CardWidgets& card, Win112Reward& slot)
{
    switch (slot.state)
    {
    case 0:
        ResetCard(card);
        ViewWidgets::SetActive(card.backFace, true);
        for (const Ref<GameObject>& mark : card.currentMarks)
            ViewWidgets::SetActive(mark, slot.isCurrent);
        break;
    case 1:
        ResetCard(card);
        ViewWidgets::SetActive(card.backFace, true);
        if (!IsDead(card.claimButton.Get()))
            card.claimButton->get_gameObject()->SetActive(true);
        break;
    case 2:
    case 3:
    {
        const bool lucky = slot.state == 2;
        if (slot.shownState == 1)
            FlipCard(lucky, card);
        else
        {
            ResetCard(card);
            ViewWidgets::SetActive(lucky ? card.luckyFace : card.plainFace, true);
            // Drawn from the state (the window opened again, or a reply redrew it after the flip),
            // the lucky face glows as the flip leaves it.
            if (lucky && !IsDead(card.luckyBehaviour.Get()))
                ZorvoEngine::BehaviourAPI::set_enabled(card.luckyBehaviour, true);
            if (lucky)
                SwitchedEffects::Switch(card.effect, true);
        }
        break;
    }
    default: break;
    }
    slot.shownState = slot.state;
}

void Win112View::ResetCard(const Win112CardWidgets& card)
{
    if (!IsDead(card.claimButton.Get()))
        card.claimButton->get_gameObject()->SetActive(false);
    ViewWidgets::SetActive(card.backFace, false);
    ViewWidgets::SetActive(card.plainFace, false);
    ViewWidgets::SetActive(card.luckyFace, false);
    if (!IsDead(card.luckyBehaviour.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(card.luckyBehaviour, false);
    SwitchedEffects::Switch(card.effect, false);
}

void Win112View::FlipCard(bool lucky, const Win112CardWidgets& card)
{
    const Ref<Transform> root = TransformOf(card.root);
    if (IsDead(root.Get()))
        return;
    const Win112CardWidgets copy = card;
    Ref<Tweening::Tweener> half = TweenRotationTo(root, ZorvoEngine::Vector3{0, 90, 0}, kFlipHalfTime, 0);
    Tweening::TweenSetStartCallback(half, Tweening::TweenCallback::New([root] {
        if (!IsDead(root.Get()))
            root->set_localEulerAngles(ZorvoEngine::Vector3{0, 0, 0});
    }));
    Tweening::TweenSetCompleteCallback(half, Tweening::TweenCallback::New([copy, lucky, root] {
        ResetCard(copy);
        if (lucky)
        {
            ViewWidgets::SetActive(copy.luckyFace, true);
            if (!IsDead(copy.luckyBehaviour.Get()))
                ZorvoEngine::BehaviourAPI::set_enabled(copy.luckyBehaviour, true);
            SwitchedEffects::Switch(copy.effect, true);
            SoundMgr::Instance()->PlaySound(kLuckySound, 0, 1.0f);
        }
        else
        {
            ViewWidgets::SetActive(copy.plainFace, true);
            SoundMgr::Instance()->PlaySound(kPlainSound, 0, 1.0f);
        }
        if (IsDead(root.Get()))
            return;
        Ref<Tweening::Tweener> back = TweenRotationTo(root, ZorvoEngine::Vector3{0, 0, 0}, kFlipHalfTime, 0);
        const Ref<EffectData> effect = copy.effect;
        Tweening::TweenSetCompleteCallback(back, Tweening::TweenCallback::New([effect] { SwitchedEffects::Switch(effect, false); }));
    }));
}

void Win112View::UpdateCardCountdown(int32_t index)
{
    if (index < 0 || index >= kCards)
        return;
    const Ref<Win112Reward>& slot = Win112Ctrl::Instance()->GetCard(index);
    if (!slot)
        return;
    const System::TimeSpan span = slot->endTime.Subtract(ConfigTables::GetServerTime());
    // The minutes component only: the refresh writes whole minutes instead.
    ViewWidgets::SetText(cards[static_cast<size_t>(index)].countdownText, CardClock(span.get_Minutes(), span.get_Seconds()));
}

// ---- The special reward ----

void Win112View::RefreshSpecial()
{
    const Ref<Win112Reward>& s = ctrl->GetSpecial();
    const bool open = s && s->open;
    ViewWidgets::SetActive(specialRoot, open);
    ViewWidgets::SetActive(cells[kSpecialCell].root, open);
    if (!open)
        return;
    ItemCell& cell = cells[kSpecialCell];
    ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(s->display), false, true);
    if (!IsDead(cell.countText.Get()))
        cell.countText->get_gameObject()->SetActive(!s->isRoleCard);
    const FeatureRow& p = s->requirement;
    const std::u16string title(GameText::GetText(p.Param(2))->View());
    ViewWidgets::SetText(titleHeadText, String::New(title.substr(0, std::min<size_t>(5, title.size()))));
    ViewWidgets::SetText(titleTailText, String::New(title.size() > 5 ? title.substr(5) : std::u16string()));
    ViewWidgets::SetText(periodText, ctrl->FormatPeriod(GameText::GetText(p.Param(1))));
    const uint16_t target = static_cast<uint16_t>(p.Param(3) & 0xFFFF);
    ViewWidgets::SetText(specialCountText, TextArgs::TextArg(std::min<uint16_t>(s->count, target)));
    UpdateSpecialTime();
    ViewWidgets::SetActive(countDoneMark, s->count >= p.Param(3));
    ViewWidgets::SetActive(timeDoneMark, s->elapsed >= s->required);
    const uint8_t quality = s->GetQuality();
    if (!s->isRoleCard)
    {
        ViewWidgets::SetActive(plainDisplay, true);
        ViewWidgets::SetActive(roleDisplay, false);
        if (!IsDead(plainFrame.Get()))
            plainFrame->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(quality)));
        if (!IsDead(plainIcon.Get()))
            plainIcon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetItemIcon(s->GetItemId())));
        ViewWidgets::SetText(plainNameText, GameText::GetText(s->GetNameTextId()));
        if (!IsDead(plainNameText.Get()))
            plainNameText->set_color(UIPalette::GetQualityColor(static_cast<QualityGrade>(quality)));
        ViewWidgets::SetText(plainCountText, s->countText);
    }
    else
    {
        ViewWidgets::SetActive(plainDisplay, false);
        ViewWidgets::SetActive(roleDisplay, true);
        ViewWidgets::SetText(roleNameText, GameText::GetText(s->GetNameTextId()));
        if (!IsDead(roleNameText.Get()))
            roleNameText->set_color(UIPalette::GetQualityColor(static_cast<QualityGrade>(quality)));
    }
    const int32_t state = ctrl->specialState;
    ViewWidgets::SetActive(claimButton, state == 1 || state == 2);
    if (IsDead(claimButton.Get()) || (state != 1 && state != 2))
    {
        PlayClaimEffect(false);
        return;
    }
    const Ref<ZorvoEngine::UI::Image> image = claimButton->GetComponent<ZorvoEngine::UI::Image>();
    if (!IsDead(image.Get()))
        image->set_sprite(RewardSprite(state == 1 ? kClaimableSprite : kClaimedSprite));
    if (const Ref<Button> button = claimButton->GetComponent<Button>(); !IsDead(button.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(button, state == 1);
    if (state == 1)
    {
        ViewWidgets::SetText(claimButtonText, GameText::GetText(kClaimText));
        PlayClaimEffect(!OverlayShown());
        return;
    }
    ViewWidgets::SetText(claimButtonText, GameText::GetText(kClaimedText));
    if (!IsDead(claimButtonText.Get()))
    {
        claimButtonText->set_color(UIPalette::Entry(kClaimedColour));
        Ref<ZorvoEngine::UI::Shadow> shadow = claimButtonText->get_gameObject()->GetComponent<ZorvoEngine::UI::Shadow>();
        if (IsDead(shadow.Get()))
            shadow = claimButtonText->get_gameObject()->AddComponent<ZorvoEngine::UI::Shadow>();
        shadow->set_effectColor(UIPalette::Entry(kClaimedShadow));
    }
    PlayClaimEffect(false);
}

void Win112View::UpdateSpecialTime()
{
    const Ref<Win112Reward>& s = Win112Ctrl::Instance()->GetSpecial();
    const uint32_t t = s ? s->elapsed : 0;
    elapsedHours = static_cast<int32_t>(t / 3600);
    elapsedMinutes = static_cast<int32_t>(t / 60 % 60);
    elapsedSeconds = static_cast<int32_t>(t % 60);
    ViewWidgets::SetText(elapsedText, String::Format(String::New(u"{0:D2}:{1:D2}:{2:D2}"), elapsedHours, elapsedMinutes, elapsedSeconds));
}

bool Win112View::OverlayShown() const { return RewardShown(rulesPanel) || RewardShown(extraPanel); }

void Win112View::PlayClaimEffect(bool play) { SwitchedEffects::Switch(claimEffect, play); }

// ---- Buttons and panels ----

void Win112View::OnClose() { UIManager::Back(); }

void Win112View::OnClosePreview()
{
    ViewWidgets::SetActive(previewPanel, false);
    SwitchedEffects::Switch(previewEffect, false);
    PlayClaimEffect(Win112Ctrl::Instance()->specialState == 1);
}

void Win112View::OnClosePanels()
{
    OnClosePreview();
    ViewWidgets::SetActive(extraPanel, false);
}

void Win112View::OnOpenOverlay()
{
    ViewWidgets::SetActive(extraPanel, true);
    PlayClaimEffect(false);
}

void Win112View::OnOpenPreview()
{
    ViewWidgets::SetActive(previewPanel, true);
    SwitchedEffects::Switch(previewEffect, true);
    if (roleDisplayRowId != 0)
        SoundMgr::Instance()->PlayRowVoice(ConfigTables::GetEffectDisplayRow(roleDisplayRowId));
    GameObjectPool::SetEntryLayerByKind(kRolePoolEntry, kPreviewLayerKind);
    PlayClaimEffect(false);
}

void Win112View::OnSpecialTip()
{
    if (const Ref<Win112Reward>& s = Win112Ctrl::Instance()->GetSpecial())
        GameUtil::ShowItemTip(s->GetItemId());
}

void Win112View::OnClaimSpecial() { Win112Ctrl::Instance()->ClaimSpecial(); }

void Win112View::OnPointerEvent(const Ref<GameObject>& target)
{
    if (IsDead(target.Get()) || target->get_name()->ToUtf8() != kPointerMarker || IsDead(prizeModel.Get()))
        return;
    Win112Ctrl* c = Win112Ctrl::Instance();
    GameUtil::SetObjectLayerByKind(prizeModel, c->allClaimed ? c->prizeKind : kUnclaimedPrizeKind);
}

void Win112View::OnPointerClicked(const Ref<ZorvoEngine::UI::PointerEventRecord>& event)
{
    if (event)
        OnPointerEvent(event->pointerPressRaycast.gameObject);
}

// ---- Models ----

Ref<System::IEnumerator> Win112View::PrizeModelRoutine(Ref<Win112View> self)
{
    const Ref<EffectDisplayInfo> info =
        EffectDisplayInfo::FromDisplayRow(0, kPrizeModelId, ConfigTables::GetEffectDisplayRow(kPrizeDisplayRow));
    System::WeakRef<Win112View> weak = self;
    const Ref<System::IEnumerator> spawn = GameObjectPool::CreateSpawnRoutine(
        kPrizePoolEntry, self->prizeModelAnchor, info,
        [weak](int32_t, const Ref<GameObject>& holder) {
            if (Ref<Win112View> view = weak.Lock(); !IsDead(view.Get()))
                view->OnPrizeModelLoaded(holder);
        },
        true);
    const Ref<ZorvoEngine::Coroutine> running = CoroutineMgr::Start(spawn).Coroutine();
    if (running)
        co_yield running;
}

Ref<System::IEnumerator> Win112View::RoleModelRoutine(Ref<Win112View> self)
{
    const Ref<Win112Reward> special = Win112Ctrl::Instance()->GetSpecial();
    if (!special)
        co_return;
    const std::array<uint16_t, 3> ids = special->GetModelIds();
    self->roleDisplayRowId = ids[1];
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromDisplayRow(0, ids[0], ConfigTables::GetEffectDisplayRow(ids[1]));
    System::WeakRef<Win112View> weak = self;
    const Ref<System::IEnumerator> spawn = GameObjectPool::CreateSpawnRoutine(
        kRolePoolEntry, self->roleModelAnchor, info,
        [weak](int32_t, const Ref<GameObject>& holder) {
            if (Ref<Win112View> view = weak.Lock(); !IsDead(view.Get()))
                view->OnRoleModelLoaded(holder);
        },
        true);
    const Ref<ZorvoEngine::Coroutine> running = CoroutineMgr::Start(spawn).Coroutine();
    if (running)
        co_yield running;
}

namespace
{
// The model placed in its anchor: the anchor's placeholder picture goes out.
void PlaceModel(const Ref<GameObject>& spawned, ZorvoEngine::Vector3 position, float scale)
{
    const Ref<Transform> t = spawned->get_transform();
    t->set_localScale(ZorvoEngine::Vector3{scale, scale, scale});
    t->set_localPosition(position);
    t->set_localEulerAngles(ZorvoEngine::Vector3{0, 180, 0});
    if (const Ref<Transform> anchor = t->get_parent(); !IsDead(anchor.Get()))
    {
        if (const Ref<ZorvoEngine::UI::Image> placeholder = anchor->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>();
            !IsDead(placeholder.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(placeholder, false);
        // (The pool then fits it inside the area that holds it.)
    }
}
} // namespace

void Win112View::OnPrizeModelLoaded(const Ref<GameObject>& spawned)
{
    if (IsDead(spawned.Get()))
        return;
    PlaceModel(spawned, ZorvoEngine::Vector3{-28, -50, -50}, 140);
    if (const Ref<ActorModel> model = spawned->GetComponent<ActorModel>(); !IsDead(model.Get()))
        prizeModel = model->get_gameObject();
    if (!IsDead(prizeModel.Get()))
        GameUtil::SetObjectLayerByKind(prizeModel, Win112Ctrl::Instance()->prizeKind);
}

void Win112View::OnRoleModelLoaded(const Ref<GameObject>& spawned)
{
    if (!IsDead(spawned.Get()))
        PlaceModel(spawned, ZorvoEngine::Vector3{0, -135, -100}, 90);
}
} // namespace Game
