#include "Game/Guide/Win134Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Guide/Win134Calls.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(GuideEntry) {}
GAME_DEFINE_CLASS(Win134Ctrl) {}

const std::array<int32_t, 19> Win134Ctrl::kBadgeKinds = {1000,  2000,  3000,  4000,  5000,  6000,  7000,
                                                        8000,  9000,  10000, 11000, 12000, 13000, 16000,
                                                        17000, 18000, 19000, 20000, 22000};
const std::array<uint8_t, 5> Win134Ctrl::kGuideTypes = {1, 2, 3, 4, 5};

namespace
{
Hook<bool(const System::Ref<ZorvoEngine::GameObject>&, int32_t, uint8_t, uint8_t, uint16_t)> gGuideStart{"GuideSequenceAction", "StartHook"};
constexpr int32_t kUncheckedKind = 16000;
} // namespace

void GuideSequenceAction::SetStartHook(StartHook hook) { gGuideStart = hook; }

void GuideSequenceAction::Play(const Ref<ZorvoEngine::GameObject>& target) const
{
    if (gGuideStart)
        gGuideStart(target, sequenceId, 2, 2, 0);
}

bool GuideEntry::IsLevelMet() const
{
    // The level field of the player's role record 0.
    return PlayerData::Instance()->GetLevel() >= row.levelReq;
}

bool GuideEntry::IsTierMet() const { return PlayerData::Instance()->GetTier() >= row.tierReq; }

bool GuideEntry::IsFlagMet() const { return row.flagReq == 0 || PlayerData::Instance()->HasFlag(row.flagReq); }

bool GuideEntry::TryGetReward(int32_t index, ItemDisplayEntry& reward) const
{
    if (!hasRewards || index < 0 || index >= static_cast<int32_t>(rewards.size()))
        return false;
    reward = rewards[static_cast<size_t>(index)];
    return true;
}

void GuideEntry::Start() const
{
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    action.Play(actor ? actor->GetModelGameObject() : nullptr);
}

void Win134Ctrl::InstallHooks()
{
    ConfigTables::Hooks().GuideTableFilled = [](const Ref<Array<GuideRow>>& rows) { Win134Ctrl::Instance()->AddRows(rows); };
}

void Win134Ctrl::Init()
{
    Singleton::Init();
    entries.clear();
    kindChannels.clear();
    for (int32_t kind : kBadgeKinds)
        kindChannels[kind] = std::make_unique<Channel>([](BadgeChecker& checker, const int32_t&) { checker.Recheck(); });
    typeLists.clear();
    for (uint8_t type : kGuideTypes)
        typeLists[type];
    typeBadges.assign(kGuideTypes.size(), false);
    lastAvailable.assign(kGuideTypes.size(), -1);
}

void Win134Ctrl::AddRows(const Ref<Array<GuideRow>>& rows)
{
    if (!rows)
        return;
    for (const GuideRow& row : *rows)
    {
        const int32_t kind = row.badgeId - row.badgeId % 1000;
        const int32_t sub = row.badgeId % 1000;
        Ref<GuideEntry> entry = New<GuideEntry>();
        entry->row = row;
        entry->checker = BadgeCheckerRegistry::Get(kind, sub);
        entry->action.sequenceId = row.sequenceId;
        const RewardGroupRow group = ConfigTables::GetRewardGroup(row.rewardGroup);
        entry->hasRewards = group.id != 0;
        if (entry->hasRewards && group.entries)
            entry->rewards = ItemListPopupCtrl::Instance()->BuildList(std::vector<RewardEntry>(group.entries->begin(), group.entries->end()));
        entries.push_back(entry);
        // A row of a type without a tab is kept among the entries only.
        auto list = typeLists.find(row.type);
        if (list != typeLists.end())
            list->second.push_back(entry);
        if (kind != kUncheckedKind)
            AddToKindChannel(kind, entry->checker);
    }
}

