// Families of texts by value, number words, label text references, and the names of roles, role
// types, categories, tiers and steps.
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/Hook.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Refusals.h"
#include "Game/UI/GameUi.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using namespace System;

namespace
{
Ref<String> NamesText(int32_t id) { return GameText::GetText(id); }
int32_t NamesId(int32_t base, uint32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(base) + v); }
} // namespace

int32_t GameUtil::OffsetTextIdA(uint32_t v) { return NamesId(20947, v); }
int32_t GameUtil::OffsetTextIdB(uint32_t v) { return NamesId(20961, v); }
int32_t GameUtil::OffsetTextIdC(uint32_t v) { return v == 0 ? 0 : NamesId(69500, v); }
int32_t GameUtil::OffsetTextIdD(uint32_t v) { return v == 255 ? 20702 : NamesId(20350, v); }
int32_t GameUtil::OffsetTextIdE(uint32_t v) { return NamesId(20703, v); }
int32_t GameUtil::OffsetTextIdF(uint32_t v) { return NamesId(20523, v); }
int32_t GameUtil::OffsetTextIdG(uint32_t v) { return NamesId(20350, v); }
int32_t GameUtil::OffsetTextIdH(uint32_t v) { return NamesId(69961, v); }
int32_t GameUtil::OffsetTextIdI(uint32_t v) { return NamesId(21140, v); }
int32_t GameUtil::OffsetTextIdJ(uint32_t v) { return NamesId(69986, v); }
int32_t GameUtil::OffsetTextIdK(int32_t kind, uint32_t v) { return kind == 3 || kind == 4 ? 69899 : NamesId(69900, v); }
int32_t GameUtil::OffsetTextIdL(int32_t kind, uint32_t v) { return kind == 2 ? 69950 : NamesId(69950, v); }
Ref<String> GameUtil::OffsetTextA(uint32_t v) { return NamesText(OffsetTextIdA(v)); }
Ref<String> GameUtil::OffsetTextB(uint32_t v) { return NamesText(OffsetTextIdB(v)); }
Ref<String> GameUtil::OffsetTextC(uint32_t v) { return NamesText(OffsetTextIdC(v)); }
Ref<String> GameUtil::OffsetTextD(uint32_t v) { return NamesText(OffsetTextIdD(v)); }
Ref<String> GameUtil::OffsetTextE(uint32_t v) { return NamesText(OffsetTextIdE(v)); }
Ref<String> GameUtil::OffsetTextF(uint32_t v) { return NamesText(OffsetTextIdF(v)); }
Ref<String> GameUtil::OffsetTextG(uint32_t v) { return NamesText(OffsetTextIdG(v)); }
Ref<String> GameUtil::OffsetTextH(uint32_t v) { return NamesText(OffsetTextIdH(v)); }
Ref<String> GameUtil::OffsetTextI(uint32_t v) { return NamesText(OffsetTextIdI(v)); }
Ref<String> GameUtil::OffsetTextJ(uint32_t v) { return NamesText(OffsetTextIdJ(v)); }
Ref<String> GameUtil::OffsetTextK(int32_t kind, uint32_t v) { return NamesText(OffsetTextIdK(kind, v)); }
Ref<String> GameUtil::OffsetTextL(int32_t kind, uint32_t v) { return NamesText(OffsetTextIdL(kind, v)); }

Ref<String> GameUtil::SevenValueText(int32_t v)
{
    return v >= 1 && v <= 7 ? NamesText(21415 + v) : String::Empty();
}

Ref<String> GameUtil::FourValueText(int32_t v)
{
    return v >= 101 && v <= 104 ? NamesText(39113 + v - 101) : String::Empty();
}

Ref<String> GameUtil::EightValueText(int32_t v)
{
    static const int32_t kIds[] = {20080, 20360, 20361, 20080, 980085, 20080, 20361, 21654};
    return NamesText(v >= 0 && v <= 7 ? kIds[v] : 20080);
}

Ref<String> GameUtil::FirstFlagText(uint16_t flags)
{
    for (int32_t b = 1; b <= 16; ++b)
        if (BitFlags::TestUInt16Bit(flags, b))
        {
            // Text 21395 reads its one placeholder, {0}.
            Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
            (*args)[0] = NamesText(21053 + b);
            return GameText::GetText(21395, args);
        }
    return String::Empty();
}

void GameUtil::ShowResultMessage(int32_t code)
{
    static const int32_t kIds[] = {21665, 21666, 21667, 21668, 21748, 21669, 21670, 21669, 21671, 21672, 21747, 210553, 210556};
    if (code >= 2 && code <= 14)
        ShowRefusal(kIds[code - 2], code, "of the travel");
    else if (code != 1)
        ShowRefusal(0, code, "of the travel");
}

