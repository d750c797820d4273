// Window 27's skill transfer (4,21: u8 the role, u8 the material role, u8 the slot 2-4, u16 boost
// item 6551 or 0, u16 boost item 6586 or 0): the material role's skill in the slot passes on to the
// role's slot, at the rate the window shows (the base rate of the role's skill there, BattleActionRow
// value27 in percent, scaled by how far apart the two roles' RoleRow value4 bytes lie, times 1.5 with
// boost 6551), rolled as the state rolls (the same play gives the same result). Each boost named is
// spent on the roll, and the role is told again (4,2) when its skill changed. The material keeps its
// own skill. Answered 1 passed on, 2 not this time; refused, nothing spent, in the game's words: 3
// the material stands in the current formation, 5 the role knows the skill already, 6 a slot that
// cannot take one (no such roles or slot, the lord as material, a skill not transferable), 8 a
// boost not owned (or not a boost), 9 the material's skill is passive, 10 the material is busy.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SkillTransferRules
{
constexpr uint8_t kPassed = 1;
constexpr uint8_t kNotThisTime = 2;
constexpr uint8_t kInFormation = 3;
constexpr uint8_t kKnown = 5;
constexpr uint8_t kNoSlot = 6;
constexpr uint8_t kNoBoost = 8;
constexpr uint8_t kPassive = 9;
constexpr uint8_t kBusy = 10;
constexpr uint16_t kRateBoost = 6551;
constexpr uint16_t kSecondBoost = 6586;
constexpr int64_t kPassiveKind = 2;
constexpr int64_t kRollSpan = 1000000;

// The rate as the window counts it, in single precision and in its order.
float Rate(int64_t baseRate, uint8_t current, uint8_t material, bool boosted)
{
    uint8_t d = static_cast<uint8_t>(current - material);
    if (d >= 129)
        d = static_cast<uint8_t>(256 - d);
    const float s = static_cast<float>(baseRate) / 100.0f;
    const float f = ((100.0f - d) * 0.5f + 100.0f) * 0.01f;
    return (boosted ? 1.5f : 1.0f) * (s * f);
}

// Whether the role stands in the player's current formation.
bool InCurrentFormation(Request& r, int index)
{
    const int64_t current = GetNumber(r, "formation.current").value_or(0);
    Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ? AND idx = ?");
    q.Bind(1, r.Player()).Bind(2, current);
    if (!q.Step())
        return false;
    const Bytes record = q.Blob(0);
    for (size_t i = 4; i + 1 < record.size() && i < 16; i += 2)
        if (record[i] == index)
            return true;
    return false;
}

const Json* SkillRow(Request& r, const RoleRecord& role, uint8_t slot)
{
    return slot < role.skills.size() && role.skills[slot].first != 0 ? r.Content().Row("BattleActionRow", role.skills[slot].first) : nullptr;
}

bool OnTransfer(Request& r)
{
    const uint8_t index = r.In().U8();
    const uint8_t materialIndex = r.In().U8();
    const uint8_t slot = r.In().U8();
    const uint16_t boost = r.In().U16();
    const uint16_t second = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kNoSlot)))
        return true;
    auto role = Role(r, index);
    const auto material = Role(r, materialIndex);
    const auto refuse = [&r](uint8_t code, const std::string& why) { return BadRequest(r, ByteWriter().U8(code), true, "the skill transfer is refused: " + why); };
    if (!role || !material || role->roleId == 0 || material->roleId == 0 || materialIndex == 0 || index == materialIndex || slot < 2 || slot > 4)
        return refuse(kNoSlot, "no such roles or slot");
    const Json* incoming = SkillRow(r, *material, slot);
    const Json* own = SkillRow(r, *role, slot);
    if (!incoming || GameContent::Int(*incoming, "value27") == 0)
        return refuse(kNoSlot, "the material's skill is not one to pass on");
    if (GameContent::Int(*incoming, "value7") == kPassiveKind)
        return refuse(kPassive, "the material's skill is passive");
    if (!own || GameContent::Int(*own, "value27") == 0)
        return refuse(kNoSlot, "the role's slot takes no skill");
    for (const auto& [id, level] : role->skills)
        if (id == material->skills[slot].first)
            return refuse(kKnown, "the role knows the skill already");
    if (material->flag != 0)
        return refuse(kBusy, "the material is busy");
    if (InCurrentFormation(r, materialIndex))
        return refuse(kInFormation, "the material stands in the current formation");
    if ((boost != 0 && boost != kRateBoost) || (second != 0 && second != kSecondBoost))
        return refuse(kNoBoost, "a boost that is not one");
    if ((boost != 0 && !TakeItem(r, boost, 1)) || (second != 0 && !TakeItem(r, second, 1)))
        return refuse(kNoBoost, "a boost not owned");
    const auto classByte = [&r](uint16_t roleId) {
        const Json* row = r.Content().Row("RoleRow", roleId);
        return static_cast<uint8_t>(row ? GameContent::Int(*row, "value4") : 0);
    };
    const uint8_t currentByte = classByte(role->roleId), materialByte = classByte(material->roleId);
    const float rate = Rate(GameContent::Int(*own, "value27"), currentByte, materialByte, boost != 0);
    const int64_t made = GetNumber(r, "transfer.count").value_or(0);
    SetNumber(r, "transfer.count", made + 1);
    const bool passed = static_cast<float>(Roll(r, "transfer", made, kRollSpan)) < rate * static_cast<float>(kRollSpan);
    if (passed)
    {
        role->skills[slot] = material->skills[slot];
        SetRole(r, index, *role, true);
    }
    r.Send(4, 21, ByteWriter().U8(passed ? kPassed : kNotThisTime));
    return true;
}
} // namespace SkillTransferRules

void RegisterSkillTransfer(GameRules& rules) { rules.On(4, 21, PlayerRequest(SkillTransferRules::OnTransfer)); }
} // namespace Tools::Game
