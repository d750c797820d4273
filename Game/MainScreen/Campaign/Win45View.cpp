// The stage detail window (window 45).
//
// Its arguments when shown: 0 the stage key (used while no stage is remembered), 1 battle value A
// (2147483647: no battle context, indices 1-6 skipped), 2 and 3 battle values B and C, 4 and 5
// durations D and E in milliseconds, 6 the context mode (0-2), 7 the stay flag (2147483647: left as
// it is). A missing argument reads as 2147483647 and extra ones are not read.
#include "Game/MainScreen/Campaign/Win45View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Campaign/Win42View.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win45StarRow, "Win45View/StarRow", GAME_WIN45_STAR_ROW_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win45SweepButton, "Win45View/SweepButton", GAME_WIN45_SWEEP_BUTTON_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win45ChoiceRow, "Win45View/ChoiceRow", GAME_WIN45_CHOICE_ROW_FIELDS)

GAME_DEFINE_CLASS(Win45View)
{
    ZORVO_FIELDS(GAME_WIN45_VIEW_FIELDS)
    ZORVO_METHOD(OnFight);
    ZORVO_METHOD(OnSweepOnce);
    ZORVO_METHOD(OnSweepRepeated);
    ZORVO_METHOD(OnNextStage);
    ZORVO_METHOD(OnPreviousStage);
    ZORVO_METHOD(OnClearRecord);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnCloseToMain);
    ZORVO_METHOD(ChooseOption);
}

namespace
{
constexpr int32_t kDetailLabels[6] = {20549, 20550, 20003, 20554, 20341, 20551};
constexpr int32_t kCostText = 20555;
constexpr int32_t kFirstConditionText = 20616;
constexpr int32_t kDetailAttemptsText = 20627;
constexpr int32_t kOnceLabelText = 20553;
constexpr int32_t kRepeatedLabelText = 20552;
constexpr int32_t kChoiceTitleText = 20562;
constexpr int32_t kFirstChoiceText = 20006;
constexpr int32_t kChoiceSecondText = 20660;
constexpr int32_t kChoiceText = 20563;
constexpr uint32_t kSumLimit = 0xFFFFFFFFu;

bool StarFlag(uint16_t flag) { return PlayerData::Instance()->HasFlagB(flag); }

int32_t Argument(const std::vector<int32_t>& arguments, size_t index)
{
    return index < arguments.size() ? arguments[index] : Win45View::kNoValue;
}

// value added to a sum, at most the sum's limit.
void AddCapped(uint32_t& sum, double value)
{
    if (!(value > 0))
        return;
    const double room = double(kSumLimit - sum);
    sum += value >= room ? kSumLimit - sum : uint32_t(value);
}
} // namespace

Ref<String> Win45View::GetName()
{
    static const Ref<String> name = String::New(u"Wn045StageDetail");
    return name;
}

void Win45View::OnInit()
{
    UIWindow::OnInit();
    for (int32_t i = 0; staticLabels.Get() && i < staticLabels->GetLength() && i < 6; ++i)
        Write((*staticLabels)[i], GameText::GetText(kDetailLabels[i]));
}

void Win45View::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> arguments;
    if (args.Get())
        arguments.assign(args->begin(), args->end());
    OnShowArguments(arguments);
}

void Win45View::OnShowArguments(const std::vector<int32_t>& arguments)
{
    m_Stay = 0;
    for (int32_t i = 0; decorations.Get() && i < decorations->GetLength(); ++i)
        Shown((*decorations)[i], true);
    const int32_t selected = Win36Ctrl::Instance()->GetSelectedStage();
    const uint32_t key = uint32_t(selected != 0 ? selected : Argument(arguments, 0));
    const StageRow row = ConfigTables::GetStageRow(key);
    if (row.id == 0)
    {
        GAME_LOG1(String::New("Win45View: no stage row {0}"), int64_t(key));
        return;
    }
    m_Row = row;
    CoroutineMgr::Start(PreviewRoutine());
    for (int32_t i = 0; pictures.Get() && i < pictures->GetLength() && i < 2; ++i)
        if (Live((*pictures)[i]))
            TextureLoader::LoadToImage(String::New(kPictureNames[i]), (*pictures)[i], true, nullptr);
    FillTexts();
    ShowKindWidgets();
    if (Argument(arguments, 1) != kNoValue)
    {
        ResetContext();
        m_Context.valueA = Argument(arguments, 1);
        m_Context.valueB = int16_t(Argument(arguments, 2));
        m_Context.valueC = int16_t(Argument(arguments, 3));
        m_Context.durationD = float(Argument(arguments, 4)) / 1000.0f;
        m_Context.durationE = float(Argument(arguments, 5)) / 1000.0f;
        const int32_t mode = Argument(arguments, 6);
        if (mode >= 0 && mode <= 2)
            m_Mode = mode;
        for (int32_t i = 0; decorations.Get() && i < decorations->GetLength(); ++i)
            Shown((*decorations)[i], false);
    }
    if (Argument(arguments, 7) != kNoValue)
        m_Stay = Argument(arguments, 7);
    DrawSweepButtons();
    DrawArrows();
    PlayStageSound();
}

