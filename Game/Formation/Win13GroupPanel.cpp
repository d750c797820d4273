#include "Game/Formation/Win13GroupPanel.h"

#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

void Win13GroupPanel::RequestMembers()
{
    const FormationServices& s = Win13Ctrl::Services();
    if (s.IsGroupActive && s.IsGroupActive())
    {
        ResetMembers();
        NetManager::SendRequest(4, 152, true);
        return;
    }
    GameUtil::ShowMessage(GameText::GetText(kNotInGroupText), kMessageNotice);
    UIManager::Back();
}

void Win13GroupPanel::ResetMembers()
{
    members = {};
    m_HasMembers = true;
}

void Win13GroupPanel::SetMember(uint32_t memberId, const Ref<String>& rawName, const std::array<GroupFigure, 2>& figures,
                                int32_t index)
{
    if (index < 0 || index >= kMembers)
        return;
    members[static_cast<size_t>(index)] = GroupMember{GameText::StripPadding(rawName), memberId, figures};
    m_HasMembers = true;
}

void Win13GroupPanel::UpdateSecondFigure(uint32_t memberId, const GroupFigure& figure)
{
    for (GroupMember& m : members)
        if (m.memberId == memberId)
            m.figures[1] = figure;
}

void Win13GroupPanel::PublishFigures()
{
    std::array<FigureRecord, Win13Ctrl::kSlotCount> records{};
    for (int32_t i = 0; i < kMembers; ++i)
        for (int32_t j = 0; j < 2; ++j)
        {
            const GroupFigure& f = members[static_cast<size_t>(i)].figures[static_cast<size_t>(j)];
            records[static_cast<size_t>(2 * i + j)] =
                FigureRecord{f.roleId, static_cast<uint8_t>(f.valueB & 0xFF), static_cast<uint8_t>(f.place - 1)};
        }
    SanitizeFigures(records, "(4,152) group figures");
    Win13Ctrl::Instance()->SetFigures(records);
    const Ref<String> own = PlayerData::Instance()->GetPlayerName();
    isFirstMember = String::Equals(members[0].name, own);
    if (!UIManager::IsShown(Win13Ctrl::kWindow))
        return;
    if (Win13View* view = Win13View::Find())
    {
        view->ReleaseModels();
        view->Refresh();
    }
}

int32_t Win13GroupPanel::FindFigure(int32_t place) const
{
    for (int32_t i = 0; i < kMembers; ++i)
        for (int32_t j = 0; j < 2; ++j)
            if (members[static_cast<size_t>(i)].figures[static_cast<size_t>(j)].place == place)
                return 2 * i + j;
    return -1;
}

int32_t Win13GroupPanel::GetFigureKind(int32_t place) const
{
    if (place == members[0].figures[0].place)
        return 0;
    const int32_t found = FindFigure(place);
    return found >= 0 && found % 2 == 1 ? 1 : 2;
}

GroupFigure Win13GroupPanel::GetFigureAt(int32_t place) const
{
    const int32_t found = FindFigure(place);
    return found >= 0 ? members[static_cast<size_t>(found / 2)].figures[static_cast<size_t>(found % 2)] : GroupFigure{};
}

Ref<String> Win13GroupPanel::GetMemberNameAt(int32_t place) const
{
    const int32_t found = FindFigure(place);
    return found >= 0 ? members[static_cast<size_t>(found / 2)].name : String::Empty();
}

Ref<String> Win13GroupPanel::GetFigureLabelAt(int32_t place) const
{
    const int32_t found = FindFigure(place);
    if (found < 0)
        return String::Empty();
    const GroupMember& m = members[static_cast<size_t>(found / 2)];
    return found % 2 == 0 ? m.name : GameUtil::GetRoleName(m.figures[1].roleId);
}

int32_t Win13GroupPanel::GetMemberStateAt(int32_t placeIndex) const
{
    const int32_t found = FindFigure(placeIndex + 1);
    if (found < 0)
        return 0;
    const FormationServices& s = Win13Ctrl::Services();
    return s.GroupMemberState ? s.GroupMemberState(found / 2) : 0;
}

int32_t Win13GroupPanel::GetMemberIndexAt(int32_t placeIndex) const
{
    const int32_t found = FindFigure(placeIndex + 1);
    return found >= 0 ? found / 2 : kMembers;
}

void Win13GroupPanel::ApplyPlaces(const std::vector<uint8_t>& places)
{
    for (size_t i = 0; i < places.size() && i < 2 * kMembers; ++i)
        members[i / 2].figures[i % 2].place = places[i];
}

void Win13GroupPanel::SavePlaces()
{
    for (const FigureRecord& f : Win13Ctrl::Instance()->GetFigures())
        PacketIO::WriteByte(f.placeIndex == Win13Ctrl::kNoPlace ? uint8_t{255} : static_cast<uint8_t>(f.placeIndex + 1));
    NetManager::SendRequest(4, 153, true);
}
} // namespace Game
