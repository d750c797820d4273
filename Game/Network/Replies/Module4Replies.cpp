// Replies of module 4: the player's roles, formations, values, flags and counters, and the
// module-4 features that the player's state feeds (condition watch, flag cache, timed effects).

#include "Game/Bag/Win132View.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win71View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13GroupPanel.h"
#include "Game/Formation/Win13PostPanel.h"
#include "Game/Formation/Win13View.h"
#include "Game/Formation/Win28Slots.h"
#include "Game/Formation/Win28View.h"
#include "Game/Formation/Win31View.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win18View.h"
#include "Game/Module3Panels/Win32View.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub141Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win109Face.h"
#include "Game/Module4/Win14View.h"
#include "Game/Module4/Win36Panels.h"
#include "Game/Module4/Win36View.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Roles/Win22ResultPanel.h"
#include "Game/Roles/Win25View.h"
#include "Game/Roles/Win27View.h"
#include "Game/Roles/Win33View.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"

#include <array>
#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// The handlers' own messages.
constexpr const char* kFormationRoleRefusedText = "The role could not be placed there.";
constexpr const char* kWin18RequestRefusedText = "The request could not be carried out.";
constexpr const char* kEffectActionRefusedText = "The effect cannot be changed now.";
constexpr const char* kEffectActionUnavailableText = "The effect is no longer active.";
constexpr const char* kClaimRefusedText = "This reward cannot be claimed now.";
constexpr int32_t kRenewalRefusedText = 980091;

bool Module4MainWindowActive()
{
    MainWindow* main = MainWindow::Find();
    return main && main->IsActive();
}

void Module4RefreshMainWindow(bool full)
{
    if (Module4MainWindowActive())
        MainWindow::Find()->RefreshPlayerInfo(full);
}

void Module4OpenDetailAfterSave(Win13Ctrl* formation)
{
    if (!formation->GetOpenDetailAfterSave())
        return;
    formation->SetOpenDetailAfterSave(false);
    UIManager::Navigate(15, {});
}
} // namespace

// ---- Roles -------------------------------------------------------------------------------------

void NetManager::OnMsg_4_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint16_t capacity = PacketIO::ReadUInt16(b);
    const uint16_t count = PacketIO::ReadUInt16(b);
    player->ResetRoles();
    player->SetRoleCapacity(capacity);
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint8_t index = static_cast<uint8_t>(PacketIO::ReadUInt16(b));
        // Filled whole by a read that succeeds; a failed read ends the list.
        RoleRecord role{};
        if (!PacketIO::ReadRecord(b, role))
        {
            Refused("(4,1)", "the role record " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        if (index >= PlayerData::kRoleSlots)
        {
            Refused("(4,1)", "role index " + std::to_string(index) + " is outside the role array");
            continue;
        }
        player->SetRole(index, role, false);
    }
    RoleListFilter::Instance()->SetRolesChanged(1);
    // Window 18's role picks named positions of the old list.
    Win18Ctrl::Instance()->OnRoleListChanged();
}

void NetManager::OnMsg_4_2(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t result = PacketIO::ReadByte(b);
    const uint8_t index = static_cast<uint8_t>(PacketIO::ReadUInt16(b));
    if (result == 2)
        player->StoreRole(index, NewRecord<RoleRecord>(), false);
    else if (result == 1)
    {
        RoleRecord role = NewRecord<RoleRecord>();
        if (PacketIO::ReadRecord(b, role))
        {
            player->StoreRole(index, role, true);
            const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
            ConditionWatchCtrl::Instance()->Check(4, role.roleId);
            if (index != 0 && row.grade >= 2)
                Win86Ctrl::Instance()->Enqueue(role.roleId, role.rank);
        }
    }
    RoleListFilter::Instance()->SetRolesChanged(1);
}