Ref<System::IEnumerator> Win45View::PreviewRoutine()
{
    const EffectRow effect = ConfigTables::GetEffectRow(m_Row.value7);
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(0, effect);
    const Ref<System::IEnumerator> spawn = GameObjectPool::CreateSpawnRoutine(0, modelAnchor, info, nullptr, true);
    const Ref<ZorvoEngine::Coroutine> running = CoroutineMgr::Start(spawn).Coroutine();
    if (running)
        co_yield running;
    GameObjectPool::PlayEntryAnimByKind(0, 1);
}

void Win45View::ResetContext()
{
    m_Context = BattleContext{};
    m_Mode = 0;
}

void Win45View::FillTexts()
{
    Write(stageNameText, GameText::GetText(int32_t(m_Row.nameTextId)));
    ColorStars();
    DrawAttempts();
    FillRewards();
    const uint16_t flags[3] = {m_Row.flagId, m_Row.value16, m_Row.value18};
    const int32_t conditionTexts[3] = {kFirstConditionText, int32_t(m_Row.value17), int32_t(m_Row.value19)};
    for (int32_t i = 0; starRows.Get() && i < starRows->GetLength() && i < 3; ++i)
    {
        const Win45StarRow& star = (*starRows)[i];
        Write(star.condition, GameText::GetText(conditionTexts[i]));
        if (Live(star.condition))
            star.condition->set_color(StarFlag(flags[i]) ? Rgb(245, 245, 245) : Rgb(153, 153, 153));
    }
    Write(costText, GameText::GetTextWith(kCostText, int32_t(m_Row.value5)));
}

void Win45View::ColorStars()
{
    const uint16_t flags[3] = {m_Row.flagId, m_Row.value16, m_Row.value18};
    for (int32_t i = 0; starRows.Get() && i < starRows->GetLength() && i < 3; ++i)
    {
        const Ref<ZorvoEngine::UI::Graphic>& icon = (*starRows)[i].icon;
        const uint16_t flag = m_Row.value4 == 4 ? flags[0] : flags[i];
        if (Live(icon))
            icon->set_color(StarFlag(flag) ? Rgb(245, 245, 245) : Rgb(96, 45, 18));
    }
}

void Win45View::DrawAttempts()
{
    const int32_t limit = m_Row.value11;
    if (limit > 0)
    {
        ShownOf(Ref<ZorvoEngine::Component>(attemptsText.Get()), true);
        m_Remaining = limit - int32_t(PlayerData::Instance()->GetStep(m_Row.value10, 1));
        Write(attemptsText, GameText::GetTextWith(kDetailAttemptsText, m_Remaining));
    }
    else
    {
        m_Remaining = 10;
        ShownOf(Ref<ZorvoEngine::Component>(attemptsText.Get()), false);
    }
    Write(onceSweep.label, GameText::GetText(kOnceLabelText));
    Write(repeatedSweep.label, GameText::GetTextWith(kRepeatedLabelText, m_Remaining));
}

std::array<uint32_t, 3> Win45View::SumExtraRewards(const RewardGroupRow& group, uint16_t playerLevel)
{
    std::array<uint32_t, 3> sums{0, 0, 0};
    if (!group.entries.Get())
        return sums;
    const LevelRow level = ConfigTables::GetLevelRow(playerLevel);
    const double levelValues[3] = {double(int32_t(level.threshold5)), double(int32_t(level.threshold3)), double(int32_t(level.threshold4))};
    for (int32_t k = 3; k < group.entries->GetLength(); ++k)
    {
        const RewardEntry& e = (*group.entries)[k];
        const uint8_t kind = ConfigTables::GetItemRow(e.itemId).kind;
        const double amount = double(int32_t(e.amount));
        switch (kind)
        {
        case 3: AddCapped(sums[0], amount); break;
        case 6: AddCapped(sums[1], amount); break;
        case 7: AddCapped(sums[2], amount); break;
        case 11: AddCapped(sums[0], amount * levelValues[0] * 0.01); break;
        case 12: AddCapped(sums[1], amount * levelValues[1] * 0.01); break;
        case 17: AddCapped(sums[2], amount * levelValues[2] * 0.01); break;
        default: break;
        }
    }
    return sums;
}

