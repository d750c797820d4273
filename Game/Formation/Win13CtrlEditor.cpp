// The formation controller's edits of the working copy, the scene helpers of window 13 and the
// membership queries other features ask.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13GroupPanel.h"
#include "Game/Formation/Win13View.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kNoRoleText = 21604;
constexpr int32_t kAlreadyInText = 21605;
constexpr int32_t kSameCharacterText = 21606;
constexpr int32_t kBusyText = 21317;
constexpr int32_t kSameCharacterElsewhereText = 980084;

bool Win13ValidRole(uint8_t roleIndex) { return roleIndex < PlayerData::kRoleSlots; }

uint16_t Win13CharacterOf(uint8_t roleIndex)
{
    return ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(roleIndex).roleId).characterId;
}
} // namespace

// ---- Edits --------------------------------------------------------------------------------------

bool Win13Ctrl::MoveByPlaces(uint8_t fromPlace, uint8_t toPlace, uint8_t formation)
{
    if (fromPlace == toPlace || formation >= kFormationCount)
        return false;
    FormationRecord& f = Working(formation);
    int32_t moving = -1;
    int32_t target = -1;
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const FormationSlot& s = (*f.Slots)[i];
        if (s.RoleIndex == kNoRole)
            continue;
        if (s.Position == fromPlace)
            moving = i;
        if (s.Position == toPlace)
            target = i;
    }
    if (moving < 0)
        return false;
    const uint8_t role = (*f.Slots)[moving].RoleIndex;
    if (HasSameCharacter(role, formation, false))
        return false;
    if (target < 0)
        MoveToEmptyPlace(formation, moving, toPlace, role);
    else
        SwapSlots(formation, moving, target, 2);
    pendingFromPlace = fromPlace;
    pendingToPlace = toPlace;
    return true;
}

void Win13Ctrl::MoveToEmptyPlace(int32_t formation, int32_t slot, uint8_t place, uint8_t roleIndex)
{
    FormationSlot& s = (*Working(formation).Slots)[slot];
    if (s.RoleIndex != roleIndex)
        return;
    s.Position = place;
    pendingMoveKind = 1;
    MarkDirty(formation);
    RefreshPlaceColliders();
}

void Win13Ctrl::SwapSlots(int32_t formation, int32_t slotA, int32_t slotB, int32_t mode)
{
    FormationSlot& a = (*Working(formation).Slots)[slotA];
    FormationSlot& b = (*Working(formation).Slots)[slotB];
    if (mode == 1 && a.RoleIndex != 0 && b.RoleIndex != 0)
        std::swap(a.RoleIndex, b.RoleIndex);
    else
        std::swap(a.Position, b.Position);
    pendingMoveKind = 3;
    MarkDirty(formation);
    RefreshPlaceColliders();
}

bool Win13Ctrl::MoveFigure(uint8_t fromPlace, uint8_t toPlace)
{
    if (fromPlace == toPlace)
        return false;
    int32_t moving = -1;
    int32_t target = -1;
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const FigureRecord& f = figures[static_cast<size_t>(i)];
        if (f.roleId == 0)
            continue;
        if (f.placeIndex == fromPlace)
            moving = i;
        if (f.placeIndex == toPlace)
            target = i;
    }
    if (moving < 0)
        return false;
    Win13View* view = GetWindow();
    if (view && view->GroupPanel().GetMemberStateAt(toPlace) == 2)
        return false;
    if (target < 0)
    {
        figures[static_cast<size_t>(moving)].placeIndex = toPlace;
        pendingMoveKind = 1;
    }
    else
    {
        std::swap(figures[static_cast<size_t>(moving)].placeIndex, figures[static_cast<size_t>(target)].placeIndex);
        pendingMoveKind = 3;
    }
    RefreshPlaceColliders();
    pendingFromPlace = fromPlace;
    pendingToPlace = toPlace;
    return true;
}

int32_t Win13Ctrl::FindFreeSlot() const
{
    const FormationRecord f = GetWorkingFormation(selectedFormation);
    for (int32_t i = 0; i < kSlotCount; ++i)
        if ((*f.Slots)[i].RoleIndex == kNoRole)
            return i;
    return -1;
}