void NetManager::OnMsg_4_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t kind = PacketIO::ReadByte(b);
    const uint8_t index = PacketIO::ReadByte(b);
    RoleRecord role = player->GetRole(index);
    switch (kind)
    {
        case 1:
        {
            const uint8_t step = PacketIO::ReadByte(b);
            role.step = step;
            if (step == 2)
                ConditionWatchCtrl::Instance()->Check(16, 55);
            else if (step == 4)
                ConditionWatchCtrl::Instance()->Check(16, 56);
            break;
        }
        case 2:
        {
            const uint8_t entry = PacketIO::ReadByte(b);
            RoleSkill skill{};
            skill.skillId = PacketIO::ReadUInt16(b);
            skill.skillLevel = PacketIO::ReadUInt16(b);
            if (!role.skills)
                ThrowNullReferenceException();
            (*role.skills)[entry] = skill;
            break;
        }
        case 3:
        {
            PrimaryAttrs block = NewRecord<PrimaryAttrs>();
            PacketIO::ReadStruct(b, block);
            // The block is stored also while window 25 is not loaded; only its change text needs it.
            if (Win25View* view = Win25View::Find())
                view->ShowStatChange(role.points, block);
            role.points = block;
            break;
        }
        case 4:
        {
            PrimaryAttrs block = NewRecord<PrimaryAttrs>();
            PacketIO::ReadStruct(b, block);
            role.base2 = block;
            break;
        }
        case 5: PacketIO::ReadByte(b); break;
        case 6: PacketIO::ReadStruct(b, role.level2); break;
        case 7:
            role.roleId = PacketIO::ReadUInt16(b);
            PacketIO::ReadStruct(b, role.level2);
            break;
        default: return;
    }
    player->SetRole(index, role, true);
    if (kind == 7)
    {
        RoleListFilter::Instance()->SetMainRoleChanged();
        if (MainWindow* main = MainWindow::Find())
            main->RefreshRoleIcon();
    }
}

void NetManager::OnMsg_4_10(NetMessage& m)
{
    LevelExp record = NewRecord<LevelExp>();
    if (!PacketIO::ReadRecord(m.Payload, record))
        return;
    PlayerData* player = PlayerData::Instance();
    const uint16_t oldLevel = player->GetLevel();
    player->SetMainRoleLevelExp(record);
    if (record.Level != oldLevel)
    {
        // Only a level above the one held is a level reached: a lower one is the server putting
        // right what it told before, and announcing it would show the notice of a level twice.
        if (record.Level > oldLevel)
            EventHub::Instance()->DispatchServerValue(ServerValue{record.Level, 0, static_cast<int32_t>(record.Exp)});
        ConditionWatchCtrl::Instance()->Check(6, record.Level);
        player->RefreshRoleDetail(0);
        Win88Ctrl::Instance()->secondRowModel.SetPreviousLevel(oldLevel);
    }
    Module4RefreshMainWindow(true);
    if (MainMenuView* menu = MainMenuView::Find())
        menu->RefreshLevel();
}

void NetManager::OnMsg_4_11(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint16_t count = PacketIO::ReadUInt16(b);
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint16_t index = PacketIO::ReadUInt16(b);
        LevelExp record = NewRecord<LevelExp>();
        if (!PacketIO::ReadRecord(b, record))
        {
            Refused("(4,11)", "the level record " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        player->SetLevelRecord(index, record);
        ConditionWatchCtrl::Instance()->Check(21, 0);
        // The main window is tested before its refresh, so the records after role 0's are kept too.
        if (index == 0)
            if (MainWindow* main = MainWindow::Find())
                main->RefreshLevel();
    }
}

void NetManager::OnMsg_4_35(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 1)
    {
        const uint8_t count = PacketIO::ReadByte(b);
        for (uint8_t i = 0; i < count; ++i)
        {
            Block48 table = NewRecord<Block48>();
            PacketIO::ReadStruct(b, table);
            player->SetSkillPage(i, table.Bytes);
        }
    }
    else if (result == 2)
    {
        const uint8_t table = PacketIO::ReadByte(b);
        const uint8_t position = PacketIO::ReadByte(b);
        const uint8_t value = PacketIO::ReadByte(b);
        player->SetSkillLevel(table, position, value);
        player->RefreshRoleDetail(0);
    }
}