const std::vector<Ref<GuideEntry>>* Win134Ctrl::ListOf(int32_t typeIndex) const
{
    if (typeIndex < 0 || typeIndex >= static_cast<int32_t>(kGuideTypes.size()))
        return nullptr;
    auto it = typeLists.find(kGuideTypes[static_cast<size_t>(typeIndex)]);
    return it != typeLists.end() ? &it->second : nullptr;
}

int32_t Win134Ctrl::CompareEntries(const GuideEntry& a, const GuideEntry& b)
{
    const bool aa = a.IsAvailable(), ba = b.IsAvailable();
    if (aa != ba)
        return aa ? -1 : 1;
    return a.row.id < b.row.id ? -1 : (a.row.id > b.row.id ? 1 : 0);
}

void Win134Ctrl::Refresh()
{
    for (auto& [kind, channel] : kindChannels)
        channel->Raise(kind);
    for (size_t i = 0; i < kGuideTypes.size(); ++i)
    {
        std::vector<Ref<GuideEntry>>& list = typeLists[kGuideTypes[i]];
        std::stable_sort(list.begin(), list.end(),
                         [](const Ref<GuideEntry>& a, const Ref<GuideEntry>& b) { return CompareEntries(*a, *b) < 0; });
        int32_t d = -1;
        for (int32_t c = 0; c < static_cast<int32_t>(list.size()) && list[static_cast<size_t>(c)]->IsAvailable(); ++c)
            d = c;
        lastAvailable[i] = d;
    }
    for (size_t i = 0; i < kGuideTypes.size(); ++i)
    {
        typeBadges[i] = false;
        for (const Ref<GuideEntry>& e : typeLists[kGuideTypes[i]])
            if (e->IsAvailable() && e->HasBadge())
            {
                typeBadges[i] = true;
                break;
            }
    }
}

void Win134Ctrl::SelectType(int32_t index)
{
    const std::vector<Ref<GuideEntry>>* list = ListOf(index);
    if (!list)
        return;
    selectedType = index;
    selected = nullptr;
    for (const Ref<GuideEntry>& e : *list)
        if (e->IsAvailable())
        {
            selected = e;
            break;
        }
    RefreshWindow();
}

void Win134Ctrl::SelectEntry(int32_t rowIndex)
{
    const std::vector<Ref<GuideEntry>>* list = ListOf(selectedType);
    if (!list || rowIndex < 0 || rowIndex >= static_cast<int32_t>(list->size()))
        return;
    selected = (*list)[static_cast<size_t>(rowIndex)];
    RefreshDetail();
}

GuideEntry* Win134Ctrl::GetEntry(int32_t rowIndex) const
{
    const std::vector<Ref<GuideEntry>>* list = ListOf(selectedType);
    if (!list || rowIndex < 0 || rowIndex >= static_cast<int32_t>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(rowIndex)].Get();
}

void Win134Ctrl::StartSelected()
{
    if (selected)
        selected->Start();
}

void Win134Ctrl::RefreshWindow()
{
    if (Win134Calls* view = Win134Calls::Find())
        view->ShowSelection(selectedType, selected.Get());
}

void Win134Ctrl::RefreshDetail()
{
    if (Win134Calls* view = Win134Calls::Find())
        view->ShowDetail(selected.Get());
}

void Win134Ctrl::AddToKindChannel(int32_t kind, const Ref<BadgeChecker>& checker)
{
    auto it = kindChannels.find(kind);
    if (it != kindChannels.end())
        it->second->AddListener(checker);
}

void Win134Ctrl::RemoveFromKindChannel(int32_t kind, const Ref<BadgeChecker>& checker)
{
    auto it = kindChannels.find(kind);
    if (it != kindChannels.end())
        it->second->RemoveListener(checker);
}

void Win134Ctrl::RaiseKindChannel(int32_t kind)
{
    auto it = kindChannels.find(kind);
    if (it != kindChannels.end())
        it->second->Raise(kind);
}

void Win134Ctrl::ClearKindChannels()
{
    for (auto& [kind, channel] : kindChannels)
        channel->Clear();
}
} // namespace Game
