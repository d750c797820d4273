// The battle result window (window 34) and the cells of its three lists.
#include "Game/MainScreen/BattleWindow/Win34View.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/GameUi.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <utility>
#include <vector>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win34TipCellA)
{
    ZORVO_FIELDS(GAME_WIN34_TIP_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win34TipCellB)
{
    ZORVO_FIELDS(GAME_WIN34_TIP_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win34RewardCell)
{
    ZORVO_FIELDS(GAME_WIN34_REWARD_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win34View)
{
    ZORVO_FIELDS(GAME_WIN34_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnAgainClicked);
    ZORVO_METHOD(ResetSceneState);
}

namespace
{
constexpr int32_t kAgainText = 20748;
constexpr int32_t kContinueText = 161651;
constexpr int32_t kResultCountdownText = 161652;
constexpr int32_t kNoAttemptsText = 28127;
// Said in place of the sums when a won battle gives nothing at all.
constexpr int32_t kNoRewardText = 20749;
// The merit the second sum counts, named by its item.
constexpr uint16_t kMeritItem = 7;
constexpr int32_t kChapterBattle = 13;
constexpr int32_t kRepeatFlag = 806;

Ref<String> Decimal(int64_t value) { return String::New(std::to_string(value)); }

void FillTip(const Win34TipEntry& entry, const Ref<ZorvoEngine::UI::Text>& label, const Ref<ZorvoEngine::UI::Image>& icon,
             const Ref<ZorvoEngine::UI::Button>& button)
{
    if (entry.textId == 0)
        return;
    Write(label, GameText::GetText(int32_t(entry.textId)));
    if (Live(icon))
    {
        ISpriteSource* sprites = GetSpriteSource();
        icon->set_sprite(sprites && entry.iconName ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(entry.iconName)) : nullptr);
    }
    if (Live(button))
    {
        const Ref<ZorvoEngine::UI::ClickEvent> click = button->get_clickEvent();
        click->RemoveAllListeners();
        std::function<void()> action = entry.action;
        click->AddListener(ZorvoEngine::ZorvoAction::New([action] {
            if (action)
                action();
        }));
    }
}
} // namespace

// ---- Cells ----

void Win34TipCellA::Fill(int32_t index) { FillTip(Win34Ctrl::Instance()->GetTipA(index), label, icon, button); }
void Win34TipCellB::Fill(int32_t index) { FillTip(Win34Ctrl::Instance()->GetTipB(index), label, icon, button); }

CellReward Win34RewardCell::BuildRewardRecord(uint16_t id, uint32_t amount)
{
    const ItemRow item = ConfigTables::GetItemRow(id);
    CellReward record;
    record.itemId = item.id;
    record.kind = item.kind;
    record.amount = amount;
    record.quality = item.quality;
    record.name = GameText::GetText(int32_t(item.nameTextId));
    if (id != 50 && id != 15)
        return record;
    const RoleRow role = ConfigTables::GetRoleRow(uint16_t(amount & 0xFFFF));
    if (role.id == 0)
    {
        record.name = GameText::GetText(kMissingRoleText);
        return record;
    }
    record.itemId = role.id;
    record.name = GameText::GetText(int32_t(role.nameTextId));
    record.quality = uint8_t(role.grade + 1);
    record.amount = 1;
    record.noGlow = true;
    return record;
}

void Win34RewardCell::Fill(int32_t index)
{
    shown = Win34Ctrl::Instance()->GetReward(index);
    ItemCellFiller::FillFromReward(cell, BuildRewardRecord(shown.itemId, shown.amount), false, false);
}

// ---- The window ----

void Win34View::Ctor()
{
    StarPosition1 = Vector3{16, 135, 1};
    StarPosition2 = Vector3{-45, 135, 1};
    StarPosition3 = Vector3{77, 135, 1};
    StarPosition4 = Vector3{-28, 135, 1};
    StarPosition5 = Vector3{44, 135, 1};
    ButtonPlaceAlone = Vector3{21.5f, -211, 0};
    ButtonPlacePaired = Vector3{154, -211, 0};
}

Ref<String> Win34View::GetResourceName() { return String::New(u"Wn034BattleResult"); }

void Win34View::OnInit()
{
    UIWindow::OnInit();
    InitLists();
}

void Win34View::OnDestroy()
{
    StopPanelEffect();
    StopStarEffects();
    StopCountdown();
    UIWindow::OnDestroy();
}

void Win34View::InitLists()
{
    for (const Ref<RecyclingScrollList>& list : {rewardList, tipsAList, tipsBList})
        if (Live(list))
            list->EnsureInitialized();
}

void Win34View::OnVisibilityChanged(bool shown)
{
    if (shown)
    {
        if (Live(victoryPanel))
            victoryPanel->SetActive(false);
        if (Live(defeatPanel))
            defeatPanel->SetActive(false);
        ShowResult();
        return;
    }
    StopPanelEffect();
    StopStarEffects();
    StopCountdown();
}

void Win34View::ShowResult()
{
    StopPanelEffect();
    StopStarEffects();
    const BattleSwitches switches = BattleLink::GetSwitches();
    const auto placeOther = [this](Vector3 place) {
        if (Live(otherButton))
            otherButton->set_anchoredPosition(ZorvoEngine::Vector2{place.x, place.y});
    };
    const auto showAgain = [this](bool shown) {
        if (Live(againButton))
            againButton->get_gameObject()->SetActive(shown);
    };
    if (switches.Switch3 != 0 && PlayerData::Instance()->HasFlag(kRepeatFlag))
    {
        placeOther(ButtonPlacePaired);
        Write(againLabel, GameText::GetText(kAgainText));
        showAgain(true);
        if (BattleLink::GetBattleKind() == kChapterBattle && BattleLink::GetResult() == 1)
        {
            Write(againLabel, GameText::GetText(kContinueText));
            if (Mod5Sub11Ctrl::Instance()->CanContinue())
            {
                if (Mod3Sub101Ctrl::Instance()->TestFlag(14))
                    StartCountdown();
            }
            else
            {
                placeOther(ButtonPlaceAlone);
                showAgain(false);
            }
        }
    }
    else
    {
        placeOther(ButtonPlaceAlone);
        showAgain(false);
    }
    if (BattleLink::IsWon())
        ShowVictory();
    else
        ShowDefeat();
}

void Win34View::ShowVictory()
{
    if (Live(victoryPanel))
        victoryPanel->SetActive(true);
    SetRewardCount(Win34Ctrl::Instance()->GetRewardCount());
    ShowTexts();
    m_PanelEffect = EffectManager::Instance()->PlayEffect(0, kVictoryEffect, true, CachedTransform());
    SoundMgr::Instance()->PlaySound(kVictorySound, 0, 1.0f);
    StartStars();
}

void Win34View::ShowDefeat()
{
    if (Live(defeatPanel))
        defeatPanel->SetActive(true);
    m_PanelEffect = EffectManager::Instance()->PlayEffect(0, kDefeatEffect, true, CachedTransform());
    SoundMgr::Instance()->PlaySound(kDefeatSound, 0, 1.0f);
    Win34Ctrl* ctrl = Win34Ctrl::Instance();
    if (Live(tipsAList))
    {
        tipsAList->SetCount(ctrl->GetTipACount());
        tipsAList->RefreshItems();
    }
    if (Live(tipsBList))
    {
        tipsBList->SetCount(ctrl->GetTipBCount());
        tipsBList->RefreshItems();
    }
}

void Win34View::SetRewardCount(int32_t count)
{
    if (!Live(rewardList))
        return;
    rewardList->SetCount(count);
    if (count != 0)
        rewardList->ScrollToIndex(0);
    rewardList->RefreshItems();
}

void Win34View::ShowTexts()
{
    const uint8_t mode = BattleLink::GetSwitches().Switch1;
    Win34Ctrl* ctrl = Win34Ctrl::Instance();
    if (mode == 3)
    {
        Write(label1, GameText::GetText(21245));
        Write(label2, GameText::GetText(21246));
        Write(label3, Decimal(ctrl->rankValue));
        Write(label4, Decimal(ctrl->rankExtra));
    }
    else if (mode == 2)
    {
        Write(label1, GameText::GetText(21344));
        Write(label2, String::Empty());
        Write(label3, Decimal(ctrl->rankValue));
        Write(label4, String::Empty());
    }
    else
    {
        // The sums the battle gave, each under its own name: the first place holds the lord's
        // experience, or else the merit; the second the third kind, or else the merit when the
        // experience took the first (a stage gives both: merit is never left out, nor shown under
        // the experience's name). A sum the battle did not give is not shown: no "0" under its name.
        using Sum = std::pair<Ref<String>, int32_t>;
        const Sum none{String::Empty(), 0};
        const Sum merit = ctrl->secondSum != 0 ? Sum{GameUtil::GetItemName(kMeritItem), ctrl->secondSum} : none;
        const Sum first = ctrl->firstSum != 0 ? Sum{GameText::GetText(20746), ctrl->firstSum} : merit;
        const Sum second = ctrl->thirdSum != 0 ? Sum{GameText::GetText(20747), ctrl->thirdSum} : ctrl->firstSum != 0 ? merit : none;
        Write(label1, first.first);
        Write(label2, second.first);
        Write(label3, first.second != 0 ? Decimal(first.second) : String::Empty());
        Write(label4, second.second != 0 ? Decimal(second.second) : String::Empty());
        // Nor is the panel left without words when the battle gave nothing.
        if (first.second == 0 && second.second == 0 && ctrl->GetRewardCount() == 0)
            Write(label1, GameText::GetText(kNoRewardText));
    }
}

std::vector<Vector3> Win34View::StarPositions(uint8_t count) const
{
    switch (count)
    {
    case 1: return {StarPosition1};
    case 2: return {StarPosition4, StarPosition5};
    case 3: return {StarPosition1, StarPosition3, StarPosition2};
    default: return {};
    }
}

void Win34View::StartStars()
{
    StopStarEffects();
    CoroutineMgr::Start(StarRoutine(Win34Ctrl::Instance()->GetStarCount()));
}

Ref<System::IEnumerator> Win34View::StarRoutine(uint8_t count)
{
    if (count == 0)
        co_return;
    System::WeakRef<Win34View> weak = Ref<Win34View>(this);
    // The stars come once the panel's effect is in the scene (or after the wait's 10 s). The wait is
    // made before the yield: capturing temporaries in the yield's own expression are not safe across
    // the suspension.
    const Ref<System::Func<bool>> ready = System::Func<bool>::New([weak] {
        Ref<Win34View> self = weak.Lock();
        return Live(self) && self->m_PanelEffect && Live(self->m_PanelEffect->instance);
    });
    const Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(ready);
    co_yield wait;
    Ref<Win34View> self = weak.Lock();
    if (!Live(self))
        co_return;
    for (const Vector3& position : self->StarPositions(count))
        if (Ref<EffectData> star = EffectManager::Instance()->PlayEffectOn(0, kStarEffect, true, self->CachedTransform(), false, position,
                                                                            Vector3{0, 0, 0}, Vector3{1, 1, 1}))
            self->m_StarEffects.push_back(star);
}

void Win34View::StartCountdown()
{
    StopCountdown();
    System::WeakRef<Win34View> weak = Ref<Win34View>(this);
    const auto step = [weak](int32_t n) {
        return Tweening::TweenCallback::New([weak, n] {
            if (Ref<Win34View> self = weak.Lock(); Live(self))
                n > 0 ? self->CountdownStep(n) : self->CountdownDone();
        });
    };
    m_Countdown = Tweening::Tweens::NewSequence();
    m_Countdown->Pause();
    m_Countdown->AppendCallback(step(3));
    m_Countdown->AppendInterval(1.0f);
    m_Countdown->AppendCallback(step(2));
    m_Countdown->AppendInterval(1.0f);
    m_Countdown->AppendCallback(step(1));
    m_Countdown->AppendInterval(1.0f);
    m_Countdown->AppendCallback(step(0));
    m_Countdown->Play();
}

void Win34View::StopCountdown()
{
    if (m_Countdown)
        m_Countdown->Kill(false);
    m_Countdown = nullptr;
}

void Win34View::CountdownStep(int32_t n) { Write(againLabel, GameText::GetTextWith(kResultCountdownText, n)); }

void Win34View::CountdownDone()
{
    Write(againLabel, GameText::GetText(kContinueText));
    Mod5Sub11Ctrl::Instance()->Continue();
}

void Win34View::OnAgainClicked()
{
    if (BattleLink::GetBattleKind() == kChapterBattle)
    {
        Mod5Sub11Ctrl::Instance()->Continue();
        return;
    }
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    if (activity->IsActive() && !activity->IsTeamActivity())
    {
        if (!activity->HasAttemptsLeft())
        {
            GameUtil::ShowMessage(GameText::GetText(kNoAttemptsText), kMessageNotice);
            return;
        }
        activity->SendEnterCurrent();
        UIManager::BackToMain();
    }
    Win34Ctrl::Instance()->SetStarCount(0);
    BattleLink::RequestStageBattle(BattleLink::GetStageKey());
}

void Win34View::StopPanelEffect()
{
    if (!m_PanelEffect)
        return;
    EffectManager::StopEffect(Ref<System::Object>(m_PanelEffect.Get()));
    m_PanelEffect = nullptr;
}

void Win34View::StopStarEffects()
{
    for (const Ref<EffectData>& star : m_StarEffects)
        EffectManager::StopEffect(Ref<System::Object>(star.Get()));
    m_StarEffects.clear();
}

void Win34View::ResetSceneState() { Win34Ctrl::ResetSceneState(); }
} // namespace Game
