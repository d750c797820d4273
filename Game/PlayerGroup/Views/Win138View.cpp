#include "Game/PlayerGroup/Views/Win138View.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win138ActivityRowCell) {}
GAME_DEFINE_CLASS(Win138MemberRowCell) { ZORVO_METHOD(OnClick); }
GAME_DEFINE_CLASS(Win138View)
{
    ZORVO_FIELDS(GAME_WIN138_VIEW_FIELDS)
    ZORVO_METHOD(OnClaimButton);
    ZORVO_METHOD(OnUseButton);
    ZORVO_METHOD(OnBackButton);
}

namespace
{
Ref<String> ActivityText(int32_t id) { return GameText::GetText(id); }
template<class... A>
Ref<String> ActivityTextWith(int32_t id, const A&... a)
{
    return GameText::GetTextWith(id, a...);
}
Ref<String> ActivityNumber(int64_t v) { return String::New(std::to_string(v)); }
Ref<ZorvoEngine::Sprite> ActivitySprite(const char* name) { return System::As<ZorvoEngine::Sprite>(NamedSprite(name)); }
GroupMember OwnMember() { return Mod10Ctrl::Instance()->GetMember(PlayerData::Instance()->GetPlayerId()); }
} // namespace

// ---- Cells ----

void Win138ActivityRowCell::Bind()
{
    Layout::Bind(firstText, get_gameObject(), "LineText");
    Layout::Bind(secondText, get_gameObject(), "RewardText");
}

void Win138ActivityRowCell::SetIndex(int32_t index)
{
    Win138View* view = dynamic_cast<Win138View*>(Win138Calls::Find());
    if (!view)
        return;
    Bind();
    const bool shown = index >= 0 && index < view->GetLineCount();
    get_gameObject()->SetActive(shown);
    if (shown)
        view->FillActivityCell(index, *this);
}

void Win138MemberRowCell::Bind()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(nameText, go, "NameText");
    Layout::Bind(levelText, go, "LevelText");
    Layout::Bind(roleTypeText, go, "RoleTypeText");
    Layout::Bind(rankText, go, "RankText");
    Layout::Bind(valueText, go, "ValueText");
    Layout::Bind(button, go, "GrantButton");
}

void Win138MemberRowCell::SetIndex(int32_t index)
{
    Win138View* view = dynamic_cast<Win138View*>(Win138Calls::Find());
    if (!view)
        return;
    Bind();
    const bool shown = index >= 0 && index < view->GetMemberCount();
    get_gameObject()->SetActive(shown);
    if (shown)
        view->FillMemberCell(index, *this);
}

void Win138MemberRowCell::OnClick() { Mod10Ctrl::Instance()->ShowPlayerCard(playerId); }

// ---- The window ----

Ref<String> Win138View::GetWindowName() { return String::New(u"Wn138GroupActivity"); }

void Win138View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::BindObject(mode1Panel, go, "Mode1Panel");
    Layout::BindObject(mode5Panel, go, "Mode5Panel");
    Layout::BindObject(commonPanel, go, "CommonPanel");
    Layout::Bind(titleText, go, "TitleText");
    Layout::Bind(descriptionText, go, "DescriptionText");
    Layout::Bind(claimButton, go, "ClaimButton");
    Layout::Bind(claimImage, go, "ClaimImage");
    Layout::Bind(claimLabel, go, "ClaimLabel");
    Layout::Bind(noteText, go, "NoteText");
    Layout::Bind(memberList, go, "MemberContent");
    Layout::Bind(activityList, go, "ActivityContent");
    Layout::Bind(thresholdText, go, "ThresholdText");
    Layout::Bind(grantText, go, "GrantText");
    Layout::Bind(remainingText, go, "RemainingText");
    Layout::Bind(ownValueText, go, "OwnValueText");
    Layout::Bind(totalText, go, "TotalText");
    // Numbered widgets: "InfoLabel1", "InfoValue1", "RewardText0", "CounterText0", "UseButton0", "UseImage0"...
    auto numbered = [&go]<class T>(Ref<System::Array<Ref<T>>>& array, const char* prefix, int32_t first, int32_t most) {
        if (array.Get() && array->GetLength() > 0)
            return;
        std::vector<Ref<T>> found;
        for (int32_t i = 0; i < most; ++i)
        {
            Ref<T> part;
            Layout::Bind(part, go, Layout::Numbered(prefix, first + i));
            if (IsDead(part.Get()))
                break;
            found.push_back(part);
        }
        array = System::Array<Ref<T>>::New(static_cast<int32_t>(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = found[i];
    };
    numbered(infoLabels, "InfoLabel", 1, 2);
    numbered(infoValues, "InfoValue", 1, 2);
    numbered(rewardTexts, "RewardText", 0, 3);
    numbered(counterTexts, "CounterText", 0, 3);
    numbered(useButtons, "UseButton", 0, 3);
    numbered(useImages, "UseImage", 0, 10);
}

void Win138View::OnInit()
{
    BindWidgets();
    InitLists();
    Register(this);
}

void Win138View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win138View::InitLists()
{
    if (!IsDead(memberList.Get()))
        memberList->EnsureInitialized();
    if (!IsDead(activityList.Get()))
        activityList->EnsureInitialized();
}

void Win138View::SetText(const Ref<Text>& text, const Ref<String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value ? value : String::Empty());
}