void NetManager::OnMsg_4_60(NetMessage& m)
{
    PlayerData::Instance()->SetAmount328(PacketIO::ReadUInt16(m.Payload));
    RoleListFilter::RefreshWin33View();
}

// ---- Formations of window 13 -------------------------------------------------------------------

void NetManager::OnMsg_4_8(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Logged("(4,8)", "result", result);
    if (result != 1)
        return;
    Win13Ctrl::Instance()->ApplyAttachedItem();
    Module4RefreshMainWindow(true);
}

void NetManager::OnMsg_4_9(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    Logged("(4,9)", "result", result);
    Win13Ctrl* formation = Win13Ctrl::Instance();
    if (result != 1)
    {
        // A refused save counts down as well, and its formation goes with the next save.
        formation->OnFormationRefused();
        formation->OnFormationSaved();
        return;
    }
    const uint8_t index = PacketIO::ReadByte(b);
    if (index >= Win13Ctrl::kFormationCount)
    {
        Refused("(4,9)", "formation " + std::to_string(index) + " is outside 0-2");
        formation->OnFormationSaved();
        return;
    }
    if (!formation->OnFormationAcknowledged(index))
    {
        // An answer naming a formation that was not sent says nothing of the one that was: that one
        // counts as refused, so that the window shows what the server holds, never edits it dropped.
        Refused("(4,9)", "formation " + std::to_string(index) + " was not sent");
        formation->OnFormationRefused();
        formation->OnFormationSaved();
        return;
    }
    formation->StoreFormation(index);
    // The working copy reloads once no save is expected and nothing is left to send.
    if (formation->OnFormationSaved() && !formation->IsAnyDirty())
        formation->LoadFormations();
    if (MainWindow* main = MainWindow::Find())
        main->RefreshPlayerInfo(true);
    Module4OpenDetailAfterSave(formation);
}

void NetManager::OnMsg_4_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    player->ResetFormations();
    const uint8_t current = PacketIO::ReadByte(b);
    for (int32_t f = 0; f < PlayerData::kFormationCount; ++f)
    {
        player->SetFormationValue(f, PacketIO::ReadInt32(b));
        Ref<Array<FormationSlot>> slots = Array<FormationSlot>::New(PlayerData::kFormationSlots);
        for (int32_t p = 0; p < PlayerData::kFormationSlots; ++p)
        {
            FormationSlot place{Win13Ctrl::kNoRole, Win13Ctrl::kNoPlace};
            if (!PacketIO::ReadRecord(b, place))
                place = FormationSlot{Win13Ctrl::kNoRole, Win13Ctrl::kNoPlace};
            (*slots)[p] = place;
        }
        SanitizeFormationSlots(slots, "(4,12)");
        for (int32_t p = 0; p < PlayerData::kFormationSlots; ++p)
            player->SetFormationSlotRaw(f, p, (*slots)[p]);
    }
    player->SetLoaded(true);
    // The roles of the formation current before this reply are the ones marked busy.
    player->MarkFormationRolesBusy();
    player->SetCurrentFormationIndex(current);
    Win13Ctrl::Instance()->SelectCurrentFormation();
}

void NetManager::OnMsg_4_13(NetMessage& m)
{
    PacketIO::ReadByte(m.Payload);
    Win13Ctrl* formation = Win13Ctrl::Instance();
    formation->MakeSelectionCurrent();
    PlayerData::Instance()->MarkFormationRolesBusy();
    formation->StoreFormation(formation->GetSelectedFormation());
    Module4OpenDetailAfterSave(formation);
    if (MainWindow* main = MainWindow::Find())
        main->RefreshLevel();
}

void NetManager::OnMsg_4_51(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    Logged("(4,51)", "result", result);
    Win28View* view = Win28View::Find();
    if (result != 1)
    {
        // The refused collect's slot is answered: the next answer belongs to the next collect.
        if (view)
            view->Slots().OnCollectRefused();
        return;
    }
    if (view)
        view->Slots().OnCollectReply(kind);
}

