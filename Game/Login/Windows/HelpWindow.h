#pragma once
// Window 57: the help topics. The list shows one header per topic group; a header opens to the
// entries of its group, and the selected entry's title and body show beside the list. The
// controller builds the groups and entries from the help table and keeps the visible rows and the
// selection.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <functional>
#include <vector>

namespace Game
{
class Win57Cell;

// One row of the help table.
struct HelpRow
{
    uint16_t id = 0;
    int32_t groupTitle = 0;
    uint8_t group = 0; // from 1
    int32_t title = 0;
    int32_t body = 0;
};

// One row of the visible list.
struct HelpListEntry
{
    enum : uint8_t
    {
        kNone = 0,
        kHeader = 1,
        kEntry = 2,
    };
    uint8_t kind = kNone;
    uint16_t id = 0;
    bool flag = false;
    System::Ref<System::String> text;
    std::function<void(const System::Ref<Win57Cell>&, uint16_t, bool)> onClick;
};

class Win57Ctrl final : public Singleton<Win57Ctrl>
{
    ZORVO_CLASS(Win57Ctrl, Singleton<Win57Ctrl>)

public:
    static constexpr int32_t kWindowId = 57;
    struct GroupRef
    {
        uint16_t group = 0;
        int32_t title = 0;
    };
    struct EntryRef
    {
        uint16_t group = 0;
        uint16_t index = 0;
        int32_t title = 0;
    };

    // Builds the lists from the help table each time it loads.
    static void InstallHooks();
    // The help table's rows in table order.
    void BuildGroups(const std::vector<HelpRow>& rows);
    void Rebuild(int32_t group, int32_t entry);
    void Open(const std::vector<int32_t>& params);
    void ToggleGroup(const System::Ref<Win57Cell>& cell, uint16_t group, bool opened);
    void SelectEntry(const System::Ref<Win57Cell>& cell, uint16_t index, bool selected);
    int32_t Count() const { return static_cast<int32_t>(m_Visible.size()); }
    HelpListEntry GetEntry(int32_t position) const;
    System::Ref<System::IEnumerator> CreateOpeningRoutine(int32_t group, int32_t entry);

    int32_t GetSelectedEntry() const { return selectedEntry; }
    void ForgetSelection() { selectedEntry = -1; }
    const HelpRow& GetCurrentRow() const { return m_Current; }
    const std::vector<HelpListEntry>& VisibleRows() const { return m_Visible; }

    int32_t selectedEntry = -1;

private:
    static RecyclingScrollList* List();
    static bool ListAnimating();
    // The active cell showing a list position, or null.
    static System::Ref<Win57Cell> ActiveCellAt(int32_t position);
    HelpListEntry Header(const GroupRef& g) const;
    HelpRow m_Current;
    std::vector<HelpRow> m_Rows;
    std::vector<HelpListEntry> m_Visible;
    std::vector<GroupRef> m_Groups;
    std::vector<EntryRef> m_Entries;
};

#define GAME_WIN57_CELL_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, headerPart, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, entryLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(int32_t, dataIndex, Private)

class Win57Cell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(Win57Cell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN57_CELL_FIELDS)

public:
    void Ctor() { dataIndex = -1; }
    void SetIndex(int32_t position) override { SetData(position); }
    void SetData(int32_t position);
    void OnClick();
    int32_t GetDataIndex() const { return dataIndex; }
    const HelpListEntry& Entry() const { return m_Entry; }

private:
    HelpListEntry m_Entry;
};

#define GAME_WIN57_VIEW_FIELDS(F)                                                                \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, bodyText, Public)

class Win57View final : public UIWindow
{
    ZORVO_CLASS(Win57View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN57_VIEW_FIELDS)

public:
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShow(bool show) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void RefreshList();
    void ShowContent();
    void OnClose();
};
} // namespace Game
