// The clear-record window (window 50).
#include "Game/MainScreen/Campaign/Win50View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win50Slot, "Win50View/Slot", GAME_WIN50_SLOT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win50Row, "Win50Row", GAME_WIN50_ROW_FIELDS)

GAME_DEFINE_CLASS(Win50View)
{
    ZORVO_FIELDS(GAME_WIN50_VIEW_FIELDS)
    ZORVO_METHOD(ShowDetail);
    ZORVO_METHOD(CloseDetail);
    ZORVO_METHOD(OnClose);
}

namespace
{
constexpr int32_t kTitleText = 20551;
constexpr int32_t kRecordLevelText = 20008;
constexpr int32_t kStageValueText = 20141;
constexpr int32_t kTeamValueText = 20077;

void RecordIcon(const Ref<ZorvoEngine::UI::Image>& icon, uint16_t roleId, uint16_t appearance)
{
    if (Live(icon))
        icon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIconAt(roleId, appearance)));
}

bool IsEmptyName(const Ref<String>& name) { return !name.Get() || name->get_Length() == 0; }

void PlaceDetailButton(const Ref<ZorvoEngine::Component>& button, float y)
{
    if (!Live(button))
        return;
    if (Ref<ZorvoEngine::RectTransform> rect = button->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>())
        rect->set_anchoredPosition(ZorvoEngine::Vector2{-135, y});
}

// A slot of a role entry: hidden for an empty entry, else its icon, level and name.
void FillSlot(const Win50Slot& slot, const FormationEntry& entry, const Ref<String>& name)
{
    const bool shown = entry.A != 0;
    ShownOf(slot.level, shown);
    ShownOf(slot.icon, shown);
    ShownOf(slot.name, shown);
    if (!shown)
        return;
    RecordIcon(slot.icon, entry.A, entry.C);
    Write(slot.level, GameText::GetTextWith(kRecordLevelText, int32_t(entry.B)));
    Write(slot.name, name);
}

FormationEntry EntryAt(const Ref<System::Array<FormationEntry>>& entries, int32_t k)
{
    return entries.Get() && k < entries->GetLength() ? (*entries)[k] : FormationEntry{};
}
} // namespace

Ref<String> Win50View::PrefabName() { return String::New(u"Wn050ClearRecords"); }

void Win50View::OnInit()
{
    UIWindow::OnInit();
    Write(titleLabel, GameText::GetText(kTitleText));
}

void Win50View::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
    {
        GAME_LOG1(String::New("Win50View: shown without a mode"));
        return;
    }
    mode = (*args)[0];
    Refresh();
}

void Win50View::SetMode(int32_t value)
{
    mode = value;
    Refresh();
}

void Win50View::Refresh()
{
    if (mode == 0)
        FillStageRows();
    else if (mode == 1)
        FillTeamRows();
}

void Win50View::FillStageRows()
{
    const auto& records = Mod6Sub6Ctrl::Instance()->GetStageRecords();
    for (int32_t i = 0; rows.Get() && i < rows->GetLength() && i < int32_t(records.size()); ++i)
    {
        const Win50Row& row = (*rows)[i];
        const ClearRecord& r = records[size_t(i)];
        const bool empty = IsEmptyName(r.Text);
        Shown(row.emptyMarker, empty);
        Shown(row.campaignGroup, !empty);
        Shown(row.teamGroup, false);
        ShownOf(row.detailButton, !empty);
        if (empty)
            continue;
        const FormationEntry first = EntryAt(r.Triples, 0);
        if (first.A == 0)
            continue;
        RecordIcon(row.leaderIcon, first.A, first.C);
        Write(row.leaderLevel, GameText::GetTextWith(kRecordLevelText, int32_t(first.B)));
        Write(row.playerName, r.Text);
        Write(row.campaignValue, GameText::GetTextWith(kStageValueText, String::New(std::to_string(r.Value16))));
        PlaceDetailButton(row.detailButton, 0);
    }
}

void Win50View::FillTeamRows()
{
    const auto& records = Mod6Sub6Ctrl::Instance()->GetTeamRecords();
    for (int32_t i = 0; rows.Get() && i < rows->GetLength() && i < int32_t(records.size()); ++i)
    {
        const Win50Row& row = (*rows)[i];
        const TeamRecord& t = records[size_t(i)];
        const Ref<System::Array<TeamMember>>& members = t.Sets;
        const bool empty = !members.Get() || members->GetLength() == 0 || IsEmptyName((*members)[0].Text);
        Shown(row.emptyMarker, empty);
        Shown(row.teamGroup, !empty);
        Shown(row.campaignGroup, false);
        ShownOf(row.detailButton, !empty);
        if (empty)
            continue;
        for (int32_t j = 0; row.memberSlots.Get() && j < row.memberSlots->GetLength() && j < 3 && j < members->GetLength(); ++j)
        {
            const Win50Slot& slot = row.memberSlots->Data()[j];
            const TeamMember& member = (*members)[j];
            const FormationEntry own = EntryAt(member.Triples, 0);
            RecordIcon(slot.icon, own.A, own.C);
            Write(slot.level, GameText::GetTextWith(kRecordLevelText, int32_t(own.B)));
            Write(slot.name, member.Text);
        }
        Write(row.teamValue, GameText::GetTextWith(kTeamValueText, String::New(std::to_string(t.Value8))));
        PlaceDetailButton(row.detailButton, -20);
    }
}

void Win50View::ShowDetail(int32_t row)
{
    Shown(detailPanel, true);
    if (mode == 0)
        ShowStageDetail(row);
    else if (mode == 1)
        ShowTeamDetail(row);
}

void Win50View::ShowStageDetail(int32_t row)
{
    const auto& records = Mod6Sub6Ctrl::Instance()->GetStageRecords();
    if (row < 0 || row >= int32_t(records.size()) || !detailSlots.Get())
        return;
    const ClearRecord& r = records[size_t(row)];
    for (int32_t s = 0; s < detailSlots->GetLength() && s < 6; ++s)
    {
        const FormationEntry e = EntryAt(r.Triples, s);
        FillSlot((*detailSlots)[s], e, s == 0 ? r.Text : GameUtil::GetRoleName(e.A));
    }
}

void Win50View::ShowTeamDetail(int32_t row)
{
    const auto& records = Mod6Sub6Ctrl::Instance()->GetTeamRecords();
    if (row < 0 || row >= int32_t(records.size()) || !detailSlots.Get())
        return;
    const TeamRecord& t = records[size_t(row)];
    for (int32_t i = 0; i < 3 && t.Sets.Get() && i < t.Sets->GetLength(); ++i)
        for (int32_t k = 0; k < 2; ++k)
        {
            const int32_t s = i + 3 * k;
            if (s >= detailSlots->GetLength())
                continue;
            const TeamMember& member = (*t.Sets)[i];
            const FormationEntry e = EntryAt(member.Triples, k);
            FillSlot((*detailSlots)[s], e, k == 0 ? member.Text : GameUtil::GetRoleName(e.A));
        }
}

void Win50View::CloseDetail() { Shown(detailPanel, false); }

void Win50View::OnClose() { UIManager::Back(); }
} // namespace Game
