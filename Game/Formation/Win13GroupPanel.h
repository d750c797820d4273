#pragma once
// The data of window 13's group page: the three members of the module-7 group that reply (4,152)
// names, each with two figures (the member's own character and one general), the places the first
// member saves with (4,153), and the questions the window and the controller ask about the figure
// at a place. Publishing turns the members into the six figure records of the formation controller.
// The window's bubble over a picked figure is drawn by the window (Game/Formation/Views).

#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
// One figure of a member: its role definition id (0: none), two values shown in the bubble, a
// value whose low byte is the figure's appearance, and its 1-based place (0: not placed).
struct GroupFigure
{
    uint16_t roleId = 0;
    uint16_t valueA = 0;
    uint16_t valueB = 0;
    uint32_t valueC = 0;
    uint8_t place = 0;
};

class Win13GroupPanel
{
public:
    // One member of the page (the group's own member records are Mod10Ctrl's GroupMember).
    struct GroupMember
    {
        System::Ref<System::String> name = System::String::Empty();
        uint32_t memberId = 0;
        std::array<GroupFigure, 2> figures{};
    };

    static constexpr int32_t kMembers = 3;
    static constexpr int32_t kNotInGroupText = 21706;

    // Not in an active group: the message and one step back; otherwise a fresh member list and
    // (4,152).
    void RequestMembers();
    void SetMember(uint32_t memberId, const System::Ref<System::String>& rawName, const std::array<GroupFigure, 2>& figures,
                   int32_t index);
    void UpdateSecondFigure(uint32_t memberId, const GroupFigure& figure);
    // The six figures to the controller (checked), whether the player leads, and a refresh of the
    // page when window 13 is shown.
    void PublishFigures();
    // 0: the first member's own character; 1: a general; 2: a member's own character or nothing.
    int32_t GetFigureKind(int32_t place) const;
    GroupFigure GetFigureAt(int32_t place) const;
    System::Ref<System::String> GetMemberNameAt(int32_t place) const;
    System::Ref<System::String> GetFigureLabelAt(int32_t place) const;
    // The group state of the member owning the figure on the place index (0-8); 0 when none.
    int32_t GetMemberStateAt(int32_t placeIndex) const;
    // The member (0-2) owning the figure on the place index; 3 when none.
    int32_t GetMemberIndexAt(int32_t placeIndex) const;
    void ResetMembers();
    void ApplyPlaces(const std::vector<uint8_t>& places);
    // The figures' places to the server ((4,153)).
    void SavePlaces();
    bool HasMembers() const { return m_HasMembers; }
    const std::array<GroupMember, kMembers>& Members() const { return members; }

    bool isFirstMember = false;
    std::array<GroupMember, kMembers> members{};

private:
    // The first figure (members in order, figure 0 before 1) on the 1-based place; -1 when none.
    int32_t FindFigure(int32_t place) const;
    bool m_HasMembers = false;
};
} // namespace Game
