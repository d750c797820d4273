// Window 60: the module-5 tracks and chapter stages.
#include "Game/MainScreen/Activities/Win60Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win60HelperCtrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win60TabCell)
{
    ZORVO_FIELDS(GAME_WIN60_TAB_FIELDS)
}

GAME_DEFINE_SERIALIZABLE_STRUCT(Win60Slot, "Win60View/Slot", GAME_WIN60_SLOT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win60Difficulty, "Win60View/Difficulty", GAME_WIN60_DIFFICULTY_FIELDS)

ZORVO_DEFINE_CLASS_IN(Win60Window, "Assembly-CSharp.dll", "", "Win60View")
{
    ZORVO_FIELDS(GAME_WIN60_WINDOW_FIELDS)
    ZORVO_METHOD(OnMainButton);
    ZORVO_METHOD(OnChallenge);
    ZORVO_METHOD(OnSweep);
    ZORVO_METHOD(OnReset);
    ZORVO_METHOD(OnRewards);
    ZORVO_METHOD(OpenFormation);
    ZORVO_METHOD(OnHome);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(Update);
}

namespace
{
constexpr int32_t kFixedTexts60[] = {20003, 230286, 230285};
constexpr int32_t kInfoText = 20110;
constexpr int32_t kResetText = 161572;
constexpr int32_t kRewardsText60 = 161634;
constexpr int32_t kRewardsBody = 161635;
constexpr int32_t kChapterTitle = 161608;
constexpr int32_t kTrackTitle = 230245;
constexpr int32_t kSweepLabel60 = 20553;
constexpr int32_t kFightLabel60 = 20554;
constexpr int32_t kLockedChapter = 21111;
constexpr int32_t kAttemptsText60 = 20627;
constexpr int32_t kDifficultyName = 21398;
constexpr int32_t kDifficultyLock = 230199;
constexpr int32_t kChallengeLabel = 21404;
constexpr int32_t kSweepCellLabel = 21403;
constexpr int32_t kNoAttemptsNow = 230195;
constexpr int32_t kLevelTooLow60 = 230194;
constexpr int32_t kStageLevelTooLow = 161653;
constexpr int32_t kStageCleared = 28127;
constexpr int32_t kAskFormationTitle = 161632;
constexpr int32_t kAskFormationText = 161633;
constexpr int32_t kAskFormationCancel = 20002;
constexpr int32_t kBagFullTitle60 = 28008;
constexpr int32_t kBagFullText60 = 28009;
constexpr int32_t kBagButton60 = 20004;
constexpr int32_t kNoAttemptsText = 28087;
constexpr int32_t kCountdownText = 21405;
constexpr int32_t kDialogAlign60 = 4;
constexpr int32_t kFormationWindow = 13;

ZorvoEngine::Color Cream() { return Rgb(255, 232, 193); }
ZorvoEngine::Color Gold() { return Rgb(255, 200, 24); }
ZorvoEngine::Color Grey() { return Rgb(80, 80, 80); }
ZorvoEngine::Color DarkGrey() { return Rgb(46, 46, 46); }
ZorvoEngine::Color White() { return Rgb(255, 255, 255); }

void Colour60(const Ref<ZorvoEngine::UI::Text>& text, ZorvoEngine::Color colour)
{
    if (Live(text))
        text->set_color(colour);
}

void SendForDifficulty(uint8_t sub, int32_t rowId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(uint32_t(rowId));
    NetManager::SendRequest(5, sub, true);
}
} // namespace

// ---- Tabs ----

void Win60TabCell::OnItemUpdate(int32_t index)
{
    Ref<System::Object> window = UIManager::GetWindow(Win60Window::kWindowId);
    if (auto* view = dynamic_cast<Win60Window*>(window.Get()))
        view->FillTab(index, *this);
}

// ---- The window ----

Ref<String> Win60Window::PrefabName() { return String::New(u"Wn060Tracks"); }

void Win60Window::OnInit()
{
    UIWindow::OnInit();
    if (Live(tabList))
    {
        tabList->EnsureInitialized();
        tabList->SetCount(Win60HelperCtrl::kTrackCount);
    }
    SetStaticTexts();
    ShownOf(resetButton, false);
    Shown(rewardsButton, false);
    Win60View::Install(this);
}

void Win60Window::OnDestroy()
{
    if (Win60View::Find() == this)
        Win60View::Install(nullptr);
    UIWindow::OnDestroy();
}