Ref<String> GameUtil::NumberToWords(int32_t number)
{
    if (number == 0)
        return NamesText(980120);
    int32_t digits = 1;
    for (int32_t p = 4; p >= 1; --p)
    {
        int32_t power = 1;
        for (int32_t k = 0; k < p; ++k)
            power *= 10;
        if (number / power >= 1)
        {
            digits = p + 1;
            break;
        }
    }
    int32_t digit[5] = {};
    int64_t rest = number < 0 ? -static_cast<int64_t>(number) : number;
    for (int32_t k = 0; k < 5; ++k, rest /= 10)
        digit[k] = static_cast<int32_t>(rest % 10);
    std::u16string result;
    for (int32_t k = 0; k < digits; ++k)
    {
        std::u16string piece;
        const int32_t d = digit[k];
        if (d == 0 && k >= 1 && digit[k - 1] == 0)
            continue;
        if (digits == 2 && k == 1 && d == 1)
            piece = NamesText(980130)->View();
        else if (d == 0 && k == 0)
            continue;
        else if (d == 0)
            piece = NamesText(980120)->View();
        else
        {
            piece = NamesText(980120 + d)->View();
            if (k >= 1)
                piece += NamesText(980129 + k)->View();
        }
        result = piece + result;
    }
    return String::New(result);
}

Ref<String> GameUtil::ResolveTextRef(const Ref<String>& text)
{
    if (!text)
        return text;
    const std::u16string_view s = text->View();
    if (s.size() < 3 || s.front() != u'@' || s.back() != u'@')
        return text;
    uint64_t id = 0;
    for (size_t i = 1; i + 1 < s.size(); ++i)
    {
        if (s[i] < u'0' || s[i] > u'9')
            return text;
        id = id * 10 + static_cast<uint64_t>(s[i] - u'0');
        if (id > 0xFFFFFFFFull)
            return text;
    }
    return GameText::GetText(static_cast<int32_t>(static_cast<uint32_t>(id)));
}

void GameUtil::ResolveLabelTexts(const Ref<Array<Ref<String>>>& labels)
{
    if (!labels)
        return;
    for (Ref<String>& label : *labels)
        if (label)
            label = ResolveTextRef(label);
}

Ref<String> GameUtil::GetRoleName(uint32_t roleId)
{
    if (roleId <= kMainRoleBound)
        return GameText::PlayerName();
    return NamesText(static_cast<int32_t>(ConfigTables::GetRoleRow(static_cast<uint16_t>(roleId)).nameTextId));
}

Ref<String> GameUtil::GetRewardText(uint16_t id, uint32_t amount)
{
    if (id == 15 || id == 50)
        return GetRoleName(amount);
    const Ref<String> name = GetItemName(id);
    return String::New((name ? name->ToUtf8() : std::string()) + " x" + std::to_string(amount));
}

int32_t GameUtil::GetRoleTypeTextId(int32_t type) { return type >= 0 && type <= 8 ? 20463 + type : 59001; }
Ref<String> GameUtil::GetRoleTypeName(int32_t type) { return NamesText(GetRoleTypeTextId(type)); }
int32_t GameUtil::GetCategoryTextId(int32_t category) { return 20189 + category; }
Ref<String> GameUtil::GetCategoryName(int32_t category) { return NamesText(GetCategoryTextId(category)); }

Ref<String> GameUtil::GetRoleCategoryName(uint32_t roleId)
{
    const uint8_t category = roleId <= kMainRoleBound ? GameText::PlayerCategory()
                                                      : ConfigTables::GetRoleRow(static_cast<uint16_t>(roleId)).category;
    return GetCategoryName(category);
}

int32_t GameUtil::GetTierTextId(int32_t tier)
{
    if (tier <= 0)
        return 20394;
    return tier <= 15 ? 20378 + tier : 36194 + tier;
}

Ref<String> GameUtil::GetTierName(int32_t tier) { return NamesText(GetTierTextId(tier)); }

Ref<String> GameUtil::GetSlotKindName(int32_t kind)
{
    return kind >= 101 && kind <= 104 ? GameText::GetText(39113 + kind - 101) : String::Empty();
}

Ref<String> GameUtil::GetStepName(uint32_t step)
{
    const StepRow row = ConfigTables::GetStepRow(static_cast<uint8_t>(step));
    return String::Concat(OffsetTextC(row.tier), NamesText(static_cast<int32_t>(row.nameTextId)));
}

