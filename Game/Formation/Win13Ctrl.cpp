#include "Game/Formation/Win13Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13View.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win13Ctrl)
{
}

namespace
{
// A test exchange starts from a fresh controller, as it does from fresh seams.
[[maybe_unused]] const bool gWin13Reset = (ReplySink::AddSeamReset(&Win13Ctrl::Release), true);
// A new account starts from a fresh controller.
[[maybe_unused]] const bool gWin13AccountReset = (AccountResets::Register("Win13Ctrl", [] { Win13Ctrl::Release(); }), true);

constexpr uint8_t kFormationModule = 4;
constexpr uint8_t kSaveSub = 9;
constexpr uint8_t kMakeCurrentSub = 13;

FormationRecord Win13DefaultRecord()
{
    FormationRecord f = NewRecord<FormationRecord>();
    f.Value = -1;
    f.Slots = Array<FormationSlot>::New(Win13Ctrl::kSlotCount);
    for (FormationSlot& s : *f.Slots)
        s = FormationSlot{Win13Ctrl::kNoRole, Win13Ctrl::kNoPlace};
    return f;
}
} // namespace

FormationServices& Win13Ctrl::Services()
{
    static FormationServices services;
    return services;
}

void Win13Ctrl::Init()
{
    static const std::array<ZorvoEngine::Vector3, kPlaceCount> places = {{{-91.4f, -150.4f, -300},
                                                                         {-200.2f, -100.9f, -200},
                                                                         {-293, -45, -100},
                                                                         {-14.2f, -97.2f, -200},
                                                                         {-90, -45, -100},
                                                                         {-193, 0, 0},
                                                                         {113.49f, -45, -100},
                                                                         {3.62f, 1.1f, 0},
                                                                         {-95.3f, 51.86f, 0}}};
    static const std::array<ZorvoEngine::Vector3, kPlaceCount> markers = {{{-94.8f, -146.54f, 500},
                                                                          {-193.2f, -95.22f, 500},
                                                                          {-295.5f, -46.7f, 500},
                                                                          {6.2f, -91.5f, 500},
                                                                          {-92.2f, -43.44f, 500},
                                                                          {-194.4f, 5.5f, 500},
                                                                          {104.86f, -42.9f, 500},
                                                                          {3.6f, 6.37f, 500},
                                                                          {-95.34f, 54.63f, 500}}};
    placePositions = places;
    markerPositions = markers;
    sceneBounds = {ZorvoEngine::Vector3{-343, -200.4f, -350}, ZorvoEngine::Vector3{163.49f, 101.86f, 50}};
    // The slots hold no role and no item until their status is known (an all-zero slot would claim
    // role 0 and the item of equipment index 0).
    timedSlots = {};
    ResetTimedSlots();
    timedSlotRoles = {};
    timedQueryPending = {};
    timerKeys = {5, 6};
    selectedFormation = 255;
}

void Win13Ctrl::InstallHooks()
{
    PlayerHooks& h = PlayerData::Hooks();
    h.CopyFormations = [] { Win13Ctrl::Instance()->LoadFormations(); };
    h.IsRoleInFormation = [](int32_t roleIndex) {
        const PlayerData* player = PlayerData::Instance();
        return roleIndex >= 0 && roleIndex < 256 &&
               SlotsContainRole(static_cast<uint8_t>(roleIndex), player->GetFormation(player->GetCurrentFormationIndex()).Slots);
    };
    h.PartnerList = [] {
        std::vector<PartnerListEntry> list;
        for (const PostRecord& p : Win13Ctrl::Instance()->posts)
            list.push_back(PartnerListEntry{p.rowId, p.level, p.roleIndex});
        return list;
    };
}

// ---- The window ---------------------------------------------------------------------------------

Win13View* Win13Ctrl::GetWindow() { return Win13View::Find(); }

void Win13Ctrl::MarkWindowStale()
{
    if (Win13View* view = GetWindow())
        view->SetReadParameters(true);
}

void Win13Ctrl::StartWindowRefresh()
{
    if (Win13View* view = GetWindow())
        view->StartLoadModels();
}

void Win13Ctrl::OpenGroupPage() { UIManager::Navigate(kWindow, {1, 1}); }
void Win13Ctrl::OpenViewPage() { UIManager::Navigate(kWindow, {1, 2}); }

// ---- The working copy ---------------------------------------------------------------------------

FormationRecord& Win13Ctrl::Working(int32_t formation)
{
    if (!formationsBuilt)
    {
        formationsBuilt = true;
        for (FormationRecord& f : formations)
            f = Win13DefaultRecord();
    }
    return formations.at(static_cast<size_t>(formation));
}

const FormationRecord* Win13Ctrl::WorkingIf(int32_t formation) const
{
    if (!formationsBuilt || formation < 0 || formation >= kFormationCount)
        return nullptr;
    return &formations[static_cast<size_t>(formation)];
}