void Win60Window::SetStaticTexts()
{
    Write(infoText, GameText::GetText(kInfoText));
    Colour60(infoText, Cream());
    for (int32_t i = 0; fixedLabels.Get() && i < fixedLabels->GetLength() && i < 3; ++i)
        Write((*fixedLabels)[i], GameText::GetText(kFixedTexts60[i]));
    Write(resetLabel, GameText::GetText(kResetText));
    Write(rewardsLabel, GameText::GetText(kRewardsText60));
}

bool Win60Window::IsActive() const { return UIManager::IsShown(kWindowId); }

void Win60Window::OnShow(bool shown)
{
    if (shown)
    {
        Win60HelperCtrl* tracks = Win60HelperCtrl::Instance();
        if (!currentTrack)
            currentTrack = &tracks->tracks[0];
        tracks->RefreshPackages();
        ShowTrack();
        RefreshTabs();
        ShowDifficultyPanel(false);
        return;
    }
    // Hidden: the panel closes and the model goes with the window instead of showing again over the
    // scene; the next show brings it back.
    Shown(difficultyPanel, false);
    GameObjectPool::ReleaseAt(0);
}

void Win60Window::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
    {
        mode = 0;
        GAME_LOG1(String::New("Win60View: shown without a mode"));
        return;
    }
    mode = (*args)[0];
    ShowMode();
}

void Win60Window::RefreshTabs()
{
    if (Live(tabList))
        tabList->RefreshItems();
}

void Win60Window::ShowMode()
{
    Mod5Sub11Ctrl* chapters = Mod5Sub11Ctrl::Instance();
    if (mode == 1)
    {
        const Ref<StageChapter> chapter = chapters->GetChapter(currentStage ? currentStage->chapter : 1);
        if (!chapter)
        {
            GAME_LOG1(String::New("Win60View: no chapter to show"));
            return;
        }
        currentStage = chapter->FirstUncleared();
        Write(titleText, GameText::GetText(kChapterTitle));
        ShowStage();
        if (Live(tabList))
            tabList->SetCount(chapters->GetChapters().Get() ? chapters->GetChapters()->get_Count() : 0);
        RefreshTabs();
        ShowDifficultyPanel(false);
        ApplyResetColours();
        ShownOf(resetButton, true);
        Shown(rewardsButton, true);
        return;
    }
    if (mode != 0)
        return;
    if (!currentTrack)
        currentTrack = &Win60HelperCtrl::Instance()->tracks[0];
    Write(titleText, GameText::GetText(kTrackTitle));
    Write(mainButtonLabel, GameText::GetText(kFightLabel60));
    ShowTrack();
    if (Live(tabList))
        tabList->SetCount(Win60HelperCtrl::kTrackCount);
    RefreshTabs();
    ShowDifficultyPanel(false);
    ShownOf(resetButton, false);
    Shown(rewardsButton, false);
}

void Win60Window::Refresh()
{
    if (mode == 0)
    {
        ShowAttemptInfo();
        return;
    }
    if (mode != 1 || !currentStage)
        return;
    const Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(currentStage->chapter);
    if (!chapter)
        return;
    currentStage = chapter->FirstUncleared();
    Write(mainButtonLabel, GameText::GetText(chapter->IsDone() ? kSweepLabel60 : kFightLabel60));
    ShowStage();
    ApplyResetColours();
    RefreshTabs();
}

void Win60Window::FillTab(int32_t index, Win60TabCell& cell)
{
    if (mode == 1)
    {
        const Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(uint16_t(index + 1));
        if (!chapter)
            return;
        Shown(cell.selected, currentStage && chapter->number == currentStage->chapter);
        Write(cell.name, chapter->GetName());
        Shown(cell.locked, !chapter->IsUnlocked());
        ReplaceClick(cell.button, [this, index] { OnTab(index + 1); });
        return;
    }
    if (mode != 0 || index < 0 || index >= Win60HelperCtrl::kTrackCount)
        return;
    Win60Track& track = Win60HelperCtrl::Instance()->tracks[size_t(index)];
    Shown(cell.selected, &track == currentTrack);
    Write(cell.name, track.GetName());
    Shown(cell.locked, !track.IsOpen());
    ReplaceClick(cell.button, [this, index] { OnTab(index); });
}

void Win60Window::OnTab(int32_t value)
{
    if (mode == 1)
    {
        const Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(uint16_t(value));
        if (!chapter)
            return;
        if (!chapter->IsUnlocked())
        {
            TextArgs::Notice(GameText::GetText(kLockedChapter));
            return;
        }
        currentStage = chapter->FirstUncleared();
        ShowStage();
        ApplyResetColours();
        RefreshTabs();
        return;
    }
    if (value < 0 || value >= Win60HelperCtrl::kTrackCount)
        return;
    currentTrack = &Win60HelperCtrl::Instance()->tracks[size_t(value)];
    ShowTrack();
    RefreshTabs();
}