bool GameUtil::HasMapFlag(uint32_t flagsWord, int32_t flag) { return flag >= 1 && flag <= 32 && BitFlags::TestUInt32Bit(flagsWord, flag); }

Ref<String> GameUtil::FormatMapLabel(const Ref<String>& mapName, const Ref<String>& suffix)
{
    return String::Format(kMapLabelFormat, mapName ? mapName : String::Empty(), suffix ? suffix : String::Empty());
}
} // namespace Game

namespace Game
{
using namespace System;

int32_t GameUtil::GetStatTextId(uint32_t stat)
{
    if (stat <= 28)
        return 20040 + static_cast<int32_t>(stat);
    if (stat <= 54)
        return 20012 + static_cast<int32_t>(stat);
    if (stat == 55)
        return 20069;
    return stat <= 57 ? 21110 : 0;
}

Ref<String> GameUtil::GetStatName(uint32_t stat) { return GameText::GetText(GetStatTextId(stat)); }

int32_t GameUtil::GetStatLabelId(uint32_t stat)
{
    switch (stat)
    {
    case 29: return 100604;
    case 30: return 100605;
    case 31: return 100606;
    case 32: return 100607;
    case 33: return 100608;
    case 34: return 100601;
    case 35: return 100602;
    case 37: return 69999;
    case 38: return 100603;
    case 49: return 100609;
    case 51: return 100610;
    default: return 0;
    }
}

Ref<String> GameUtil::GetStatLabel(uint32_t stat) { return GameText::GetText(GetStatLabelId(stat)); }

float GameUtil::GetStatDisplayValue(uint32_t stat, int32_t value, bool round, int32_t digits)
{
    if (stat <= 28 || stat == 56)
        return static_cast<float>(value);
    const float x = static_cast<float>(value) * 0.1f;
    if (!round)
        return std::floor(x);
    if (digits < 0 || digits > 15)
        ThrowArgumentOutOfRangeException("digits");
    if (digits == 0)
        return std::nearbyint(x); // halves to the even neighbour
    double scale = 1;
    for (int32_t i = 0; i < digits; ++i)
        scale *= 10;
    const double scaled = static_cast<double>(x) * scale;
    const double whole = std::trunc(scaled);
    const double fraction = std::fabs(scaled - whole);
    const double rounded = fraction > 0.5 ? whole + (scaled < 0 ? -1 : 1) : whole;
    return static_cast<float>(rounded / scale);
}

Ref<String> GameUtil::FormatStatValue(uint32_t stat, int32_t value, bool round, int32_t digits)
{
    if (stat <= 28 || stat == 56)
        return String::Format(kStatValueFormat, value);
    return String::Format(kStatValueFormat, GetStatDisplayValue(stat, value, round, digits));
}

float GameUtil::GetLevelScaledRowStat(uint32_t level, const RoleRow& row, int32_t index)
{
    // The growth values in memory order: attributes 1, 2, 4, 3, 5.
    const uint16_t values[] = {row.growthAttrs.attr1, row.growthAttrs.attr2, row.growthAttrs.attr4, row.growthAttrs.attr3,
                               row.growthAttrs.attr5};
    if (index < 0 || index > 4)
        return 0;
    const uint32_t percent = std::min<uint32_t>(50 + 5 * (level / 10), 100);
    return static_cast<float>(values[index] / 10.0 * percent / 100.0);
}

int32_t GameUtil::GetDetailStat(uint32_t stat, const RoleDetailRecord& d)
{
    const PrimaryAttrs& p = d.primaries;
    const SecondaryAttrs& s = d.secondaries;
    switch (stat)
    {
    case 1: return p.attr1;
    case 2: return p.attr2;
    case 3: return p.attr3;
    case 4: return p.attr4;
    case 5: return p.attr5;
    case 6: return s.attr6;
    case 7: return s.attr7;
    case 8: return s.attr8;
    case 9: return s.attr9;
    case 10: return static_cast<int32_t>(s.attr10);
    case 11: return s.attr11;
    case 12: return s.attr12;
    case 13: return s.attr13;
    case 14: return s.attr14;
    case 15: return s.attr15;
    case 16: return s.attr16;
    case 17: return s.attr17;
    case 18: return s.attr18;
    case 19: return s.attr19;
    case 20: return s.attr20;
    case 21: return s.attr21;
    case 22: return s.attr22;
    case 23: return s.attr23;
    case 24: return s.attr24;
    case 26: return s.attr26;
    case 28: return s.attr28;
    default: return 0;
    }
}

uint8_t GameUtil::KindToEquipSlot(int32_t kind)
{
    switch (kind)
    {
    case 110: return 1;
    case 111: return 2;
    case 112: return 3;
    case 113: return 4;
    case 114: return 6;
    case 115: return 5;
    default: return 0;
    }
}

uint8_t GameUtil::EquipSlotToKind(int32_t slot)
{
    static const uint8_t kKinds[] = {101, 110, 111, 112, 113, 115, 114, 114};
    return slot >= 1 && slot <= 8 ? kKinds[slot - 1] : 0;
}

namespace
{
// The level table's experience to the next level; false for a level without a row.
bool NamesLevelRequirement(uint16_t level, uint32_t& requirement)
{
    const LevelRow row = ConfigTables::GetLevelRow(level);
    if (row.level != level)
        return false;
    requirement = row.expToNext;
    return true;
}
GameUtil::LevelRequirementSource g_LevelRequirements = &NamesLevelRequirement;
} // namespace

void GameUtil::SetLevelRequirementSource(LevelRequirementSource source) { g_LevelRequirements = source; }

uint16_t GameUtil::LevelFromExp(uint32_t exp, uint16_t startLevel)
{
    uint16_t level = startLevel;
    uint32_t requirement = 0;
    // A level without a row ends the walk (its requirement would read 0 and never stop it).
    while (g_LevelRequirements && g_LevelRequirements(level, requirement) && requirement <= exp && level < 0xFFFF)
    {
        exp -= requirement;
        ++level;
    }
    return level;
}

Ref<String> GameUtil::GetModelAssetName(int32_t model)
{
    std::string digits = std::to_string(model);
    if (model >= 0 && digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return String::Concat(String::New(kModelAssetPrefix), String::New(digits));
}

Ref<String> GameUtil::GetEffectAssetPath(uint8_t kind, uint16_t id)
{
    switch (kind)
    {
    case 0:
    case 3: return String::Format(kEffectPathFormatA, static_cast<int32_t>(id));
    case 1: return String::Format(kEffectPathFormatB, static_cast<int32_t>(id));
    case 2: return String::Format(kEffectPathFormatC, static_cast<int32_t>(id));
    default: return String::Empty();
    }
}

Ref<Array<uint8_t>> GameUtil::Utf8Bytes(const Ref<String>& text)
{
    return System::Text::Encoding::get_UTF8()->GetBytes(text ? text : String::Empty());
}

Ref<String> GameUtil::Utf8Text(const Ref<Array<uint8_t>>& bytes)
{
    return bytes ? System::Text::Encoding::get_UTF8()->GetString(bytes) : String::Empty();
}

Ref<String> GameUtil::GetItemName(uint16_t itemId)
{
    const ItemRow row = ConfigTables::GetItemRow(itemId);
    return row.id == 0 ? GameText::GetText(31844) : GameText::GetText(static_cast<int32_t>(row.nameTextId));
}

uint8_t GameUtil::GetItemQuality(uint16_t itemId) { return ConfigTables::GetItemRow(itemId).quality; }

Ref<String> GameUtil::WrapInRoleGradeColor(const Ref<String>& text, uint8_t grade)
{
    const auto quality = static_cast<QualityGrade>(static_cast<uint8_t>(grade + 1));
    return UIPalette::WrapColorTag(text, UIPalette::GetQualityColor(quality));
}

Ref<String> GameUtil::RewardLine(uint16_t itemId, int32_t amount)
{
    if (itemId == 0 || itemId == 29 || itemId == 30 || itemId == 50)
        return nullptr;
    Ref<String> name;
    int32_t shown = amount;
    if (itemId == 15)
    {
        const uint16_t roleId = static_cast<uint16_t>(amount & 0xFFFF);
        name = WrapInRoleGradeColor(GetRoleName(roleId), ConfigTables::GetRoleRow(roleId).grade);
        shown = 1;
    }
    else
        name = UIPalette::WrapColorTag(GetItemName(itemId),
                                       UIPalette::GetQualityColor(static_cast<QualityGrade>(GetItemQuality(itemId))));
    const Ref<String> format = GameText::GetText(21249);
    try
    {
        return GameText::FillWithStrict(format, name, shown);
    }
    catch (const ManagedException&)
    {
        return String::Empty(); // a malformed line format in the data
    }
}

void GameUtil::ShowRewardsMessage(const std::vector<std::pair<uint16_t, int32_t>>& entries)
{
    std::u16string text(GameText::GetText(20109)->View());
    for (const auto& [itemId, amount] : entries)
        if (const Ref<String> line = RewardLine(itemId, amount))
        {
            text += u"\n";
            text += line->View();
        }
    ShowMessage(String::New(text), kMessageNotice);
}

GameUtil::RewardDisplayHooks& GameUtil::GetRewardDisplayHooks()
{
    static RewardDisplayHooks* hooks = new RewardDisplayHooks();
    return *hooks;
}

void GameUtil::ShowRewardsGained(const std::vector<std::pair<uint16_t, int32_t>>& entries, bool checkConditions)
{
    const RewardDisplayHooks& h = GetRewardDisplayHooks();
    const ZorvoEngine::Color light = UIPalette::Entry(1);
    if (h.EnqueueFloatText)
    {
        h.EnqueueFloatText(GameText::GetText(20109), light);
        for (const auto& [itemId, amount] : entries)
            if (const Ref<String> line = RewardLine(itemId, amount))
                h.EnqueueFloatText(line, light);
    }
    if (h.OpenFloatTextWindow)
        h.OpenFloatTextWindow();
    if (checkConditions && h.CheckCondition)
        h.CheckCondition(16, 1);
}

Ref<String> GameUtil::FormatRewardEntry(uint16_t itemId, int32_t amount)
{
    Ref<String> name;
    int32_t shown = amount;
    if (itemId == 15 || itemId == 50)
    {
        name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetRoleRow(static_cast<uint16_t>(amount & 0xFFFF)).nameTextId));
        shown = 1;
    }
    else
        name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetItemRow(itemId).nameTextId));
    try
    {
        return GameText::GetTextWith(20881, name, shown);
    }
    catch (const ManagedException&)
    {
        return String::Empty();
    }
}