void NetManager::OnMsg_4_52(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    // The first byte is the query kind: 1 a window's query, any other the controller's.
    const uint8_t kind = PacketIO::ReadByte(b);
    const uint8_t role = PacketIO::ReadByte(b);
    const uint16_t equipSlot = PacketIO::ReadUInt16(b);
    const uint8_t extra = PacketIO::ReadByte(b);
    const int32_t points = PacketIO::ReadInt32(b);
    const uint8_t option = PacketIO::ReadByte(b);
    if (kind == 1)
    {
        if (UIManager::IsShown(28))
            if (Win28View* view = Win28View::Find())
                view->Slots().OnSlotReply(role, equipSlot, extra, points, option);
        if (UIManager::IsShown(31))
            if (Win31View* view = Win31View::Find())
                view->OnTimedSlotAnswer(equipSlot);
        return;
    }
    TimedSlotRecord record{};
    record.roleIndex = role;
    record.equipSlot = equipSlot;
    Win13Ctrl::Instance()->OnTimedSlotStatus(role, record);
}

void NetManager::OnMsg_4_53(NetMessage& m)
{
    const uint8_t value = PacketIO::ReadByte(m.Payload);
    if (UIManager::IsShown(31))
        if (Win31View* view = Win31View::Find())
            view->OnFusionResult(value);
}

void NetManager::OnMsg_4_65(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
    {
        Notice(String::New(kFormationRoleRefusedText));
        return;
    }
    UIManager::Back();
    if (!UIManager::IsShown(13))
        return;
    if (Win13View* view = Win13View::Find())
        view->PostPanel().OnAssigned();
    PlayerData::Instance()->RefreshFormationRoleDetails();
}

void NetManager::OnMsg_4_66(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win13Ctrl* formation = Win13Ctrl::Instance();
    for (PostRecord& post : formation->posts)
    {
        post.rowId = PacketIO::ReadByte(b);
        post.level = PacketIO::ReadByte(b);
        post.roleIndex = PacketIO::ReadByte(b);
    }
    Win13View* view = Win13View::Find();
    if (!UIManager::IsShown(13) || !view || view->GetPage() != 3)
        return;
    view->PostPanel().Refresh();
    formation->RefreshFormationPower();
    PlayerData::Instance()->RefreshFormationRoleDetails();
}

void NetManager::OnMsg_4_67(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
    {
        Logged("(4,67)", "result", result);
        return;
    }
    NoticeText(68726);
    Win13View* view = Win13View::Find();
    if (UIManager::IsShown(13) && view && view->GetPage() == 3)
        view->PostPanel().PlayActionEffect();
}

void NetManager::OnMsg_4_68(NetMessage& m)
{
    const uint32_t cost = PacketIO::ReadUInt32(m.Payload);
    if (Win13View* view = Win13View::Find())
        view->PostPanel().OnUpgradeCost(cost);
}

namespace
{
// A figure block of (4,150): u16 role id, u8 value, u8 place.
FigureRecord Module4ReadFigure(PacketBuffer& b)
{
    FigureRecord f;
    f.roleId = PacketIO::ReadUInt16(b);
    f.valueByte = PacketIO::ReadByte(b);
    f.placeIndex = PacketIO::ReadByte(b);
    return f;
}

// A member's figure block of (4,152) and (4,154): u16 a, u16 b, u32 c, u16 role id, u8 place.
GroupFigure Module4ReadGroupFigure(PacketBuffer& b)
{
    GroupFigure f;
    f.valueA = PacketIO::ReadUInt16(b);
    f.valueB = PacketIO::ReadUInt16(b);
    f.valueC = PacketIO::ReadUInt32(b);
    f.roleId = PacketIO::ReadUInt16(b);
    f.place = PacketIO::ReadByte(b);
    return f;
}
} // namespace

void NetManager::OnMsg_4_150(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    std::array<FigureRecord, Win13Ctrl::kSlotCount> figures{};
    for (FigureRecord& f : figures)
        f = Module4ReadFigure(b);
    SanitizeFigures(figures, "(4,150)");
    EquipRecord item = PlayerData::DefaultEquipRecord();
    PacketIO::ReadStruct(b, item);
    const uint16_t value = PacketIO::ReadUInt16(b);
    Win13Ctrl::Instance()->SetViewedFormation(figures, item, value);
    Win13Ctrl::OpenViewPage();
}

