#include "Game/Login/Windows/HelpWindow.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win57Ctrl) {}
GAME_DEFINE_CLASS(Win57Cell)
{
    ZORVO_FIELDS(GAME_WIN57_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnClick);
}
GAME_DEFINE_CLASS(Win57View)
{
    ZORVO_FIELDS(GAME_WIN57_VIEW_FIELDS)
    ZORVO_METHOD(OnClose);
}

namespace
{
Ref<Win57View> View() { return UIManager::GetWindowAs<Win57View>(Win57Ctrl::kWindowId); }
} // namespace

// The controller.

void Win57Ctrl::InstallHooks()
{
    ConfigTables::Hooks().Win57TableFilled = [] {
        std::vector<HelpRow> rows;
        if (const Ref<System::Dictionary<uint16_t, Win57Row>> table = ConfigTables::Win57Rows(); table.Get())
            for (auto entry : *table)
            {
                const Win57Row& r = entry.Value;
                rows.push_back({r.id, static_cast<int32_t>(r.groupTextId), r.group, static_cast<int32_t>(r.textId),
                                static_cast<int32_t>(r.detailTextId)});
            }
        Win57Ctrl::Instance()->BuildGroups(rows);
    };
}

void Win57Ctrl::BuildGroups(const std::vector<HelpRow>& rows)
{
    m_Rows = rows;
    m_Groups.clear();
    m_Entries.clear();
    int32_t previous = -1;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const uint16_t g = static_cast<uint16_t>(rows[i].group - 1);
        if (g != previous)
            m_Groups.push_back({g, rows[i].groupTitle});
        previous = g;
        m_Entries.push_back({g, static_cast<uint16_t>(i), rows[i].title});
    }
}

RecyclingScrollList* Win57Ctrl::List()
{
    Ref<Win57View> view = View();
    return IsDead(view.Get()) || IsDead(view->list.Get()) ? nullptr : view->list.Get();
}

bool Win57Ctrl::ListAnimating()
{
    RecyclingScrollList* list = List();
    return list && list->IsAnimating();
}

Ref<Win57Cell> Win57Ctrl::ActiveCellAt(int32_t position)
{
    RecyclingScrollList* list = List();
    if (!list)
        return nullptr;
    for (int32_t s = 0; s < list->PoolCount(); ++s)
    {
        Ref<ZorvoEngine::GameObject> go = list->PoolItem(s)->get_gameObject();
        if (!go->get_activeInHierarchy())
            continue;
        Ref<Win57Cell> cell = go->GetComponent<Win57Cell>();
        if (!IsDead(cell.Get()) && cell->GetDataIndex() == position)
            return cell;
    }
    return nullptr;
}

HelpListEntry Win57Ctrl::Header(const GroupRef& g) const
{
    HelpListEntry h;
    h.kind = HelpListEntry::kHeader;
    h.id = g.group;
    h.text = GameText::GetText(g.title);
    h.onClick = [](const Ref<Win57Cell>& cell, uint16_t group, bool opened) {
        Win57Ctrl::Instance()->ToggleGroup(cell, group, opened);
    };
    return h;
}

void Win57Ctrl::Rebuild(int32_t group, int32_t entry)
{
    m_Visible.clear();
    for (const GroupRef& g : m_Groups)
    {
        const bool shown = std::any_of(m_Visible.begin(), m_Visible.end(), [&g](const HelpListEntry& e) { return e.id == g.group; });
        if (!shown)
            m_Visible.push_back(Header(g));
    }
    if (Ref<Win57View> view = View(); !IsDead(view.Get()))
        view->RefreshList();
    CoroutineMgr::Start(CreateOpeningRoutine(group, entry));
}

void Win57Ctrl::Open(const std::vector<int32_t>& params)
{
    if (params.size() == 2)
        Rebuild(params[0], params[1]);
}

Ref<System::IEnumerator> Win57Ctrl::CreateOpeningRoutine(int32_t group, int32_t entry)
{
    Win57Ctrl* self = this;
    if (self->m_Visible.empty() || group < 0 || group >= static_cast<int32_t>(self->m_Groups.size()))
        co_return;
    if (Ref<Win57Cell> cell = ActiveCellAt(group); cell.Get())
        cell->OnClick();
    Ref<System::Func<bool>> settled = System::Func<bool>::New([] { return !ListAnimating(); });
    Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(settled);
    co_yield wait;
    if (!Win57Ctrl::HasInstance())
        co_return;
    self = Win57Ctrl::Instance();
    int32_t position = -1;
    for (size_t i = 0; i < self->m_Visible.size(); ++i)
        if (self->m_Visible[i].kind == HelpListEntry::kEntry && self->m_Visible[i].id == entry)
        {
            position = static_cast<int32_t>(i);
            break;
        }
    if (position < 0)
        co_return;
    if (Ref<Win57Cell> cell = ActiveCellAt(position); cell.Get())
        cell->OnClick();
}