void Win138View::SetTextAt(const Ref<Win138TextArray>& texts, int32_t i, const Ref<String>& value)
{
    if (texts.Get() && i >= 0 && i < texts->GetLength())
        SetText((*texts)[i], value);
}

void Win138View::ShowClaimSprite(bool active)
{
    if (!IsDead(claimImage.Get()))
        claimImage->set_sprite(ActivitySprite(active ? kActiveSprite : kInactiveSprite));
}

void Win138View::ShowList(const Ref<RecyclingScrollList>& list, int32_t count)
{
    if (IsDead(list.Get()))
        return;
    list->SetCount(count);
    list->ScrollToStart();
    list->RefreshItems();
}

bool Win138View::FlagSet() const { return PlayerData::Instance()->HasFlag(flagId); }
int32_t Win138View::ItemCount() const { return items.Get() ? items->GetLength() : 0; }
const RewardTier* Win138View::Item(int32_t i) const { return i >= 0 && i < ItemCount() ? &(*items)[i] : nullptr; }

FeatureRow Win138View::FindActivityRow(uint16_t id)
{
    FeatureRow found{};
    const uint8_t side = PlayerData::Instance()->GetSide();
    if (const Ref<System::Dictionary<uint16_t, FeatureRow>> table = ConfigTables::LinkRows())
        for (auto entry : *table)
            if (entry.Value.Key() == id && entry.Value.Side() == side)
                found = entry.Value;
    return found;
}

void Win138View::OnShowWithParams(const WindowArgs& args)
{
    mode = args.Get() && args->GetLength() > 0 ? (*args)[0] : 0;
    ViewWidgets::SetActive(mode1Panel, mode == 1);
    ViewWidgets::SetActive(mode5Panel, mode == 5);
    ViewWidgets::SetActive(commonPanel, mode == 2 || mode == 3 || mode == 4 || mode == 6);
    activityId = 0;
    lineCount = 0;
    if (mode < 1 || mode > 6)
        return;
    activityId = kActivities[mode];
    activityRow = mode == 5 ? ConfigTables::FindFeatureRowByKey(activityId) : FindActivityRow(activityId);
    items = ConfigTables::GetFeatureList(mode == 6 ? kMode6List : activityRow.ListId());
    auto countLines = [this] {
        int32_t n = 0;
        for (int32_t i = 0; i < ItemCount(); ++i)
            n += (*items)[i].C() != 0 ? 1 : 0;
        return n;
    };
    auto common = [this](int32_t title, int32_t description, int32_t label1, int32_t label2, int32_t note, int32_t claim) {
        SetText(titleText, ActivityText(title));
        SetText(descriptionText, ActivityText(description));
        SetTextAt(infoLabels, 0, ActivityText(label1));
        SetTextAt(infoLabels, 1, ActivityText(label2));
        SetText(noteText, ActivityText(note));
        if (claim != 0)
            SetText(claimLabel, ActivityText(claim));
    };
    switch (mode)
    {
    case 1:
        SetText(titleText, ActivityText(210174));
        break;
    case 2:
        lineCount = countLines();
        flagId = 7002;
        ShowClaimSprite(!FlagSet());
        ShowList(activityList, lineCount);
        common(210291, 210358, 210359, 210360, 210362, 210361);
        break;
    case 3:
        flagId = 8003;
        common(210296, 210363, 210364, 210365, 210362, 210361);
        break;
    case 4:
        flagId = 7017;
        common(210293, 210366, 210413, 210414, 210367, 210361);
        break;
    case 5:
    {
        SetText(titleText, ActivityText(210314));
        for (int32_t i = 0; i < 3; ++i)
        {
            const RewardTier* item = Item(i);
            const RewardGroupRow group = ConfigTables::GetRewardGroup(item ? item->C() : 0);
            auto amount = [&group](int32_t k) {
                return group.entries.Get() && k < group.entries->GetLength() ? (*group.entries)[k].amount : 0u;
            };
            SetTextAt(rewardTexts, i, ActivityTextWith(210353, ActivityNumber(amount(0)), ActivityNumber(amount(1))));
        }
        Ref<System::Array<uint8_t>> ids = System::Array<uint8_t>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*ids)[i] = kCounters[i];
        System::WeakRef<Win138View> weak = Ref<Win138View>(this);
        Mod3Sub30Ctrl::Instance()->QueryMany(
            ids,
            [weak](bool ok, const Ref<System::Array<uint8_t>>&) {
                if (Ref<Win138View> self = weak.Lock(); !IsDead(self.Get()))
                    self->OnCounters(ok);
            },
            false, nullptr);
        break;
    }
    case 6:
        lineCount = countLines();
        SetText(titleText, ActivityText(210449));
        SetText(descriptionText, ActivityText(210471));
        SetTextAt(infoLabels, 0, ActivityText(210472));
        SetTextAt(infoLabels, 1, ActivityText(210474));
        SetTextAt(infoValues, 0, ActivityText(210473));
        SetTextAt(infoValues, 1, ActivityText(210475));
        SetText(noteText, ActivityText(210478));
        claimPending = false;
        SendSwitchState();
        ShowList(activityList, lineCount);
        return;
    default: break;
    }
    Mod10Ctrl::Instance()->Enter(0);
}