void NetManager::OnMsg_4_152(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    Win13View* view = Win13View::Find();
    for (int32_t index = 0; index < Win13GroupPanel::kMembers; ++index)
    {
        const uint32_t id = PacketIO::ReadUInt32(b);
        Ref<String> name = PacketIO::ReadFixedString(b, 16);
        std::array<GroupFigure, 2> figures{};
        figures[0] = Module4ReadGroupFigure(b);
        figures[1] = Module4ReadGroupFigure(b);
        if (view)
            view->GroupPanel().SetMember(id, name, figures, index);
    }
    if (!view)
        return;
    view->GroupPanel().PublishFigures();
    Win13Ctrl::Instance()->RefreshPlaceColliders();
}

void NetManager::OnMsg_4_153(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    std::vector<uint8_t> places(6);
    for (uint8_t& place : places)
        place = PacketIO::ReadByte(b);
    Win13View* view = Win13View::Find();
    if (!view || !view->GroupPanel().HasMembers())
        return;
    view->GroupPanel().ApplyPlaces(places);
    view->GroupPanel().PublishFigures();
}

void NetManager::OnMsg_4_154(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint32_t id = PacketIO::ReadUInt32(b);
    const GroupFigure figure = Module4ReadGroupFigure(b);
    Win13View* view = Win13View::Find();
    if (!view || !view->GroupPanel().HasMembers())
        return;
    view->GroupPanel().UpdateSecondFigure(id, figure);
    view->GroupPanel().PublishFigures();
}

// ---- Condition watch and role windows ----------------------------------------------------------

void NetManager::OnMsg_4_14(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint16_t id = PacketIO::ReadUInt16(b);
    if (result != 0)
        return;
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    if (UIManager::IsShown(36))
        if (Win36View* view = Win36View::Find())
        {
            if (view->GetMode() == 1)
                watch->SendClaim(id);
            else if (Win36TaskPanel* tasks = view->GetTaskPanel(); view->GetMode() == 0 && tasks && tasks->GetTab() == 0)
            {
                tasks->RefreshTaskHeader();
                tasks->RedrawTaskLists();
            }
        }
    if (!watch->IsActivityMilestone(id))
        watch->OnReached(id);
}

void NetManager::OnMsg_4_15(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint16_t id = PacketIO::ReadUInt16(b);
    if (result != 0)
    {
        Logged("(4,15)", "result", result);
        Logged("(4,15)", "watch id", id);
        // A refused claim says so: the task or chest stays as it was, and the tap is answered.
        Notice(String::New(kClaimRefusedText));
        return;
    }
    PacketIO::ReadUInt16(b);
    ConditionWatchCtrl::Instance()->OnClaimed(id);
}

void NetManager::OnMsg_4_17(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<Mod4EntryRow> rows;
    for (uint8_t i = 0; i < count; ++i)
    {
        Mod4EntryRow row{};
        if (ConfigTables::TryGetMod4Sub17Row(PacketIO::ReadUInt16(b), row))
            rows.push_back(row);
    }
    Mod4Sub17Ctrl::Instance()->OnEntriesReceived(rows);
}