FormationRecord Win13Ctrl::GetWorkingFormation(int32_t index) const
{
    const FormationRecord* f = WorkingIf(index);
    return f ? *f : Win13DefaultRecord();
}

uint16_t Win13Ctrl::GetSlot(int32_t formation, int32_t slot) const
{
    const FormationRecord* f = WorkingIf(formation);
    if (!f || slot < 0 || slot >= kSlotCount)
        return 0;
    const FormationSlot s = (*f->Slots)[slot];
    return static_cast<uint16_t>(s.RoleIndex | (s.Position << 8));
}

void Win13Ctrl::LoadFormations()
{
    const PlayerData* player = PlayerData::Instance();
    formationsBuilt = true;
    for (int32_t i = 0; i < kFormationCount; ++i)
    {
        FormationRecord f = Win13DefaultRecord();
        const FormationRecord stored = player->GetFormation(i);
        if (stored.Slots)
            for (int32_t j = 0; j < kSlotCount && j < stored.Slots->GetLength(); ++j)
                (*f.Slots)[j] = (*stored.Slots)[j];
        formations[static_cast<size_t>(i)] = f;
        dirty[static_cast<size_t>(i)] = false;
    }
    RefreshItemSlots();
    RefreshPlaceColliders();
}

void Win13Ctrl::RefreshItemSlots()
{
    const PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < kFormationCount; ++i)
        Working(i).Value = player->GetFormation(i).Value;
}

void Win13Ctrl::RefreshPlaceColliders()
{
    Win13View* view = GetWindow();
    if (!view)
        return;
    std::array<bool, kPlaceCount> enabled{};
    if (view->GetPage() == 0)
    {
        const FormationRecord f = GetWorkingFormation(selectedFormation);
        for (const FormationSlot& s : *f.Slots)
            if (s.RoleIndex != kNoRole && s.Position < kPlaceCount)
                enabled[s.Position] = true;
    }
    else
        for (const FigureRecord& fig : figures)
            if (fig.roleId != 0 && fig.placeIndex < kPlaceCount)
                enabled[fig.placeIndex] = true;
    view->SetPlaceColliders(enabled);
}

void Win13Ctrl::SelectCurrentFormation() { selectedFormation = PlayerData::Instance()->GetCurrentFormationIndex(); }

void Win13Ctrl::MarkDirty(int32_t formation)
{
    if (formation >= 0 && formation < kFormationCount)
        dirty[static_cast<size_t>(formation)] = true;
}

bool Win13Ctrl::IsDirty(int32_t formation) const
{
    return formation >= 0 && formation < kFormationCount && dirty[static_cast<size_t>(formation)];
}

void Win13Ctrl::StoreFormation(int32_t formation)
{
    if (formation < 0 || formation >= kFormationCount)
        return;
    const FormationRecord& f = Working(formation);
    PlayerData::Instance()->SetFormation(formation, f.Value, f.Slots);
}

void Win13Ctrl::MakeSelectionCurrent() { PlayerData::Instance()->SetCurrentFormationIndex(selectedFormation); }

bool Win13Ctrl::SaveFormations()
{
    RecordCall("Win13Ctrl", "SaveFormations");
    Win13View* view = GetWindow();
    if (!view || view->GetPage() != 0)
        return false;
    bool sent = false;
    // A formation without a general would send the player into battle with no one: it is shown, and
    // it becomes the current one only once it holds a general.
    if (selectedFormation != PlayerData::Instance()->GetCurrentFormationIndex() && HasAnyRole(selectedFormation))
    {
        PacketIO::WriteByte(selectedFormation);
        NetManager::SendRequest(kFormationModule, kMakeCurrentSub, true);
        sent = true;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < kFormationCount; ++i)
    {
        if (!dirty[static_cast<size_t>(i)])
            continue;
        const FormationRecord& f = Working(i);
        PacketIO::WriteByte(static_cast<uint8_t>(i));
        PacketIO::WriteInt32(f.Value);
        for (const FormationSlot& s : *f.Slots)
        {
            PacketIO::WriteByte(s.RoleIndex);
            PacketIO::WriteByte(s.Position);
        }
        NetManager::SendRequest(kFormationModule, kSaveSub, true);
        dirty[static_cast<size_t>(i)] = false;
        m_Unacknowledged.push_back(i);
        ++count;
        sent = true;
    }
    pendingSaves = count;
    return sent;
}

bool Win13Ctrl::HasAnyRole(int32_t formation) const
{
    const FormationRecord* f = WorkingIf(formation);
    if (!f || !f->Slots)
        return false;
    for (const FormationSlot& s : *f->Slots)
        if (s.RoleIndex != kNoRole)
            return true;
    return false;
}