int32_t Win13Ctrl::FindFreePlace() const
{
    const FormationRecord f = GetWorkingFormation(selectedFormation);
    std::array<bool, kPlaceCount> taken{};
    for (const FormationSlot& s : *f.Slots)
        if (s.Position < kPlaceCount)
            taken[s.Position] = true;
    for (int32_t p = 0; p < kPlaceCount; ++p)
        if (!taken[static_cast<size_t>(p)])
            return p;
    return -1;
}

void Win13Ctrl::AssignSlot(int32_t formation, uint8_t roleIndex, int32_t slot, uint8_t place)
{
    (*Working(formation).Slots)[slot] = FormationSlot{roleIndex, place};
    MarkDirty(formation);
    RefreshPlaceColliders();
}

void Win13Ctrl::SetSlotRole(int32_t formation, uint8_t roleIndex, int32_t slot)
{
    (*Working(formation).Slots)[slot].RoleIndex = roleIndex;
    MarkDirty(formation);
}

void Win13Ctrl::AddRole(uint8_t roleIndex)
{
    RecordCall("Win13Ctrl", "AddRole", roleIndex);
    if (selectedFormation >= kFormationCount)
        return;
    const RoleRecord role = PlayerData::Instance()->GetRole(roleIndex);
    if (role.roleId == 0)
        return TextArgs::NoticeText(kNoRoleText);
    if (ContainsRole(roleIndex, selectedFormation))
        return TextArgs::NoticeText(kAlreadyInText);
    if (HasSameCharacter(roleIndex, selectedFormation, true))
        return TextArgs::NoticeText(kSameCharacterText);
    if (role.flag >= 2)
        return TextArgs::NoticeText(kBusyText);
    const int32_t slot = FindFreeSlot();
    const int32_t place = FindFreePlace();
    if (slot < 0 || place < 0)
        return;
    AssignSlot(selectedFormation, roleIndex, slot, static_cast<uint8_t>(place));
    UIManager::Back();
    RefreshFormationPower();
}

void Win13Ctrl::ReplaceRole(uint8_t roleIndex)
{
    RecordCall("Win13Ctrl", "ReplaceRole", roleIndex);
    if (selectedFormation >= kFormationCount)
        return;
    Win13View* view = GetWindow();
    const int32_t target = view ? view->GetSelectedPlace() : -1;
    const FormationRecord& f = Working(selectedFormation);
    bool found = false;
    uint8_t ownSlot = 255;
    uint8_t placeSlot = 255;
    const uint16_t character = Win13CharacterOf(roleIndex);
    for (int32_t k = 0; k < kSlotCount; ++k)
    {
        const FormationSlot& s = (*f.Slots)[k];
        if (s.RoleIndex == kNoRole)
            continue;
        if (s.RoleIndex == roleIndex)
        {
            found = true;
            ownSlot = static_cast<uint8_t>(k);
        }
        if (s.Position == target)
            placeSlot = static_cast<uint8_t>(k);
        else if (!found && Win13CharacterOf(s.RoleIndex) == character)
            return TextArgs::NoticeText(kSameCharacterElsewhereText);
    }
    // No general stands on the selected place: nothing is replaced, and the picker stays with the
    // words that say so rather than taking the choice in silence.
    if (placeSlot == 255)
        return TextArgs::NoticeText(kNoGeneralOnPlaceText);
    if (!found)
        SetSlotRole(selectedFormation, roleIndex, placeSlot);
    else if (ownSlot != 255)
        SwapSlots(selectedFormation, placeSlot, ownSlot, 1);
    UIManager::Back();
    RefreshFormationPower();
}

void Win13Ctrl::ApplyPendingMove()
{
    FormationServices& s = Services();
    if (pendingMoveKind == 1 && s.MoveModel)
        s.MoveModel(pendingFromPlace, pendingToPlace);
    else if (pendingMoveKind == 3 && s.SwapModels)
        s.SwapModels(pendingFromPlace, pendingToPlace);
    pendingMoveKind = 0;
    Win13View* view = GetWindow();
    if (view && (view->GetPage() == 0 || view->GetPage() == 3))
        RefreshFormationPower();
}