// ---- Tracks ----

void Win60Window::ShowEntry(const Ref<String>& name, const Ref<String>& title, void (Win60Window::*markRoles)())
{
    Write(nameText, name);
    Write(secondTitleText, title);
    ShowAttemptInfo();
    ShowFormation();
    (this->*markRoles)();
    ShowEnemies();
}

void Win60Window::ShowTrack()
{
    if (!currentTrack)
        return;
    ShowEntry(currentTrack->GetName(), currentTrack->GetTitle(), &Win60Window::MarkTrackRoles);
    if (const ActivityRow* first = currentTrack->GetRow(1))
        StartModel(first->effectRowId);
    FillDifficulties();
}

void Win60Window::ShowAttemptInfo()
{
    if (mode == 1 || !currentTrack)
    {
        ShownOf(attemptPanel, false);
        remainingAttempts = 0;
        return;
    }
    ShownOf(attemptPanel, true);
    if (currentTrack->IsOpen())
    {
        remainingAttempts = currentTrack->GetRemainingAttempts();
        Write(attemptText, GameText::GetTextWith(kAttemptsText60, String::New(std::to_string(remainingAttempts))));
        Colour60(attemptText, Cream());
        // A closed track switched the panel's component off; an open one switches it on again.
        if (Live(attemptPanel))
            attemptPanel->set_enabled(true);
        return;
    }
    Write(attemptText, currentTrack->scheduleText);
    Colour60(attemptText, Gold());
    if (Live(attemptPanel))
        attemptPanel->set_enabled(false);
    remainingAttempts = 0;
}

uint16_t Win60Window::FormationRole(int32_t slot) const
{
    PlayerData* player = PlayerData::Instance();
    const FormationRecord formation = player->GetFormation(player->GetCurrentFormationIndex());
    if (!formation.Slots.Get() || slot >= formation.Slots->GetLength())
        return 0;
    const uint8_t index = (*formation.Slots)[slot].RoleIndex;
    return index == 255 ? 0 : player->GetRole(index).roleId;
}

void Win60Window::MarkTrackRoles()
{
    const bool marks = currentTrack && (currentTrack->kind == 6 || currentTrack->kind == 7);
    const std::vector<uint16_t> troop = marks ? currentTrack->GetTroopRoleIds() : std::vector<uint16_t>{};
    for (int32_t i = 0; formationCells.Get() && i < formationCells->GetLength(); ++i)
    {
        const uint16_t role = FormationRole(i);
        const bool shown = marks && role != 0 && std::find(troop.begin(), troop.end(), role) != troop.end();
        Shown((*formationCells)[i].mark, shown);
    }
}

bool Win60Window::IsLevelEnough(int32_t difficulty) const
{
    return currentTrack && currentTrack->GetRow(uint8_t(difficulty)) &&
           PlayerData::Instance()->GetLevel() >= currentTrack->GetRequiredLevel(uint8_t(difficulty));
}

void Win60Window::FillDifficulties()
{
    if (!currentTrack)
        return;
    for (int32_t i = 0; difficulties.Get() && i < difficulties->GetLength(); ++i)
    {
        const Win60Difficulty& cell = (*difficulties)[i];
        const uint8_t d = uint8_t(i + 1);
        Write(cell.name, GameText::GetText(kDifficultyName + i));
        Shown(cell.cleared, currentTrack->IsCleared(d));
        const bool enterable = currentTrack->IsUnlocked(d) && IsLevelEnough(d);
        Shown(cell.enterable, enterable);
        ShownOf(cell.lockText, !enterable);
        Write(cell.lockText, GameText::GetTextWith(kDifficultyLock + i, int32_t(currentTrack->GetRequiredLevel(d))));
        Write(cell.challengeLabel, GameText::GetText(kChallengeLabel));
        Write(cell.sweepLabel, GameText::GetText(kSweepCellLabel));
    }
}

void Win60Window::ShowDifficultyPanel(bool open)
{
    Shown(difficultyPanel, open);
    if (open)
    {
        GameObjectPool::ReleaseAt(0);
        return;
    }
    GameObjectPool::ShowAt(0);
    GameObjectPool::PlayEntryAnimByKind(0, 1);
}

// ---- Chapters ----