void Win45View::FillRewards()
{
    const RewardGroupRow group = ConfigTables::GetRewardGroup(m_Row.value8);
    std::vector<RewardEntry> firstThree;
    for (int32_t k = 0; group.entries.Get() && k < group.entries->GetLength() && k < 3; ++k)
        firstThree.push_back((*group.entries)[k]);
    const std::vector<ItemDisplayEntry> records = ItemCellFiller::BuildList(firstThree);
    for (int32_t i = 0; rewardCells.Get() && i < rewardCells->GetLength(); ++i)
    {
        ItemCell& cell = (*rewardCells)[i];
        const Ref<ZorvoEngine::UI::Button> button = System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
        if (Live(button))
            button->get_clickEvent()->RemoveAllListeners();
        if (i < int32_t(records.size()))
        {
            const ItemDisplayEntry& e = records[size_t(i)];
            if (Live(button))
                Game::Ui::ShowAsPlain(button, false);
            const CellReward reward = ItemCellFiller::RewardOf(e);
            ItemCellFiller::FillFromReward(cell, reward, false, false);
            const uint16_t itemId = e.itemId;
            if (Live(button))
                button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([itemId] { ShowRewardTip(itemId); }));
            continue;
        }
        ItemCellFiller::Clear(cell);
        if (Live(button))
            Game::Ui::ShowAsPlain(button, true);
    }
    const std::array<uint32_t, 3> sums = SumExtraRewards(group, PlayerData::Instance()->GetLevel());
    for (int32_t i = 0; sumTexts.Get() && i < sumTexts->GetLength() && i < 3; ++i)
        Write((*sumTexts)[i], String::Concat(String::New(kSumPrefix), String::New(std::to_string(sums[size_t(i)]))));
}

void Win45View::ShowKindWidgets()
{
    switch (m_Row.value4)
    {
    case 1: ShownOf(Ref<ZorvoEngine::Component>(kindIcon.Get()), false); break;
    case 2:
    case 3:
        ShownOf(Ref<ZorvoEngine::Component>(kindIcon.Get()), true);
        if (Live(kindIcon))
            kindIcon->set_sprite(NamedSprite(m_Row.value4 == 2 ? kKind2Icon : kKind3Icon));
        break;
    case 4:
        if (StarFlag(m_Row.value16))
        {
            Shown(choicePanel, true);
            FillChoices();
        }
        else
            Shown(choicePanel, false);
        break;
    default:
        ShownOf(Ref<ZorvoEngine::Component>(kindIcon.Get()), false);
        Shown(choicePanel, false);
        break;
    }
}

void Win45View::FillChoices()
{
    Write(choiceTitle, GameText::GetText(kChoiceTitleText));
    for (int32_t i = 0; choiceRows.Get() && i < choiceRows->GetLength(); ++i)
    {
        const Win45ChoiceRow& row = (*choiceRows)[i];
        Write(row.numberText, String::Concat(String::New(std::to_string(i + 1)), String::New(kChoiceSuffix)));
        if (i == 0)
        {
            ShownOf(Ref<ZorvoEngine::Component>(row.secondText.Get()), false);
            Write(row.label, GameText::GetText(kFirstChoiceText));
            continue;
        }
        Write(row.secondText, GameText::GetText(kChoiceSecondText));
        Write(row.label, GameText::GetText(kChoiceText));
    }
}

void Win45View::DrawSweepButtons()
{
    // A sweep whose tap only says why it does not run is drawn refusing, by the shared rule; one that
    // sweeps, or offers what it lacks (the attempts, the energy), is drawn lit, as it acts.
    const auto draw = [this](const Win45SweepButton& button, bool repeated) {
        const bool refusing = Win36Ctrl::SweepOnlySaysWhy(m_Row, m_Remaining, repeated);
        if (Live(button.image))
        {
            button.image->set_sprite(NamedSprite(kSweepOnSprite));
            Ui::ShowRefusing(button.image->get_gameObject()->GetComponent<ZorvoEngine::UI::Selectable>(), refusing);
        }
        if (Live(button.shadow))
            button.shadow->set_effectColor(refusing ? Rgb(46, 46, 46) : Rgb(64, 32, 10));
    };
    draw(repeatedSweep, true);
    draw(onceSweep, false);
}