// ---- Scene helpers ------------------------------------------------------------------------------

ZorvoEngine::Vector3 Win13Ctrl::ModelPosition(int32_t place)
{
    const ZorvoEngine::Vector3 p = placePositions[static_cast<size_t>(place)];
    Win13View* view = GetWindow();
    return view ? view->ToFigureSpace(p) : p;
}

void Win13Ctrl::PlaceFormationModels()
{
    if (!Services().SetModelPosition)
        return;
    for (const FormationSlot& s : *GetWorkingFormation(selectedFormation).Slots)
        if (s.RoleIndex != kNoRole && s.Position < kPlaceCount)
        {
            const ZorvoEngine::Vector3 p = ModelPosition(s.Position);
            Services().SetModelPosition(s.Position, p.x, p.y, p.z);
        }
}

void Win13Ctrl::PlaceFigureModels()
{
    if (!Services().SetModelPosition)
        return;
    for (const FigureRecord& f : figures)
        if (f.roleId != 0 && f.placeIndex < kPlaceCount)
        {
            const ZorvoEngine::Vector3 p = ModelPosition(f.placeIndex);
            Services().SetModelPosition(f.placeIndex, p.x, p.y, p.z);
        }
}

ZorvoEngine::Vector3 Win13Ctrl::GetPlacePosition(int32_t place) const
{
    return place >= 0 && place < kPlaceCount ? placePositions[static_cast<size_t>(place)] : ZorvoEngine::Vector3{0, 0, 0};
}

ZorvoEngine::Vector3 Win13Ctrl::ClampToScene(const ZorvoEngine::Vector3& v) const
{
    const ZorvoEngine::Vector3& lo = sceneBounds[0];
    const ZorvoEngine::Vector3& hi = sceneBounds[1];
    return ZorvoEngine::Vector3{std::clamp(v.x, lo.x, hi.x), std::clamp(v.y, lo.y, hi.y), std::clamp(v.z, lo.z, hi.z)};
}

ZorvoEngine::Vector3 Win13Ctrl::MarkerPosition(int32_t place) const
{
    return place >= 0 && place < kPlaceCount ? markerPositions[static_cast<size_t>(place)] : ZorvoEngine::Vector3{0, 0, 0};
}

std::pair<float, float> Win13Ctrl::MarkerScale(int32_t place) const
{
    const bool middleColumn = place == 1 || place == 4 || place == 7;
    const bool middleRow = place == 3 || place == 4 || place == 5;
    return {markerScaleX[middleColumn ? 1 : 0], markerScaleY[middleRow ? 1 : 0]};
}

void Win13Ctrl::ShowPlaceMarker(int32_t place)
{
    Win13View* view = GetWindow();
    if (!view || place < 0 || place >= kPlaceCount)
        return;
    const std::pair<float, float> scale = MarkerScale(place);
    view->MovePlaceMarker(MarkerPosition(place), scale.first, scale.second);
}

void Win13Ctrl::SetPlaceMarkerActive(bool active)
{
    Win13View* view = GetWindow();
    if (view && view->IsPlaceMarkerActive() != active)
        view->SetPlaceMarkerObjectActive(active);
}

// ---- Membership ---------------------------------------------------------------------------------

bool Win13Ctrl::ContainsRole(uint8_t roleIndex, int32_t formation) const
{
    return FindSlotOfRole(formation, roleIndex) != kNoPlace;
}

uint8_t Win13Ctrl::FindSlotOfRole(int32_t formation, uint8_t roleIndex) const
{
    const FormationRecord* f = WorkingIf(formation);
    if (!f || roleIndex == kNoRole)
        return kNoPlace;
    for (int32_t i = 0; i < kSlotCount; ++i)
        if ((*f->Slots)[i].RoleIndex == roleIndex)
            return static_cast<uint8_t>(i);
    return kNoPlace;
}