void Win138View::SendSwitchState()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 27, true);
}

// ---- Replies ----

void Win138View::OnMembersArrived()
{
    Mod10Ctrl* group = Mod10Ctrl::Instance();
    switch (mode)
    {
    case 1:
    {
        uint64_t total = 0;
        for (const GroupMember& m : group->GetMembers())
            total += m.value36;
        for (int32_t i = 0; i < ItemCount(); ++i)
        {
            const RewardTier& item = (*items)[i];
            if (item.A() != 0 && static_cast<uint64_t>(static_cast<uint32_t>(item.A())) <= total)
                thresholdValue = item.D();
        }
        memberCount = group->GetMemberCount();
        ShowList(memberList, memberCount);
        SetText(thresholdText, ActivityTextWith(210347, ActivityNumber(thresholdValue)));
        SetText(grantText, ActivityTextWith(210348, ActivityNumber(group->GetGroupInfo().extraA)));
        break;
    }
    case 2:
    case 3:
    case 4: RefreshMode(); break;
    case 5:
    {
        System::WeakRef<Win138View> weak = Ref<Win138View>(this);
        Mod4Sub106Ctrl::Instance()->QueryOne106(kUsageQuery, [weak](bool ok, const PairEntries& entries) {
            Ref<Win138View> self = weak.Lock();
            if (IsDead(self.Get()))
                return;
            const auto it = entries.find(kUsageQuery);
            self->OnUsage(ok, it == entries.end() ? 0u : static_cast<uint32_t>(it->second.count | it->second.limit << 8));
        });
        break;
    }
    default: break;
    }
}

void Win138View::RefreshMode()
{
    ShowClaimSprite(!FlagSet());
    const GroupInfo info = Mod10Ctrl::Instance()->GetGroupInfo();
    if (mode == 4)
    {
        Win138Ctrl* ranking = Win138Ctrl::Instance();
        if (ranking->IsLoaded())
            BuildRanking(ranking->GetList());
        else
            ranking->RequestList();
    }
    else if (mode == 3)
    {
        const uint32_t own = OwnMember().value36;
        lineCount = 0;
        rewardValue = 0;
        for (int32_t i = 0; i < ItemCount(); ++i)
        {
            const RewardTier& item = (*items)[i];
            if (item.C() == 0)
                continue;
            if (static_cast<uint32_t>(item.A()) <= own)
            {
                const RewardGroupRow group = ConfigTables::GetRewardGroup(item.C());
                rewardValue = group.entries.Get() && group.entries->GetLength() > 0 ? (*group.entries)[0].amount : 0;
            }
            ++lineCount;
        }
        ShowClaimSprite(!FlagSet() && rewardValue != 0);
        ShowList(activityList, lineCount);
        SetTextAt(infoValues, 0, ActivityNumber(own));
        SetTextAt(infoValues, 1, ActivityNumber(rewardValue));
    }
    else if (mode == 2)
    {
        SetTextAt(infoValues, 0, ActivityNumber(info.extraD));
        SetTextAt(infoValues, 1, ActivityNumber(info.extraC));
    }
}