void Win60Window::ShowStage()
{
    if (!currentStage)
        return;
    ShowEntry(currentStage->GetName(), currentStage->GetText2(), &Win60Window::MarkStageRequirement);
    const Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(currentStage->chapter);
    Write(mainButtonLabel, GameText::GetText(chapter && chapter->IsDone() ? kSweepLabel60 : kFightLabel60));
    StartModel(currentStage->modelEffectId);
}

void Win60Window::MarkStageRequirement()
{
    for (int32_t i = 0; currentStage && formationCells.Get() && i < formationCells->GetLength(); ++i)
    {
        if (i == 0)
        {
            Shown((*formationCells)[i].mark, true);
            continue;
        }
        const uint16_t role = FormationRole(i);
        Shown((*formationCells)[i].mark,
              role != 0 && GameUtil::RoleRowMatches(ConfigTables::GetRoleRow(role), currentStage->requirementKind, currentStage->requirementValue));
    }
}

void Win60Window::ApplyResetColours()
{
    const bool first = currentStage && currentStage->position == 1;
    if (Live(resetButton))
        if (Ref<ZorvoEngine::UI::Image> image = resetButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(); Live(image))
            image->set_color(first ? DarkGrey() : White());
    if (Live(resetIcon))
        resetIcon->set_color(first ? Grey() : White());
    Colour60(resetLabel, first ? Grey() : Cream());
}

// ---- Shared ----

void Win60Window::ShowFormation()
{
    for (int32_t i = 0; formationCells.Get() && i < formationCells->GetLength(); ++i)
    {
        const Win60Slot& cell = (*formationCells)[i];
        const uint16_t role = FormationRole(i);
        Shown(cell.root, role != 0);
        if (role == 0)
            continue;
        if (Live(cell.image))
            cell.image->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(role)));
        Shown(cell.mark, false);
    }
}

void Win60Window::ShowEnemies()
{
    if (mode == 1)
    {
        if (currentStage)
            FillEnemyIcons(currentStage->GetEnemyIcons());
        return;
    }
    const bool shown = currentTrack && (currentTrack->kind == 6 || currentTrack->kind == 7);
    Shown(enemyPanel, shown);
    if (shown)
        FillEnemyIcons(currentTrack->GetEnemyIcons());
}

void Win60Window::FillEnemyIcons(const Ref<System::Array<Ref<System::Object>>>& sprites)
{
    const int32_t count = sprites.Get() ? sprites->GetLength() : 0;
    for (int32_t i = 0; enemyCells.Get() && i < enemyCells->GetLength(); ++i)
    {
        const Win60Slot& cell = (*enemyCells)[i];
        Shown(cell.root, i < count);
        if (i < count && Live(cell.image))
            cell.image->set_sprite(System::As<ZorvoEngine::Sprite>((*sprites)[i]));
    }
}

void Win60Window::Update()
{
    if (mode == 0)
        UpdateCountdown();
}

void Win60Window::UpdateCountdown()
{
    if (remainingAttempts != 0 && currentTrack)
    {
        const System::DateTime now = ConfigTables::GetServerTime();
        const System::DateTime next = currentTrack->GetNextTime();
        if (now < next)
        {
            cooldownOver = false;
            const System::TimeSpan left = next.Subtract(now);
            // The text changes once a second: a frame within the same second writes nothing.
            const int32_t shown = left.get_Minutes() * 60 + left.get_Seconds();
            if (shown == countdownShown)
                return;
            countdownShown = shown;
            const std::string minutesSeconds = (left.get_Minutes() < 10 ? "0" : "") + std::to_string(left.get_Minutes()) + ":" +
                                               (left.get_Seconds() < 10 ? "0" : "") + std::to_string(left.get_Seconds());
            Write(countdownText, GameText::GetTextWith(kCountdownText, String::New(minutesSeconds)));
            return;
        }
        cooldownOver = true;
    }
    countdownShown = -1;
    Write(countdownText, String::Empty());
}

// ---- Actions ----

void Win60Window::OnMainButton()
{
    if (mode == 1)
    {
        OnStageAction();
        return;
    }
    if (cooldownOver && remainingAttempts != 0)
        ShowDifficultyPanel(true);
    else
        TextArgs::Notice(GameText::GetText(kNoAttemptsNow));
}