void NetManager::OnMsg_4_18(NetMessage& m) { Logged("(4,18)", "result", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_4_19(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Logged("(4,19)", "result", result);
    if (result == 1)
        if (Win109Face* view = Win109Face::Find())
            view->OnTiersChanged();
}

void NetManager::OnMsg_4_21(NetMessage& m) { Required(Win27View::Find())->OnSub21(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_4_22(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) == 1)
        RoleListFilter::RefreshWin15View();
}

void NetManager::OnMsg_4_26(NetMessage& m)
{
    const uint8_t value = PacketIO::ReadByte(m.Payload);
    if (Win22ResultPanel* panel = Win22ResultPanel::Find())
        panel->OnSub26(value);
    ConditionWatchCtrl::Instance()->Check(19, 0);
}

void NetManager::OnMsg_4_27(NetMessage& m)
{
    const uint8_t value = PacketIO::ReadByte(m.Payload);
    if (Win22ResultPanel* panel = Win22ResultPanel::Find())
        panel->OnSub27(value);
}

void NetManager::OnMsg_4_30(NetMessage& m)
{
    // A renewal refused (no free one left, no renewal item in the bag) says so; the options stay.
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 2)
        NoticeText(kRenewalRefusedText);
    if (Win25View* view = Win25View::Find())
        view->RequeryFlags();
}

void NetManager::OnMsg_4_31(NetMessage& m)
{
    Ref<Array<uint16_t>> values = Array<uint16_t>::New(3);
    for (uint16_t& v : *values)
        v = PacketIO::ReadUInt16(m.Payload);
    if (Win25View* view = Win25View::Find())
        view->SetThreeValues(values);
}

void NetManager::OnMsg_4_36(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
    {
        NoticeText(68739);
        if (Win33View* view = Win33View::Find())
            view->OnLearnRefused();
        return;
    }
    Required(Win33View::Find())->ShowPowerChange();
    NoticeText(28144);
}

void NetManager::OnMsg_4_118(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t actorId = PacketIO::ReadUInt32(b);
    const uint16_t title = PacketIO::ReadUInt16(b);
    SceneActorManager::Instance()->SetActorValue(actorId, title);
    if (actorId != PlayerData::Instance()->GetPlayerId())
        return;
    ConditionWatchCtrl::Instance()->equippedTitle = title;
    if (!UIManager::IsShown(36))
        return;
    Win36View* view = Win36View::Find();
    Win36TaskPanel* tasks = view ? view->GetTaskPanel() : nullptr;
    if (tasks && tasks->GetTab() == 1)
    {
        tasks->RefreshTitleDetails();
        tasks->RedrawTitleList();
    }
}

void NetManager::OnMsg_4_135(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 0)
    {
        Logged("(4,135)", "result", result);
        return;
    }
    Win132View* view = Win132View::Find();
    if (!view || !view->IsActive())
        return;
    view->Close();
    Win86Ctrl* popups = Win86Ctrl::Instance();
    popups->Enqueue(PlayerData::Instance()->GetRole(0).roleId, 254);
    popups->ShowNext();
}

// ---- Player values, flags, counters and profile ------------------------------------------------

void NetManager::OnMsg_4_100(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint32_t a = PacketIO::ReadUInt32(b);
    const uint32_t c = PacketIO::ReadUInt32(b);
    const uint32_t amount = a + c;
    ConditionWatchCtrl::Instance()->Check(16, amount > player->GetCurrency1() ? 3 : 32);
    player->SetMainCurrency(a, c);
    Win77Ctrl::Instance()->RefreshCounts();
    Module4RefreshMainWindow(false);
}