void Win138View::BuildRanking(const std::vector<Win138Entry>& entries)
{
    if (mode != 4)
        return;
    for (int32_t i = 0; i < ItemCount(); ++i)
    {
        const RewardTier& item = (*items)[i];
        const uint16_t id = static_cast<uint16_t>(item.A() & 0xFFFF);
        if (item.C() != 0 && !rankingTexts.contains(id))
            rankingTexts[id] = GameText::GetText(item.B());
    }
    rankingLines.clear();
    for (size_t j = 0; j < entries.size(); ++j)
    {
        const auto it = rankingTexts.find(entries[j].id);
        RankingLine line;
        line.index = static_cast<uint8_t>(j);
        line.entry = entries[j];
        line.text = it == rankingTexts.end() ? String::Empty() : GameText::FillWith(it->second, ActivityNumber(entries[j].value));
        line.name = String::Empty();
        rankingLines.push_back(line);
    }
    if (!entries.empty())
    {
        PacketIO::BeginRequest();
        PacketIO::WriteByte(kRankingContext);
        PacketIO::WriteByte(static_cast<uint8_t>(entries.size()));
        for (const Win138Entry& e : entries)
            PacketIO::WriteUInt32(e.playerId);
        NetManager::SendRequest(1, 5, true);
        return;
    }
    OnRankingNames({});
}

void Win138View::OnRankingNames(const std::vector<PlayerBrief>& cards)
{
    for (size_t i = 0; i < cards.size() && i < rankingLines.size(); ++i)
        rankingLines[i].name = cards[i].Name;
    lineCount = static_cast<int32_t>(rankingLines.size());
    const GroupInfo info = Mod10Ctrl::Instance()->GetGroupInfo();
    ShowClaimSprite(!FlagSet() && lineCount > 0 && info.extraB != 0);
    ShowList(activityList, lineCount);
    SetTextAt(infoValues, 0, ActivityNumber(lineCount));
    SetTextAt(infoValues, 1, lineCount > 0 ? ActivityNumber(info.extraB) : String::New(kNoRanking));
}

void Win138View::SetClaimState(bool state)
{
    ShowClaimSprite(!state);
    SetText(claimLabel, ActivityText(state ? 210477 : 210476));
    claimed = state;
    if (claimPending)
    {
        claimPending = false;
        PacketIO::BeginRequest();
        PacketIO::WriteUInt16(activityId);
        NetManager::SendRequest(15, 5, true);
    }
}

// ---- Cells' fill ----

void Win138View::FillActivityCell(int32_t index, Win138ActivityRowCell& cell)
{
    if (mode == 2 || mode == 3 || mode == 6)
    {
        const RewardTier* item = Item(index);
        if (!item)
            return;
        SetText(cell.firstText, GameText::GetText(item->B()));
        if (item->C() == 0)
        {
            SetText(cell.secondText, String::Empty());
            return;
        }
        const RewardGroupRow group = ConfigTables::GetRewardGroup(item->C());
        std::vector<RewardEntry> pairs;
        for (int32_t k = 0; group.entries.Get() && k < group.entries->GetLength(); ++k)
            if ((*group.entries)[k].itemId != 0)
                pairs.push_back((*group.entries)[k]);
        const std::vector<ItemDisplayEntry> shown = ItemCellFiller::BuildPlainList(pairs);
        if (!shown.empty())
        {
            const Ref<String> name = UIPalette::WrapColorTag(shown[0].name ? shown[0].name : String::Empty(),
                                                             UIPalette::GetQualityColor(static_cast<QualityGrade>(shown[0].quality)));
            SetText(cell.secondText, ActivityTextWith(21249, name, ActivityNumber(shown[0].amount)));
        }
    }
    else if (mode == 4 && index >= 0 && index < static_cast<int32_t>(rankingLines.size()))
    {
        SetText(cell.firstText, rankingLines[static_cast<size_t>(index)].text);
        SetText(cell.secondText, rankingLines[static_cast<size_t>(index)].name);
    }
}