Ref<String> GameUtil::FormatNoticeEntry(const RewardEntry& entry)
{
    return FormatRewardEntry(entry.itemId, static_cast<int32_t>(entry.amount));
}

Ref<String> GameUtil::GetTitleText(int32_t code) { return GameText::GetText(20947 + code); }

Ref<String> GameUtil::FormatKindValue(int32_t kind, int32_t value)
{
    static const char16_t* const kNames[] = {u"Gold", u"Silver", u"Grain", u"Wood", u"Iron", u"Horse"};
    static const char16_t* const kFormats[] = {u"{0}: {1}", u"{0} x{1}", u"{0} {1}", u"{0} +{1}", u"{0} ({1})"};
    if (kind < 0 || kind > 5)
        return String::Empty();
    int32_t format = 0;
    switch (kind)
    {
    case 0: format = 0; break;
    case 1: format = 1; break;
    case 2: format = value <= 9999 ? 2 : 1; break;
    case 3:
    case 4: format = 3; break;
    default: format = 4; break;
    }
    return String::Format(kFormats[format], String::New(kNames[kind]), value);
}

Ref<String> GameUtil::GetSideSpriteName(int32_t side)
{
    if (side == 1)
        return String::New(u"side_blue");
    if (side == 2)
        return String::New(u"side_red");
    return nullptr;
}