void NetManager::OnMsg_4_101(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t kind = PacketIO::ReadByte(b);
    const uint32_t value = PacketIO::ReadUInt32(b);
    switch (kind)
    {
        case 1:
            Mod4Sub110Ctrl::Instance()->QueryFlags();
            if (StageDetailWindow* view = StageDetailWindow::FindShown())
            {
                Win71Ctrl::Instance()->ShowPendingNotice();
                view->Refresh();
            }
            if (UIManager::IsShown(42))
                Win71Ctrl::Instance()->ShowPendingNotice();
            if (UIManager::IsShown(kWindowMain))
                Win71Ctrl::Instance()->ShowPendingNotice();
            break;
        case 11:
            player->SetExtraBagSlotsAndRefresh(static_cast<uint16_t>(value));
            if (UIManager::IsShown(71))
                if (Win71View* view = Win71View::Find())
                    view->ShowPage();
            break;
        case 12: player->SetRoleCapacity(static_cast<uint16_t>(value)); break;
        case 13:
            player->SetCurrency3(value);
            ConditionWatchCtrl::Instance()->Check(11, static_cast<int32_t>(value));
            ConditionWatchCtrl::Instance()->Check(16, 31);
            break;
        case 14:
        {
            const uint32_t old = player->GetAmount14();
            player->SetAmount14(value);
            if (UIManager::IsShown(80))
                if (Win80View* view = Win80View::Find(); view && view->counterPanelShown && view->counterNoticeFlag == 0)
                    NoticeText(28084, value - old);
            break;
        }
        case 15: player->SetAmount15(static_cast<uint8_t>(value)); break;
        case 16: player->SetAmount16(value); break;
        case 17: player->SetAmount17(value); break;
        case 18: player->SetAmount18(value); break;
        case 19: player->SetAmount19(value); break;
        case 20: player->SetAmount20(value); break;
        case 21: player->SetAmount21(value); break;
        case 22: player->SetAmount312(value); break;
        case 23: player->SetAmount23(value); break;
        case 24: player->SetAmount24(value); break;
        case 30: player->SetCurrency4(value); break;
        case 35: player->SetAmount328(value); break;
        case 100: player->SetTierPoints(value); break;
        case 101: player->SetTier(static_cast<uint8_t>(value)); break;
        default: break;
    }
    Module4RefreshMainWindow(true);
    if (UIManager::IsShown(32))
        if (Win32View* view = Win32View::Find())
            view->RefreshAmounts();
    if (UIManager::IsShown(71) && Win71Ctrl::Instance()->page == 0)
        Win71Ctrl::Instance()->ShowPendingNotice();
    if (UIManager::IsShown(78))
        Win77Ctrl::Instance()->RefreshWin78();
}

void NetManager::OnMsg_4_102(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t position = PacketIO::ReadUInt16(b);
    PlayerData::Instance()->SetFlagByte(position, PacketIO::ReadByte(b));
}

void NetManager::OnMsg_4_103(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t result = PacketIO::ReadByte(b);
    const uint16_t flag = PacketIO::ReadUInt16(b);
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    if (result == 2)
        player->ClearFlag(flag);
    else if (result == 1)
    {
        player->SetFlag(flag);
        watch->Check(1, flag);
        watch->Check(24, flag);
    }
    if (result == 1 || result == 2)
        Mod4Sub17Ctrl::Instance()->StartQueries();
    watch->OnFlagChanged(result, flag);
}

void NetManager::OnMsg_4_104(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t index = PacketIO::ReadByte(b);
    CounterEntry entry{};
    if (PacketIO::ReadRecord(b, entry))
        PlayerData::Instance()->SetCounterEntry(index, entry);
    ConditionWatchCtrl::Instance()->CheckPair(entry.Id, entry.Value);
}

void NetManager::OnMsg_4_105(NetMessage& m) { PlayerData::Instance()->ClearCounterAt(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_4_132(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 1:
            NoticeText(980112);
            if (Win14View* view = Win14View::Find())
                view->Refresh();
            break;
        case 2: NoticeText(28079); break;
        case 3: NoticeText(28080); break;
        default: break;
    }
}

void NetManager::OnMsg_4_133(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    player->SetVictoryPhrase(PacketIO::ReadString(b));
    player->SetDefeatPhrase(PacketIO::ReadString(b));
}

void NetManager::OnMsg_4_134(NetMessage& m)
{
    PlayerData::Instance()->SetPlayerName(PacketIO::ReadString(m.Payload));
    // The name over the player's own head is the player's name, at once.
    if (SceneActor* own = SceneActorManager::Instance()->GetPlayerActor(); own != nullptr && own->HasModel())
        own->model->SetName(PlayerData::Instance()->GetPlayerName());
    if (Win14View* view = Win14View::Find())
        view->Refresh();
    Module4RefreshMainWindow(true);
}

void NetManager::OnMsg_4_167(NetMessage& m)
{
    SetAwaitingReply(false);
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 9)
        NoticeText(230665 + result);
    else
        Refusal("(4,167)", result);
}

// ---- Flag cache, timed effects and small features ----------------------------------------------

void NetManager::OnMsg_4_4(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        RefreshWin18Page();
    else if (result == 2)
        Notice(String::New(kWin18RequestRefusedText));
}