void Win60Window::OnStageAction()
{
    if (!currentStage)
        return;
    if (!currentStage->IsUnlocked())
    {
        TextArgs::Notice(currentStage->GetLockHint());
        return;
    }
    if (PlayerData::Instance()->GetLevel() < currentStage->minLevel)
    {
        TextArgs::Notice(GameText::GetTextWith(kStageLevelTooLow, int32_t(currentStage->minLevel)));
        return;
    }
    if (!CheckBag())
        return;
    if (currentStage->IsCleared())
    {
        TextArgs::Notice(GameText::GetText(kStageCleared));
        return;
    }
    const Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(currentStage->chapter);
    if (chapter && chapter->IsDone())
    {
        Mod5Sub11Ctrl::SweepChapter(uint32_t(currentStage->id));
        return;
    }
    if (!currentStage->MeetsFormationRequirement())
    {
        AskFormation();
        return;
    }
    Mod5Sub11Ctrl::Instance()->EnterStage(currentStage);
}

void Win60Window::AskFormation()
{
    GameUtil::ShowDialog3(GameText::GetText(kAskFormationTitle), GameText::GetText(kAskFormationText),
                          GameText::GetText(kAskFormationCancel), nullptr, GameText::GetText(kFightLabel60),
                          [this] { EnterStageAnyway(); }, kDialogAlign60);
}

void Win60Window::EnterStageAnyway() { Mod5Sub11Ctrl::Instance()->EnterStage(currentStage); }

const ActivityRow* Win60Window::RowToSend(int32_t difficulty)
{
    const ActivityRow* row = currentTrack ? currentTrack->GetRow(uint8_t(difficulty)) : nullptr;
    if (!row)
    {
        GAME_LOG1(String::New("Win60View: no difficulty " + std::to_string(difficulty)));
        return nullptr;
    }
    if (currentTrack->kind == 6 && !CheckBag())
        return nullptr;
    return row;
}

void Win60Window::OnChallenge(int32_t difficulty)
{
    const ActivityRow* row = RowToSend(difficulty);
    if (!row)
        return;
    if (!CheckAttempts())
        return;
    if (!IsLevelEnough(difficulty))
    {
        TextArgs::Notice(GameText::GetText(kLevelTooLow60));
        return;
    }
    if (!currentTrack->CheckPreviousCleared(uint8_t(difficulty)))
        return;
    SendForDifficulty(7, row->id);
}

void Win60Window::OnSweep(int32_t difficulty)
{
    const ActivityRow* row = RowToSend(difficulty);
    if (!row)
        return;
    if (!CheckAttempts() || !currentTrack->CheckPreviousCleared(uint8_t(difficulty)))
        return;
    SendForDifficulty(8, row->id);
    ShowDifficultyPanel(false);
}

bool Win60Window::CheckBag()
{
    if (!GameUtil::IsBagFull())
        return true;
    GameUtil::ShowDialog(GameText::GetText(kBagFullTitle60), GameText::GetText(kBagFullText60), GameText::GetText(kBagButton60),
                         [] { Win71Ctrl::Instance()->OpenPage(0); }, kDialogAlign60);
    return false;
}

bool Win60Window::CheckAttempts()
{
    if (currentTrack && currentTrack->GetRemainingAttempts() != 0)
        return true;
    GameUtil::ShowDialog(GameText::GetText(kStageCleared), GameText::GetText(kNoAttemptsText), String::Empty(), nullptr, kDialogAlign60);
    return false;
}

void Win60Window::OnReset()
{
    if (mode != 1 || !currentStage || currentStage->position == 1)
        return;
    Mod5Sub11Ctrl::Instance()->AskReset(currentStage->resetItemId, currentStage->chapter);
}

void Win60Window::OnRewards()
{
    if (mode != 1 || !currentStage)
        return;
    Win89Ctrl* rewards = Win89Ctrl::Instance();
    rewards->SetItemsFromRewardGroup(currentStage->rewardGroupId);
    rewards->ShowItemList(GameText::GetText(kRewardsText60), GameText::GetText(kRewardsBody), String::Empty());
}

void Win60Window::OpenFormation() { UIManager::Navigate(kFormationWindow, {1, 0}); }
void Win60Window::OnHome() { UIManager::BackToMain(); }
void Win60Window::OnBack() { UIManager::Back(); }

void Win60Window::StartModel(uint16_t effectId) { CoroutineMgr::Start(ModelRoutine(effectId)); }

Ref<System::IEnumerator> Win60Window::ModelRoutine(uint16_t effectId)
{
    const EffectRow effect = ConfigTables::GetEffectRow(effectId);
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(0, effect);
    const Ref<System::IEnumerator> spawn = GameObjectPool::CreateSpawnRoutine(0, modelParent, info, nullptr, true);
    const Ref<ZorvoEngine::Coroutine> running = CoroutineMgr::Start(spawn).Coroutine();
    if (running)
        co_yield running;
    GameObjectPool::PlayEntryAnimByKind(0, 1);
}
} // namespace Game