Ref<String> GameUtil::GetGradeSpriteName(bool alt, int32_t value)
{
    const int32_t grade = value >= 1 && value <= 4 ? value : 5;
    return String::New(std::string(alt ? "grade_b_" : "grade_a_") + std::to_string(grade));
}
} // namespace Game

namespace Game
{
namespace
{
Hook<uint32_t(int32_t)>& PackedRewardLookup()
{
    static Hook<uint32_t(int32_t)> lookup{"GameUtil", "PackedRewardLookup",
                                          "the loaded tables hold no reward references, and nothing in the game expands one"};
    return lookup;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kPackedRewardLookupMade = (PackedRewardLookup(), true);
} // namespace

void GameUtil::SetPackedRewardLookup(std::function<uint32_t(int32_t id)> lookup) { PackedRewardLookup() = std::move(lookup); }

std::vector<std::pair<uint16_t, int32_t>> GameUtil::GetRewardEntries(int32_t id)
{
    const uint32_t packed = PackedRewardLookup() ? PackedRewardLookup()(id) : 0;
    const uint16_t itemId = static_cast<uint16_t>(packed & 0xFFFF);
    const int32_t amount = static_cast<int32_t>((packed >> 16) & 0xFF);
    const ItemRow item = ConfigTables::GetItemRow(itemId);
    if (item.kind != 194)
        return {{itemId, amount}};
    const uint16_t groupId = item.mainAttrs.Get() && item.mainAttrs->GetLength() > 0 ? (*item.mainAttrs)[0].value : 0;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(groupId);
    std::vector<std::pair<uint16_t, int32_t>> entries;
    for (int32_t i = 0; group.entries.Get() && i < group.entries->GetLength(); ++i)
        entries.emplace_back((*group.entries)[i].itemId, static_cast<int32_t>((*group.entries)[i].amount));
    return entries;
}
} // namespace Game