void NetManager::OnMsg_4_23(NetMessage& m) { Mod4Sub23Ctrl::Instance()->OnUpgradeReply(m.Payload); }
void NetManager::OnMsg_4_24(NetMessage& m) { Mod4Sub23Ctrl::Instance()->OnReplaceReply(m.Payload); }
void NetManager::OnMsg_4_25(NetMessage& m) { Mod4Sub23Ctrl::Instance()->OnCountersReply(m.Payload); }
void NetManager::OnMsg_4_40(NetMessage& m) { Mod4Sub40Ctrl::Instance()->OnSub40(m.Payload); }

void NetManager::OnMsg_4_55(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1 || result == 3)
        Win56Ctrl::Instance()->OnFlagReply();
    else if (result == 2)
        Logged("(4,55)", "result", result);
}

void NetManager::OnMsg_4_106(NetMessage& m)
{
    Mod4Sub106Ctrl::Instance()->OnReply106(m.Payload);
    Mod4Sub17Ctrl::Instance()->RebuildGroups();
}

void NetManager::OnMsg_4_107(NetMessage& m) { Mod4Sub106Ctrl::Instance()->OnReply107(m.Payload); }

void NetManager::OnMsg_4_110(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 3)
        Logged("(4,110)", "result", result);
    Mod4Sub110Ctrl::Instance()->QueryFlags();
}

void NetManager::OnMsg_4_113(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win12Ctrl* slots = Win12Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t k = 0; k < count; ++k)
    {
        const uint8_t index = PacketIO::ReadByte(b);
        const uint16_t progress = PacketIO::ReadUInt16(b);
        slots->ApplyProgress(k, index, progress);
    }
    slots->RefreshView();
}

void NetManager::OnMsg_4_114(NetMessage& m)
{
    Mod4Sub106Ctrl::Instance()->OnReply114(m.Payload);
    Mod4Sub17Ctrl::Instance()->RebuildGroups();
}

void NetManager::OnMsg_4_115(NetMessage& m) { Mod4Sub106Ctrl::Instance()->OnReply115(m.Payload); }

void NetManager::OnMsg_4_116(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    Win7Ctrl* effects = Win7Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        const uint16_t effectId = PacketIO::ReadUInt16(b);
        const double expiry = PacketIO::ReadDouble(b);
        // A slot beyond the array ends the reply: the slots before it stay applied.
        if (slot >= Win7Ctrl::kSlotCount || slot >= PlayerData::kBuffSlots)
        {
            Refused("(4,116)", "effect slot " + std::to_string(slot) + " is outside the effect array");
            return;
        }
        effects->SetSlot(slot, effectId, expiry);
        player->ApplyBuff(effectId, slot);
    }
    Win7Ctrl::RefreshPlayerSpeed();
    effects->RefreshViews();
    effects->receivedFlag = true;
}

void NetManager::OnMsg_4_117(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 2)
        Notice(String::New(kEffectActionRefusedText));
    else if (result == 3)
        Notice(String::New(kEffectActionUnavailableText));
    Win7Ctrl::Instance()->RefreshViews();
}

void NetManager::OnMsg_4_119(NetMessage& m)
{
    Mod4Sub106Ctrl::Instance()->OnReply119(m.Payload);
    Mod4Sub17Ctrl::Instance()->RebuildGroups();
}

void NetManager::OnMsg_4_120(NetMessage& m) { Mod4Sub106Ctrl::Instance()->OnReply120(m.Payload); }
void NetManager::OnMsg_4_130(NetMessage& m) { Mod4Sub106Ctrl::Instance()->OnReply130(m.Payload); }
void NetManager::OnMsg_4_131(NetMessage& m) { Mod3Sub101Ctrl::Instance()->OnFlagsReply(m.Payload); }
void NetManager::OnMsg_4_140(NetMessage& m) { Mod4Sub141Ctrl::Instance()->OnRequestFromPlayer(m.Payload); }
void NetManager::OnMsg_4_141(NetMessage& m) { Mod4Sub141Ctrl::Instance()->OnSub141(m.Payload); }

void NetManager::OnMsg_4_151(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        Logged("(4,151)", "result", result);
    EventScriptSystem::Instance()->ResetContext();
    UIManager::BackToMain();
}
} // namespace Game