void Win45View::PlayStageSound()
{
    if (m_Row.value4 != 2 && m_Row.value4 != 3)
        return;
    const EffectRow effect = ConfigTables::GetEffectRow(m_Row.value7);
    SoundMgr::Instance()->PlayRowVoice(ConfigTables::GetEffectDisplayRow(effect.displayId));
}

void Win45View::Refresh()
{
    DrawAttempts();
    DrawSweepButtons();
    DrawArrows();
}

void Win45View::DrawArrows()
{
    // An arrow toward no stage, or toward one still locked, has nothing to load: it takes no taps.
    const auto opens = [](uint32_t key) { return ConfigTables::GetStageRow(key).id != 0 && Win36Ctrl::IsStageUnlocked(key); };
    const std::pair<const char*, bool> arrows[2] = {{"PreviousStage", m_Row.id > 10 && opens(m_Row.id - 10)},
                                                    {"NextStage", opens(m_Row.id + 10)}};
    for (const auto& [name, lit] : arrows)
        if (Ref<ZorvoEngine::UI::Button> arrow = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(CachedGameObject(), name); !IsDead(arrow.Get()))
            Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(arrow.Get()), lit);
}

// ---- Buttons ----

void Win45View::OnSweepRepeated() { Win36Ctrl::Instance()->SweepRepeated(m_Row, m_Remaining); }
void Win45View::OnSweepOnce() { Win36Ctrl::Instance()->SweepOnce(m_Row, m_Remaining); }

void Win45View::OnFight()
{
    if (!Win36Ctrl::Instance()->CheckCanFight(m_Row, m_Remaining) || m_Row.id == 0)
        return;
    if (m_Row.value4 == 4)
        m_Stay = 1;
    else if (m_Stay == 0)
        UIManager::BackToMain();
    PlayerData::Instance()->SetBattleContext(m_Context.valueA, m_Context.valueB, m_Context.valueC, m_Mode, m_Context.durationD,
                                             m_Context.durationE);
    ResetContext();
    BattleLink::RequestStageBattle(m_Row.id);
}

void Win45View::ChooseOption(int32_t choice)
{
    if (m_Row.value4 != 4)
        return;
    Win36Ctrl::SendStageChoice(m_Row.id, uint8_t(choice));
    Shown(choicePanel, false);
}

void Win45View::ShowStage()
{
    CoroutineMgr::Start(PreviewRoutine());
    FillTexts();
    ShowKindWidgets();
    DrawSweepButtons();
    PlayStageSound();
    DrawArrows();
}

void Win45View::LoadStage(uint32_t key)
{
    if (m_Row.id == 0)
        return;
    const StageRow row = ConfigTables::GetStageRow(key);
    if (row.id == 0 || !Win36Ctrl::IsStageUnlocked(key))
        return;
    m_Row = row;
    ShowStage();
}

void Win45View::OnNextStage()
{
    if (m_Row.id == 0)
        return;
    LoadStage(m_Row.id + 10);
    Win36Ctrl::Instance()->SetSelectedStage(int32_t(m_Row.id));
}

void Win45View::OnPreviousStage()
{
    if (m_Row.id == 0)
        return;
    LoadStage(m_Row.id - 10);
    Win36Ctrl::Instance()->SetSelectedStage(int32_t(m_Row.id));
}

void Win45View::OnClearRecord() { Mod6Sub6Ctrl::QueryStageRecord(m_Row.id); }

void Win45View::OnClose()
{
    Win36Ctrl::Instance()->SetSelectedStage(0);
    ResetContext();
    UIManager::Back();
}

void Win45View::OnCloseToMain()
{
    Win36Ctrl::Instance()->SetSelectedStage(0);
    ResetContext();
    const Ref<System::Object> window = UIManager::GetWindow(Win42View::kWindowId);
    if (Win42View* map = window.Get() && window->IsAliveForEquality() ? dynamic_cast<Win42View*>(window.Get()) : nullptr)
    {
        map->ResetDifficulty();
        map->SetScrollOnShow(true);
    }
    UIManager::BackToMain();
}

void Win45View::ShowRewardTip(uint16_t itemId) { GameUtil::ShowItemTip(itemId); }
} // namespace Game