void Win57Ctrl::ToggleGroup(const Ref<Win57Cell>& cell, uint16_t group, bool opened)
{
    if (ListAnimating())
        return;
    auto header = std::find_if(m_Visible.begin(), m_Visible.end(), [group](const HelpListEntry& e) {
        return e.kind == HelpListEntry::kHeader && e.id == group;
    });
    if (header == m_Visible.end())
        return;
    header->flag = !header->flag;
    const size_t at = static_cast<size_t>(header - m_Visible.begin());
    RecyclingScrollList* list = List();
    Ref<ZorvoEngine::GameObject> clicked = IsDead(cell.Get()) ? nullptr : cell->get_gameObject();
    if (opened)
    {
        size_t end = at + 1;
        while (end < m_Visible.size() && m_Visible[end].kind == HelpListEntry::kEntry)
            ++end;
        const int32_t removed = static_cast<int32_t>(end - at - 1);
        m_Visible.erase(m_Visible.begin() + static_cast<std::ptrdiff_t>(at + 1), m_Visible.begin() + static_cast<std::ptrdiff_t>(end));
        if (list && clicked.Get())
            list->AnimateRemove(clicked, removed, nullptr);
        return;
    }
    std::vector<HelpListEntry> added;
    for (const EntryRef& e : m_Entries)
    {
        if (e.group != group)
            continue;
        HelpListEntry row;
        row.kind = HelpListEntry::kEntry;
        row.id = e.index;
        row.flag = e.index == selectedEntry;
        row.text = GameText::GetText(e.title);
        row.onClick = [](const Ref<Win57Cell>& c, uint16_t index, bool selected) {
            Win57Ctrl::Instance()->SelectEntry(c, index, selected);
        };
        added.push_back(std::move(row));
    }
    m_Visible.insert(m_Visible.begin() + static_cast<std::ptrdiff_t>(at + 1), added.begin(), added.end());
    if (list && clicked.Get())
        list->AnimateInsert(clicked, static_cast<int32_t>(added.size()), nullptr);
}

void Win57Ctrl::SelectEntry(const Ref<Win57Cell>&, uint16_t index, bool selected)
{
    if (selected || ListAnimating())
        return;
    for (HelpListEntry& e : m_Visible)
        if (e.kind == HelpListEntry::kEntry)
            e.flag = e.id == index;
    selectedEntry = index;
    m_Current = HelpRow{};
    for (const HelpRow& r : m_Rows)
        if (r.id == index + 1)
        {
            m_Current = r;
            break;
        }
    if (Ref<Win57View> view = View(); !IsDead(view.Get()))
    {
        view->ShowContent();
        if (!IsDead(view->list.Get()))
            view->list->RefreshItems();
    }
}

HelpListEntry Win57Ctrl::GetEntry(int32_t position) const
{
    return position >= 0 && position < Count() ? m_Visible[static_cast<size_t>(position)] : HelpListEntry{};
}

// The cell.

void Win57Cell::SetData(int32_t position)
{
    dataIndex = position;
    m_Entry = Win57Ctrl::Instance()->GetEntry(position);
    if (m_Entry.kind == HelpListEntry::kNone)
    {
        if (!IsDead(root.Get()))
            root->SetActive(false);
        return;
    }
    const bool header = m_Entry.kind == HelpListEntry::kHeader;
    if (m_Entry.kind <= HelpListEntry::kEntry)
    {
        if (!IsDead(headerPart.Get()))
            headerPart->SetActive(header);
        if (!IsDead(entryLabel.Get()))
        {
            entryLabel->get_gameObject()->SetActive(!header);
            if (!header)
                entryLabel->set_color(m_Entry.flag ? ZorvoEngine::Color{30 / 255.0f, 234 / 255.0f, 192 / 255.0f, 1}
                                                   : ZorvoEngine::Color{68 / 255.0f, 92 / 255.0f, 77 / 255.0f, 1});
        }
    }
    if (!IsDead(label.Get()))
        label->set_text(m_Entry.text.Get() ? m_Entry.text : System::String::Empty());
    if (!IsDead(button.Get()))
    {
        System::WeakRef<Win57Cell> weak = Ref<Win57Cell>(this);
        button->get_clickEvent()->RemoveAllListeners();
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
            if (Ref<Win57Cell> self = weak.Lock(); !IsDead(self.Get()))
                self->OnClick();
        }));
    }
    if (!IsDead(root.Get()))
        root->SetActive(true);
}

void Win57Cell::OnClick()
{
    if (m_Entry.onClick)
        m_Entry.onClick(Ref<Win57Cell>(this), m_Entry.id, m_Entry.flag);
}

// The window.

Ref<System::String> Win57View::PrefabName() { return System::String::New(u"Wn057Help"); }

void Win57View::OnShow(bool show)
{
    if (!show)
    {
        Win57Ctrl::Instance()->ForgetSelection();
        return;
    }
    Win57Ctrl::Instance()->Rebuild(0, 0);
    RefreshList();
}

void Win57View::OnShowWithParams(const WindowArgs& args)
{
    if (args->GetLength() == 2)
        Win57Ctrl::Instance()->Open({(*args)[0], (*args)[1]});
    else
        Win57Ctrl::Instance()->Rebuild(0, 0);
    RefreshList();
}

void Win57View::RefreshList()
{
    if (IsDead(list.Get()))
        return;
    list->SetCount(Win57Ctrl::Instance()->Count());
    list->RefreshItems();
}

void Win57View::ShowContent()
{
    const HelpRow& row = Win57Ctrl::Instance()->GetCurrentRow();
    if (!IsDead(titleText.Get()))
        titleText->set_text(GameText::GetText(row.title));
    if (!IsDead(bodyText.Get()))
        bodyText->set_text(GameText::GetText(row.body));
}

void Win57View::OnClose() { UIManager::Dismiss(Win57Ctrl::kWindowId); }
} // namespace Game