bool Win13Ctrl::HasSameCharacter(uint8_t roleIndex, int32_t formation, bool includeSelf) const
{
    const FormationRecord* f = WorkingIf(formation);
    if (!f || !Win13ValidRole(roleIndex))
        return false;
    const uint16_t character = Win13CharacterOf(roleIndex);
    for (const FormationSlot& s : *f->Slots)
    {
        if (!Win13ValidRole(s.RoleIndex) || (s.RoleIndex == roleIndex && !includeSelf))
            continue;
        if (Win13CharacterOf(s.RoleIndex) == character)
            return true;
    }
    return false;
}

namespace
{
Ref<Array<FormationSlot>> Win13PlayerSlots(int32_t formation, const Ref<Array<FormationSlot>>& slots)
{
    if (slots)
        return slots;
    if (formation < 0 || formation >= PlayerData::kFormationCount)
        return Array<FormationSlot>::New(0);
    const FormationRecord f = PlayerData::Instance()->GetFormation(formation);
    return f.Slots ? f.Slots : Array<FormationSlot>::New(0);
}
} // namespace

bool Win13Ctrl::IsCharacterDeployed(uint16_t roleRowId, int32_t formation, const Ref<Array<FormationSlot>>& slots) const
{
    const RoleRow row = ConfigTables::GetRoleRow(roleRowId);
    if (row.id == 0)
        return false;
    // Every slot is tested, an empty one reading as the all-zero role.
    for (const FormationSlot& s : *Win13PlayerSlots(formation, slots))
        if (Win13CharacterOf(s.RoleIndex) == row.characterId)
            return true;
    for (const PostRecord& p : posts)
        if (p.roleIndex != kNoRole && Win13CharacterOf(p.roleIndex) == row.characterId)
            return true;
    return false;
}

bool Win13Ctrl::FindRoleInFormation(uint16_t roleId, int32_t formation, RoleRecord& found)
{
    for (const FormationSlot& s : *Win13PlayerSlots(formation, nullptr))
    {
        if (s.RoleIndex == kNoRole)
            continue;
        const RoleRecord r = PlayerData::Instance()->GetRole(s.RoleIndex);
        if (r.roleId == roleId)
        {
            found = r;
            return true;
        }
    }
    found = NewRecord<RoleRecord>();
    return false;
}

bool Win13Ctrl::IsRoleIdInFormation(uint16_t roleId, int32_t formation)
{
    RoleRecord found{};
    return FindRoleInFormation(roleId, formation, found);
}

bool Win13Ctrl::IsCharacterInFormation(uint16_t characterId, int32_t formation)
{
    for (const FormationSlot& s : *Win13PlayerSlots(formation, nullptr))
        if (Win13CharacterOf(s.RoleIndex) == characterId)
            return true;
    return false;
}

int32_t Win13Ctrl::CountCategory(int32_t formation, uint8_t value, const Ref<Array<FormationSlot>>& slots)
{
    int32_t n = 0;
    for (const FormationSlot& s : *Win13PlayerSlots(formation, slots))
        if (s.RoleIndex != kNoRole && s.RoleIndex != 0 &&
            ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(s.RoleIndex).roleId).category == value)
            ++n;
    return n;
}

int32_t Win13Ctrl::CountGroupCode(int32_t formation, uint8_t value, const Ref<Array<FormationSlot>>& slots)
{
    const Ref<Array<FormationSlot>> list = Win13PlayerSlots(formation, slots);
    int32_t n = 0;
    for (int32_t i = 0; i < list->GetLength(); ++i)
    {
        const FormationSlot& s = (*list)[i];
        if (s.RoleIndex == kNoRole || s.RoleIndex == 0 ||
            ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(s.RoleIndex).roleId).group != value)
            continue;
        ++n;
        if (i == 0 && PlayerData::Instance()->GetCategory() == value)
            ++n;
    }
    return n;
}

bool Win13Ctrl::SlotsContainRole(uint8_t roleIndex, const Ref<Array<FormationSlot>>& slots)
{
    if (!slots)
        return false;
    for (const FormationSlot& s : *slots)
        if (s.RoleIndex == roleIndex)
            return true;
    return false;
}
} // namespace Game