bool Win13Ctrl::OnFormationSaved()
{
    const bool last = pendingSaves <= 1;
    if (pendingSaves > 0)
        --pendingSaves;
    return last;
}

void Win13Ctrl::RestoreFormation(int32_t formation)
{
    if (formation < 0 || formation >= kFormationCount)
        return;
    FormationRecord f = Win13DefaultRecord();
    const FormationRecord stored = PlayerData::Instance()->GetFormation(formation);
    if (stored.Slots)
        for (int32_t j = 0; j < kSlotCount && j < stored.Slots->GetLength(); ++j)
            (*f.Slots)[j] = (*stored.Slots)[j];
    f.Value = stored.Value;
    Working(formation) = f;
    dirty[static_cast<size_t>(formation)] = false;
}

void Win13Ctrl::OnFormationRefused()
{
    if (m_Unacknowledged.empty())
    {
        LogString("Win13Ctrl: a formation save was refused while none was waiting");
        return;
    }
    const int32_t formation = m_Unacknowledged.front();
    m_Unacknowledged.erase(m_Unacknowledged.begin());
    // The server keeps the formation it had: the window shows that one again, and the person is
    // told that the changes were not kept, rather than holding edits that no one will send.
    RestoreFormation(formation);
    LogString("Win13Ctrl: the save of formation " + std::to_string(formation) +
              " was refused; the window shows the formation the server kept");
    GameUtil::ShowMessage(GameText::GetText(kSaveRefusedText), 7);
    if (GetWindow())
    {
        RefreshPlaceColliders();
        MarkWindowStale();
        StartWindowRefresh();
    }
}

bool Win13Ctrl::OnFormationAcknowledged(int32_t formation)
{
    const auto it = std::find(m_Unacknowledged.begin(), m_Unacknowledged.end(), formation);
    if (it == m_Unacknowledged.end())
        return false;
    m_Unacknowledged.erase(it);
    return true;
}

bool Win13Ctrl::IsAnyDirty() const { return std::find(dirty.begin(), dirty.end(), true) != dirty.end(); }

void Win13Ctrl::ClearFigures() { figures.fill(FigureRecord::Cleared()); }

void Win13Ctrl::SetViewedFormation(const std::array<FigureRecord, kSlotCount>& value, const EquipRecord& item, uint16_t value16)
{
    figures = value;
    viewedItem = item;
    viewedValue = value16;
}

// ---- Wire checks --------------------------------------------------------------------------------

void SanitizeFormationSlots(const Ref<Array<FormationSlot>>& slots, const char* source)
{
    if (!slots)
        return;
    std::array<bool, Win13Ctrl::kPlaceCount> placeTaken{};
    std::array<bool, 256> roleTaken{};
    for (int32_t i = 0; i < slots->GetLength(); ++i)
    {
        FormationSlot& s = (*slots)[i];
        if (s.RoleIndex == Win13Ctrl::kNoRole)
        {
            s.Position = Win13Ctrl::kNoPlace;
            continue;
        }
        const char* fault = s.Position >= Win13Ctrl::kPlaceCount             ? "a place outside 0-8"
                            : s.RoleIndex >= PlayerData::kRoleSlots          ? "a role index beyond the roles"
                            : placeTaken[s.Position]                         ? "a place another slot holds"
                            : roleTaken[s.RoleIndex]                         ? "a role another slot holds"
                                                                             : nullptr;
        if (fault)
        {
            LogString(std::string(source) + ": slot " + std::to_string(i) + " names " + fault + "; it is left empty");
            s = FormationSlot{Win13Ctrl::kNoRole, Win13Ctrl::kNoPlace};
            continue;
        }
        placeTaken[s.Position] = true;
        roleTaken[s.RoleIndex] = true;
    }
}

void SanitizeFigures(std::array<FigureRecord, Win13Ctrl::kSlotCount>& figures, const char* source)
{
    std::array<bool, Win13Ctrl::kPlaceCount> placeTaken{};
    for (size_t i = 0; i < figures.size(); ++i)
    {
        FigureRecord& f = figures[i];
        if (f.roleId == 0 || f.placeIndex == Win13Ctrl::kNoPlace)
            continue;
        if (f.placeIndex >= Win13Ctrl::kPlaceCount || placeTaken[f.placeIndex])
        {
            LogString(std::string(source) + ": figure " + std::to_string(i) + " names " +
                      (f.placeIndex >= Win13Ctrl::kPlaceCount ? "a place outside 0-8" : "a place another figure holds") +
                      "; it is left unplaced");
            f.placeIndex = Win13Ctrl::kNoPlace;
            continue;
        }
        placeTaken[f.placeIndex] = true;
    }
}
void Win13Ctrl::OpenFormationWindow() { UIManager::Navigate(13, {1, 1}); }
} // namespace Game