void Win138View::FillMemberCell(int32_t index, Win138MemberRowCell& cell)
{
    if (index > memberCount)
        return;
    const GroupMember m = Mod10Ctrl::Instance()->GetMemberAt(index);
    cell.playerId = m.playerId;
    SetText(cell.nameText, m.name);
    SetText(cell.levelText, ActivityTextWith(20008, ActivityNumber(m.level)));
    SetText(cell.roleTypeText, GameUtil::GetRoleTypeName(m.value20));
    SetText(cell.rankText, GameUtil::GetRankText(m.rank));
    SetText(cell.valueText, ActivityNumber(m.value36));
    if (IsDead(cell.button.Get()))
        return;
    cell.button->get_gameObject()->SetActive(m.value41 == 0);
    // With no grant left there is nothing to give: the button takes no taps.
    Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(cell.button.Get()), Mod10Ctrl::Instance()->GetGroupInfo().extraA != 0);
    cell.button->get_clickEvent()->RemoveAllListeners();
    System::WeakRef<Win138View> weak = Ref<Win138View>(this);
    const uint32_t id = m.playerId;
    cell.button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, id] {
        if (Ref<Win138View> self = weak.Lock(); !IsDead(self.Get()))
            self->SendMemberClaim(id);
    }));
}

// ---- Buttons ----

void Win138View::SendMemberClaim(uint32_t playerId)
{
    if (Mod10Ctrl::Instance()->GetGroupInfo().extraA == 0)
    {
        GameUtil::ShowMessage(ActivityText(210392), 7);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    Ref<System::Array<uint8_t>> extra;
    PacketIO::TakePayloadInto(extra);
    Mod15Sub1Ctrl::Instance()->SendSub4(activityId, extra);
}

void Win138View::OnClaimButton()
{
    if (lineCount == 0)
        return;
    const bool flagSet = FlagSet();
    switch (mode)
    {
    case 3:
        if (rewardValue == 0 || flagSet)
            return;
        break;
    case 6:
        if (claimed)
            return;
        claimPending = true;
        SendSwitchState();
        return;
    default:
        if (flagSet)
            return;
        break;
    }
    Mod15Sub1Ctrl::Instance()->SendSub4Plain(activityId);
}

void Win138View::OnUsage(bool ok, uint32_t value38)
{
    if (!ok)
        return;
    const uint32_t used = (value38 >> 8) & 0xFF;
    const GroupMember own = OwnMember();
    const RewardTier* limits = Item(3);
    int32_t limit = 0;
    if (limits)
        switch (own.rank)
        {
        case 0: limit = limits->A(); break;
        case 1: limit = limits->B(); break;
        case 2: limit = limits->C(); break;
        case 3: limit = limits->D(); break;
        default: break;
        }
    remaining = std::max(limit - static_cast<int32_t>(used), 0);
    SetText(remainingText, ActivityTextWith(210356, ActivityNumber(remaining)));
    for (int32_t i = 0; useImages.Get() && i < useImages->GetLength(); ++i)
        if (Ref<Image> image = (*useImages)[i]; !IsDead(image.Get()))
            image->set_sprite(ActivitySprite(remaining < 1 ? kInactiveSprite : kUseSprite));
    SetText(ownValueText, ActivityTextWith(210354, ActivityNumber(own.value32)));
    uint64_t total = 0;
    for (const GroupMember& m : Mod10Ctrl::Instance()->GetMembers())
        total += m.value32;
    SetText(totalText, ActivityTextWith(210355, ActivityNumber(static_cast<int64_t>(total))));
}

void Win138View::OnCounters(bool ok)
{
    if (!ok)
        return;
    for (int32_t i = 0; i < 3; ++i)
        SetTextAt(counterTexts, i, ActivityNumber(Mod3Sub30Ctrl::Instance()->GetCountA(kCounters[i])));
}

void Win138View::OnUseButton(int32_t index)
{
    if (remaining <= 0 || index < 0 || index > 2)
        return;
    System::WeakRef<Win138View> weak = Ref<Win138View>(this);
    Mod3Sub30Ctrl::Instance()->UseSimple(
        kCounters[index],
        [weak](bool ok) {
            if (Ref<Win138View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnUseResult(ok);
        },
        1);
}

void Win138View::OnUseResult(bool ok)
{
    if (ok)
        Mod10Ctrl::Instance()->Enter(0);
}

void Win138View::OnBackButton() { UIManager::Dismiss(kWindowId); }
} // namespace Game
