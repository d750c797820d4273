#include "Tools/GameSample/GameSampleRoleUi.h"

#include "Game/Foundation/BundleCatalog.h"
#include "Platform/Managed/Array.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/Tables/TableTool.h"
#include "Tools/SampleData/UiPrefabBuilder.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

using namespace SampleUi;

// A namespace of its own: the game sample's sources build as one batch.
namespace GameSampleRoleUiParts
{
// Type keys of the role windows' behaviour records (one per field list).
constexpr int32_t kFeatureEntryKey = -301;
constexpr int32_t kRoleListKey = -302;
constexpr int32_t kRoleDetailKey = -303;
constexpr int32_t kGrowthKey = -304;
constexpr int32_t kFloatTextKey = -305;
constexpr int32_t kTrainingKey = -306;
constexpr int32_t kTransferKey = -307;
constexpr int32_t kTalentKey = -308;
constexpr int32_t kRoleSkillKey = -309;
constexpr int32_t kDevKey = -310;
constexpr int32_t kPickerKey = -311;
constexpr int32_t kStepListKey = -312;
constexpr int32_t kSkillDetailKey = -313;
constexpr int32_t kRoleRowCellKey = -314;
constexpr int32_t kListKey = -315;
constexpr int32_t kListSourceKey = -316;
constexpr int32_t kStripCellKey = -317;
constexpr int32_t kTabBarKey = -318;
constexpr int32_t kStripScrollKey = -319;
constexpr int32_t kPressTriggerKey = -320;
constexpr int32_t kSkillCellKey = -321;
constexpr int32_t kTransferCellKey = -322;
constexpr int32_t kMessageBoxKey = -323;
constexpr int32_t kMaterialCellKey = -324;
constexpr int32_t kBuiltinFile = 1;

const ColorRecord kWhite{1, 1, 1, 1};
const ColorRecord kDarkText{0.12f, 0.12f, 0.16f, 1};
const ColorRecord kGold{1, 0.86f, 0.45f, 1};
const ColorRecord kButtonColor{0.95f, 0.85f, 0.55f, 1};
// Window 15's backdrop and its pages: the screenshot tells them by these colours.
const ColorRecord kDetailBackdrop{0.16f, 0.2f, 0.3f, 1};
const ColorRecord kDetailPage{0.26f, 0.36f, 0.5f, 0.95f};

using Ref = StoredReference<ClassID_Component>;

// A behaviour's stored fields in their order: references, arrays of references and value groups
// (a struct field of the class, itself a list of fields).
struct FieldList
{
    static const char* GetTypeString() { return "Fields"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    struct Field
    {
        const char* name = "";
        int kind = 0; // 0 reference, 1 array of references, 2 group
        Ref reference;
        std::vector<Ref> references;
        std::shared_ptr<FieldList> group;
    };
    std::vector<Field> fields;

    FieldList& Add(const char* name, int64_t id)
    {
        fields.push_back(Field{name, 0, StoredAt(id), {}, nullptr});
        return *this;
    }
    FieldList& AddArray(const char* name, const std::vector<int64_t>& ids)
    {
        Field f{name, 1, {}, {}, nullptr};
        for (int64_t id : ids)
            f.references.push_back(StoredAt(id));
        fields.push_back(f);
        return *this;
    }
    FieldList& AddGroup(const char* name, FieldList group)
    {
        fields.push_back(Field{name, 2, {}, {}, std::make_shared<FieldList>(std::move(group))});
        return *this;
    }
    template<class TF>
    void Transfer(TF& transfer)
    {
        for (Field& f : fields)
        {
            if (f.kind == 0)
                transfer.Transfer(f.reference, f.name);
            else if (f.kind == 1)
                transfer.Transfer(f.references, f.name);
            else
                transfer.Transfer(*f.group, f.name);
        }
    }
};

// One element of an array of struct fields: the struct's references under fixed names (an array's
// type is written from an empty element, so the names are the row type's own).
template<const auto& Names>
struct ReferenceRow
{
    static const char* GetTypeString() { return "Row"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::array<Ref, std::size(Names)> references{};
    template<class TF>
    void Transfer(TF& transfer)
    {
        for (size_t i = 0; i < references.size(); ++i)
            transfer.Transfer(references[i], Names[i]);
    }
};

// Window 15's action slots (the fields of its slot struct, in its order).
constexpr std::array<const char*, 13> kActionSlotFields = {"icon",       "upgradeButton", "nameText",     "costText", "lockMark",
                                                           "levelText",  "buttonText",    "currencyIcon", "upgradeHint",
                                                           "frame",      "kindBadge",     "kindText",     "kind2Mark"};
using ActionSlotRow = ReferenceRow<kActionSlotFields>;

// Window 16's role slots (the fields of its slot struct, in its order).
constexpr std::array<const char*, 12> kRoleSlotFields = {"root",      "extra",     "kindText", "statusText", "nameText",  "levelText",
                                                         "rankImage", "markImage", "typeText", "iconImage",  "frameImage", "hintMark"};
using RoleSlotRow = ReferenceRow<kRoleSlotFields>;

// Window 16's row cell: its left and right slots.
struct RoleRowCellRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    RoleSlotRow left, right;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(left, "left");
        transfer.Transfer(right, "right");
    }
};

// Window 15's strip cell: the parent its role's model is put under.
struct StripCellRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> modelParent;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(modelParent, "modelParent");
    }
};

// Window 27's role cell: a role of the current strip or, with material set, a material to pick.
struct TransferCellRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    uint8_t material = 0;
    FieldList fields;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(material, "material");
        transfer.Align();
        fields.Transfer(transfer);
    }
};

// A recycling list's settings: its pool and whether slots keep the template's own offset.
struct ListRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t poolSize = 6;
    uint8_t keepTemplateOffset = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(poolSize, "poolSize");
        transfer.Transfer(keepTemplateOffset, "keepTemplateOffset");
        transfer.Align();
    }
};

// The list's source: how many rows it starts with (the window sets the real count).
struct ListSourceRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t count = 0;
    int32_t edgeMovementType = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(count, "count");
        transfer.Transfer(edgeMovementType, "edgeMovementType");
    }
};

// An event's stored listeners, under the event class's own type name.
template<const char* TypeName>
struct StoredEventRecord
{
    static const char* GetTypeString() { return TypeName; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredListenerGroupRecord persistentGroup;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(persistentGroup, "m_PersistentGroup");
    }
};
constexpr char kScrollEventType[] = "ScrollRect/ScrollRectEvent";
constexpr char kTriggerEventType[] = "EventTrigger/TriggerEvent";

// A scroll rect whose value changes call a method of the window (window 15's role strip).
struct StripScrollRecord : ScrollRectRecord
{
    StoredEventRecord<kScrollEventType> onValueChanged;
    template<class TF>
    void Transfer(TF& transfer)
    {
        ScrollRectRecord::Transfer(transfer);
        transfer.Transfer(onValueChanged, "m_OnValueChanged");
    }
};

// One tab of the strip: its button (the tab gathers its texts and images when the bar starts).
struct SelectableTabRow
{
    static const char* GetTypeString() { return "TabBarWidget/SelectableTab"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Component> selectable;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(selectable, "selectable");
    }
};

// The tab bar in its strip-of-buttons mode (2), in tab mode (the selected tab looks active, the
// others grey), with its marker and its tabs in order (buttons written after the bar).
struct SelectableTabStripRow
{
    static const char* GetTypeString() { return "TabBarWidget/SelectableTabStrip"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    uint8_t tabMode = 1;
    StoredReference<ClassID_RectTransform> marker;
    std::vector<SelectableTabRow> tabs;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(tabMode, "tabMode");
        transfer.Align();
        transfer.Transfer(marker, "marker");
        transfer.Transfer(tabs, "tabs");
    }
};
struct TabBarRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t mode = 2;
    SelectableTabStripRow selectableStrip;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(selectableStrip, "selectableStrip");
    }
};

// An event trigger whose pointer-down entry calls a method of the window with the trigger's own
// object (window 15's action buttons: the press that starts a hold).
struct TriggerEntryRecord
{
    static const char* GetTypeString() { return "EventTrigger/Entry"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t eventID = 0;
    StoredEventRecord<kTriggerEventType> callback;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(eventID, "eventID");
        transfer.Transfer(callback, "callback");
    }
};
struct EventTriggerRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<TriggerEntryRecord> delegates;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(delegates, "m_Delegates");
    }
};

// A window behaviour: its header, its field list and its action slots (window 15 only).
struct WindowRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    FieldList fields;
    std::vector<ActionSlotRow> actionSlots;
    bool withActionSlots = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        fields.Transfer(transfer);
        if (withActionSlots)
            transfer.Transfer(actionSlots, "actionSlots");
    }
};

class RoleUiWriter
{
public:
    explicit RoleUiWriter(SerializedFileWriter& writer) : m_Writer(writer)
    {
        m_Image = AddUiScript(writer, m_Next, "Image", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Text = AddUiScript(writer, m_Next, "Text", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Button = AddUiScript(writer, m_Next, "Button", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Input = AddUiScript(writer, m_Next, "InputField", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_PanelSprite = AddUiSprite(writer, m_Next, "role_panel", 200);
        m_ButtonSprite = AddUiSprite(writer, m_Next, "role_button", 120);
        m_SharedEnd = m_Next;
    }

    int64_t Script(const char* className) { return AddUiScript(m_Writer, m_Next, className, "", "Assembly-CSharp.dll"); }

    int Panel(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, ColorRecord color, bool active = true)
    {
        const int node = b.Node(name, parent, place, active);
        b.Image(node, m_Image, color, m_PanelSprite);
        return node;
    }
    int Label(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& text, int32_t size,
              ColorRecord color = kWhite)
    {
        const int node = b.Node(name, parent, place);
        b.Text(node, m_Text, kBuiltinFile, text, size, color);
        return node;
    }
    // A button whose clicks call the window behaviour's method (none when empty), with the button's
    // object when passObject is set.
    int Button(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& caption, int64_t view = 0,
               const char* method = "", bool passObject = false)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kButtonColor, m_ButtonSprite);
        b.Button(node, m_Button,
                 view != 0 && *method ? std::vector<std::pair<int64_t, std::string>>{{view, method}}
                                      : std::vector<std::pair<int64_t, std::string>>{},
                 passObject);
        const int label = b.Node(name + "Label", node, UiPlace{0, 0, 0, 0, true});
        b.Text(label, m_Text, kBuiltinFile, caption, 16, kDarkText);
        return node;
    }
    int Input(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& initial)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kWhite, m_ButtonSprite);
        const int text = b.Node(name + "Text", node, UiPlace{0, 0, 0, 0, true});
        b.Text(text, m_Text, kBuiltinFile, initial, 16, kDarkText);
        b.Input(node, m_Input, text, initial);
        return node;
    }
    // A column of labels: answers their graphics.
    std::vector<int64_t> Column(PrefabBuilder& b, const std::string& prefix, int parent, float x, float top, float width, int count,
                                float step = 24, ColorRecord color = kWhite)
    {
        std::vector<int64_t> graphics;
        for (int i = 0; i < count; ++i)
            graphics.push_back(b.GraphicOf(
                Label(b, prefix + std::to_string(i + 1), parent, UiPlace{x, top - float(i) * step, width, step}, "", 15, color)));
        return graphics;
    }

    // A panel that is a button of its own (its listeners come at run time), without a caption.
    int PanelButton(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, ColorRecord color)
    {
        const int node = Panel(b, name, parent, place, color);
        b.Button(node, m_Button);
        return node;
    }
    // A stored listener calling the window's method, with the given object when there is one.
    static StoredListenerRecord Listener(int64_t view, const char* method, int64_t object = 0)
    {
        StoredListenerRecord listener;
        listener.target.pathID = view;
        listener.methodName = method;
        if (object != 0)
        {
            listener.mode = 2;
            listener.arguments.objectArgument.pathID = object;
            listener.arguments.objectArgumentTypeName = "ZorvoEngine.GameObject, ZorvoEngine";
        }
        return listener;
    }
    // A scroll rect on the node moving the content inside the viewport, with its recycling list
    // and source on the content; answers the list behaviour (and the scroll rect's, when asked). A
    // list whose scrolling calls the window takes its ID after the window's.
    int64_t ScrolledList(PrefabBuilder& b, int node, int viewport, int content, bool horizontal, int32_t poolSize, bool keepOffset,
                         int64_t view = 0, const char* onScroll = "", int64_t* scrollID = nullptr)
    {
        StripScrollRecord scroll;
        scroll.viewport.pathID = b.RectOf(viewport);
        scroll.content.pathID = b.RectOf(content);
        scroll.horizontal = horizontal ? 1 : 0;
        scroll.vertical = horizontal ? 0 : 1;
        if (*onScroll)
            scroll.onValueChanged.persistentGroup.entries.push_back(Listener(view, onScroll));
        const int64_t scrollRect = b.Behaviour(node, AddUiScript(m_Writer, m_Next, "ScrollRect", "ZorvoEngine.UI", "ZorvoEngine.UI.dll"),
                                               scroll, kStripScrollKey, *onScroll ? m_NextClick++ : 0);
        if (scrollID != nullptr)
            *scrollID = scrollRect;
        ListSourceRecord source;
        b.Behaviour(content, Script("RecyclingScrollListSource"), source, kListSourceKey);
        ListRecord list;
        list.poolSize = poolSize;
        list.keepTemplateOffset = keepOffset ? 1 : 0;
        return b.Behaviour(content, Script("RecyclingScrollList"), list, kListKey);
    }
    // A tab bar over the tab buttons (children of the node), with its marker; answers the bar.
    int64_t TabBar(PrefabBuilder& b, int node, int marker, const std::vector<int>& buttons)
    {
        TabBarRecord bar;
        bar.selectableStrip.marker.pathID = b.RectOf(marker);
        for (int button : buttons)
            bar.selectableStrip.tabs.push_back(SelectableTabRow{StoredAt(b.ButtonOf(button))});
        return b.Behaviour(node, Script("TabBarWidget"), bar, kTabBarKey);
    }
    // An event trigger on the node whose pointer-down calls the window's method with the node's object.
    int64_t PressTrigger(PrefabBuilder& b, int node, int64_t view, const char* method)
    {
        EventTriggerRecord trigger;
        TriggerEntryRecord down;
        down.eventID = 2;
        down.callback.persistentGroup.entries.push_back(Listener(view, method, b.ObjectOf(node)));
        trigger.delegates.push_back(down);
        return b.Behaviour(node, AddUiScript(m_Writer, m_Next, "EventTrigger", "ZorvoEngine.EventSystems", "ZorvoEngine.UI.dll"), trigger,
                           kPressTriggerKey, m_NextClick++);
    }

    // The window behaviour takes an ID after everything it binds; buttons with click lists after it.
    int64_t WindowID() { return m_NextWindow++; }
    PrefabBuilder Builder()
    {
        PrefabBuilder b(m_Writer, m_Next);
        b.SetClickIDs(m_NextClick);
        m_FirstClick = m_NextClick;
        return b;
    }
    void Window(PrefabBuilder& b, int root, int64_t script, int32_t typeKey, int64_t view, WindowRecord& record)
    {
        b.Behaviour(root, script, record, typeKey, view);
    }
    void Finish(PrefabBuilder& b, const std::string& path, int64_t firstID, int64_t windowID)
    {
        const int64_t root = b.Finish();
        AssetBundleFileContent::Entry entry;
        entry.path = path;
        entry.pathID = root;
        for (int64_t id = 2; id < m_SharedEnd; ++id)
            entry.preload.push_back(id);
        for (int64_t id = firstID; id < m_Next; ++id)
            entry.preload.push_back(id);
        entry.preload.push_back(windowID);
        for (int64_t id = m_FirstClick; id < m_NextClick; ++id)
            entry.preload.push_back(id);
        m_Entries.push_back(entry);
    }
    int64_t Next() const { return m_Next; }
    const std::vector<AssetBundleFileContent::Entry>& Entries() const { return m_Entries; }

private:
    SerializedFileWriter& m_Writer;
    int64_t m_Next = 2; // 1 is the bundle object
    int64_t m_NextWindow = 100000;
    int64_t m_NextClick = 200000, m_FirstClick = 200000;
    int64_t m_Image = 0, m_Text = 0, m_Button = 0, m_Input = 0, m_PanelSprite = 0, m_ButtonSprite = 0, m_SharedEnd = 0;
    std::vector<AssetBundleFileContent::Entry> m_Entries;
};

// Window 21, the feature entries: a panel with the strip the view fills from its inactive entry
// template (a button, its name, kind and lock labels, a hint dot and an icon), and the navigation.
void AddFeatureEntryWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("FeatureEntryView");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn021", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "Panel", root, UiPlace{-298, 0, 380, 560}, ColorRecord{0.22f, 0.17f, 0.12f, 0.94f});
    ui.Label(b, "FeatureTitle", panel, UiPlace{0, 250, 340, 30}, "Develop", 22, kGold);
    const int strip = b.Node("Wn021FeatureEntryStrip", panel, UiPlace{0, -20, 340, 480});
    const int entry = ui.Panel(b, "Entry", strip, UiPlace{0, 180, 320, 60}, ColorRecord{0.35f, 0.26f, 0.18f, 1}, false);
    ui.Button(b, "Button", entry, UiPlace{100, 0, 100, 40}, "Open");
    ui.Label(b, "NameLabel", entry, UiPlace{-70, 10, 160, 24}, "", 16, kGold);
    ui.Label(b, "KindLabel", entry, UiPlace{-70, -14, 160, 20}, "", 13);
    ui.Label(b, "LockLabel", entry, UiPlace{100, 0, 100, 40}, "", 14);
    ui.Panel(b, "Dot", entry, UiPlace{150, 24, 10, 10}, ColorRecord{0.9f, 0.2f, 0.15f, 1}, false);
    ui.Panel(b, "Icon", entry, UiPlace{-140, 0, 32, 32}, kWhite);
    const int extra = b.Node("RoleDetailExtra", root, UiPlace{0, 0, 0, 0, true}, false);
    ui.Button(b, "BackButton", panel, UiPlace{150, 250, 60, 30}, "Back", view, "GoBack");
    WindowRecord record;
    record.fields.Add("content", b.RectOf(strip)).Add("entryTemplate", b.ObjectOf(entry)).Add("roleDetailExtra", b.ObjectOf(extra))
        .Add("panel", b.ObjectOf(panel));
    ui.Window(b, root, script, kFeatureEntryKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn021.prefab", first, view);
}

// One role slot of window 16's row: a button over its frame, icon, name, level, type and status,
// the kind plate, the badge plate, the mark, the hint and the extra object the fill hides.
RoleSlotRow AddRoleSlot(RoleUiWriter& ui, PrefabBuilder& b, int row, const std::string& name, float x)
{
    const int slot = ui.PanelButton(b, name, row, UiPlace{x, 0, 330, 100}, ColorRecord{0.34f, 0.27f, 0.18f, 1});
    RoleSlotRow r;
    const int frame = ui.Panel(b, "Frame", slot, UiPlace{-120, 0, 80, 80}, ColorRecord{0.55f, 0.45f, 0.25f, 1});
    r.references[10] = StoredAt(b.GraphicOf(frame));
    r.references[9] = StoredAt(b.GraphicOf(ui.Panel(b, "Icon", frame, UiPlace{0, 0, 64, 64}, ColorRecord{0.75f, 0.7f, 0.6f, 1})));
    r.references[4] = StoredAt(b.GraphicOf(ui.Label(b, "Name", slot, UiPlace{10, 26, 170, 26}, "", 18, kGold)));
    r.references[5] = StoredAt(b.GraphicOf(ui.Label(b, "Level", slot, UiPlace{10, 0, 170, 22}, "", 15)));
    r.references[8] = StoredAt(b.GraphicOf(ui.Label(b, "Type", slot, UiPlace{10, -24, 170, 22}, "", 14)));
    r.references[3] = StoredAt(b.GraphicOf(ui.Label(b, "Status", slot, UiPlace{120, -30, 80, 22}, "", 13)));
    const int kind = ui.Panel(b, "KindPlate", slot, UiPlace{130, 30, 60, 24}, ColorRecord{0.2f, 0.16f, 0.1f, 1});
    r.references[2] = StoredAt(b.GraphicOf(ui.Label(b, "Kind", kind, UiPlace{0, 0, 60, 24}, "", 13)));
    const int badge = b.Node("BadgePlate", slot, UiPlace{-120, -40, 60, 16});
    r.references[6] = StoredAt(b.GraphicOf(ui.Panel(b, "Rank", badge, UiPlace{0, 0, 60, 16}, kGold)));
    r.references[7] = StoredAt(b.GraphicOf(ui.Panel(b, "Mark", slot, UiPlace{-150, 34, 20, 20}, kWhite)));
    r.references[11] = StoredAt(b.ObjectOf(ui.Panel(b, "Hint", slot, UiPlace{155, 42, 12, 12}, ColorRecord{0.9f, 0.2f, 0.15f, 1}, false)));
    r.references[1] = StoredAt(b.ObjectOf(b.Node("Extra", slot, UiPlace{0, 0, 330, 100}, false)));
    r.references[0] = StoredAt(b.ObjectOf(slot));
    return r;
}

// Window 16, the role list: the title, the count of roles against role slots, the notice of an
// empty list, the tab bar of six filter tabs, the list of rows two roles wide and the navigation.
void AddRoleListWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win16View");
    const int64_t cellScript = ui.Script("RoleListRowCell");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn016", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "ListPanel", root, UiPlace{0, 0, 900, 560}, ColorRecord{0.2f, 0.18f, 0.14f, 0.95f});
    const int title = ui.Label(b, "TitleText", panel, UiPlace{0, 250, 400, 34}, "", 22, kGold);
    const int count = ui.Label(b, "CountText", panel, UiPlace{270, 250, 200, 28}, "", 16);
    const int notice = ui.Label(b, "EmptyNotice", panel, UiPlace{0, 0, 500, 30}, "", 18);
    const int tabStrip = b.Node("TabBar", panel, UiPlace{0, 196, 720, 56});
    const char* tabs[] = {"TabAll", "TabKind1", "TabKind2", "TabKind3", "TabKind4", "TabKind5"};
    std::vector<int> tabButtons;
    for (int i = 0; i < 6; ++i)
        tabButtons.push_back(ui.Button(b, tabs[i], tabStrip, UiPlace{-300 + 120.0f * float(i), 4, 110, 44},
                                       i == 0 ? "All" : "Kind " + std::to_string(i), view, "OnTabClick", true));
    const int marker = ui.Panel(b, "TabMarker", tabStrip, UiPlace{-300, -24, 110, 6}, kGold);
    const int64_t tabBar = ui.TabBar(b, tabStrip, marker, tabButtons);

    // The list: rows of two slots; the template's offset puts row 0 at the top of the view.
    const int scroller = b.Node("RoleScroll", panel, UiPlace{0, -50, 700, 440});
    const int viewport = b.Node("RoleViewport", scroller, UiPlace{0, 0, 0, 0, true});
    const int content = b.Node("RoleContent", viewport, UiPlace{0, 0, 700, 110});
    const int row = b.Node("RoleRow", content, UiPlace{0, 165, 700, 110});
    RoleRowCellRecord cell;
    cell.left = AddRoleSlot(ui, b, row, "RoleSlot0", -170);
    cell.right = AddRoleSlot(ui, b, row, "RoleSlot1", 170);
    b.Behaviour(row, cellScript, cell, kRoleRowCellKey);
    const int64_t list = ui.ScrolledList(b, scroller, viewport, content, false, 6, true);

    ui.Button(b, "BackButton", panel, UiPlace{400, 250, 70, 32}, "Back", view, "OnBackClick");
    ui.Button(b, "CloseButton", panel, UiPlace{400, -250, 70, 32}, "Close", view, "OnCloseClick");
    WindowRecord record;
    record.fields.Add("scrollList", list).Add("titleText", b.GraphicOf(title)).Add("countText", b.GraphicOf(count))
        .Add("tabBar", tabBar).Add("emptyNotice", b.GraphicOf(notice));
    ui.Window(b, root, script, kRoleListKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn016.prefab", first, view);
}

// Window 15, the role detail: the header (name, category, step, level, experience and power), the
// three tab buttons over their pages (attribute table; the five action slots with the currency;
// the bonus page), the ten equipment slots, the model root and the navigation.
void AddRoleDetailWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("RoleDetailWindowView");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn015", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    ui.Panel(b, "DetailBackdrop", root, UiPlace{0, 0, 0, 0, true}, kDetailBackdrop);
    const int header = ui.Panel(b, "Header", root, UiPlace{-250, 200, 460, 150}, ColorRecord{0.12f, 0.14f, 0.2f, 0.95f});
    const int name = ui.Label(b, "NameText", header, UiPlace{-90, 50, 240, 34}, "", 24, kGold);
    const int category = ui.Label(b, "CategoryText", header, UiPlace{120, 50, 160, 26}, "", 16);
    const int stepValue = ui.Label(b, "StepValueText", header, UiPlace{-150, 12, 100, 24}, "", 15);
    const int stepName = ui.Label(b, "StepNameText", header, UiPlace{0, 12, 180, 24}, "", 15);
    const int levelLabel = ui.Label(b, "LevelLabel", header, UiPlace{-170, -24, 80, 24}, "Level", 15);
    const int level = ui.Label(b, "LevelText", header, UiPlace{-100, -24, 60, 24}, "", 15, kGold);
    const int exp = ui.Label(b, "ExpText", header, UiPlace{60, -24, 160, 24}, "", 14);
    const int expBar = ui.Panel(b, "ExpBar", header, UiPlace{60, -46, 200, 10}, ColorRecord{0.05f, 0.05f, 0.08f, 1});
    const int expFill = ui.Panel(b, "ExpFill", expBar, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.3f, 0.8f, 0.35f, 1});
    const int power = ui.Label(b, "PowerText", header, UiPlace{0, -64, 420, 24}, "", 16, kGold);
    const int model = b.Node("ModelRoot", root, UiPlace{-250, -80, 300, 360});
    // The role strip over the model area: one cell per listed role, each the parent of its model;
    // the role at the strip's start is the current one.
    const int strip = b.Node("RoleStrip", model, UiPlace{0, 0, 0, 0, true});
    const int stripView = b.Node("StripViewport", strip, UiPlace{0, 0, 0, 0, true});
    const int stripContent = b.Node("StripContent", stripView, UiPlace{0, 0, 300, 360});
    const int stripCell = b.Node("StripCell", stripContent, UiPlace{0, 0, 300, 360});
    const int modelParent = b.Node("ModelParent", stripCell, UiPlace{0, -150, 10, 10});
    StripCellRecord cellRecord;
    cellRecord.modelParent.pathID = b.ObjectOf(modelParent);
    b.Behaviour(stripCell, ui.Script("RoleStripCell"), cellRecord, kStripCellKey);
    const int floatAnchor = b.Node("FloatAnchor", root, UiPlace{-250, 40, 10, 10});

    // The tab buttons and their pages.
    const char* tabNames[] = {"TabAttributes", "TabActions", "TabBonuses"};
    const char* tabCaptions[] = {"Attributes", "Actions", "Bonuses"};
    const int tabStrip = b.Node("TabBar", root, UiPlace{250, 250, 400, 56});
    std::vector<int> tabButtons;
    for (int i = 0; i < 3; ++i)
        tabButtons.push_back(
            ui.Button(b, tabNames[i], tabStrip, UiPlace{-130 + 130.0f * float(i), 4, 120, 40}, tabCaptions[i], view, "OnTabClick", true));
    const int marker = ui.Panel(b, "TabMarker", tabStrip, UiPlace{-130, -24, 120, 6}, kGold);
    const int64_t tabs = ui.TabBar(b, tabStrip, marker, tabButtons);
    const UiPlace pagePlace{250, -30, 420, 500};
    const int attributes = ui.Panel(b, "AttributePanel", root, pagePlace, kDetailPage);
    const std::vector<int64_t> statNames = ui.Column(b, "StatName", attributes, -100, 220, 180, 13);
    const std::vector<int64_t> statValues = ui.Column(b, "StatValue", attributes, 100, 220, 160, 13, 24, kGold);
    const int actions = ui.Panel(b, "ActionPanel", root, pagePlace, kDetailPage, false);
    const int currency = ui.Label(b, "CurrencyText", actions, UiPlace{0, 220, 300, 26}, "", 16, kGold);
    std::vector<ActionSlotRow> slots;
    std::vector<int64_t> anchors;
    std::vector<int> pressed;
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i + 1);
        const int slot = ui.Panel(b, "ActionSlot" + n, actions, UiPlace{0, 150 - 80.0f * float(i), 400, 70},
                                  ColorRecord{0.18f, 0.24f, 0.34f, 1});
        ActionSlotRow row;
        row.references[0] = StoredAt(b.GraphicOf(ui.Panel(b, "Icon", slot, UiPlace{-165, 0, 48, 48}, kWhite)));
        row.references[2] = StoredAt(b.GraphicOf(ui.Label(b, "Name", slot, UiPlace{-60, 14, 160, 24}, "", 15, kGold)));
        row.references[5] = StoredAt(b.GraphicOf(ui.Label(b, "Level", slot, UiPlace{-60, -14, 160, 22}, "", 14)));
        row.references[3] = StoredAt(b.GraphicOf(ui.Label(b, "Cost", slot, UiPlace{60, -14, 80, 22}, "", 14)));
        const int button = ui.Button(b, "Action" + n, slot, UiPlace{150, 0, 90, 44}, "Up");
        pressed.push_back(button);
        row.references[1] = StoredAt(b.ButtonOf(button));
        row.references[6] = StoredAt(b.GraphicOf(button + 1));
        row.references[4] = StoredAt(b.ObjectOf(ui.Panel(b, "Lock", slot, UiPlace{150, 0, 90, 44}, ColorRecord{0.3f, 0.3f, 0.3f, 0.9f}, false)));
        row.references[8] = StoredAt(b.ObjectOf(ui.Panel(b, "Hint", slot, UiPlace{190, 26, 10, 10}, ColorRecord{0.9f, 0.2f, 0.15f, 1}, false)));
        slots.push_back(row);
        anchors.push_back(b.ObjectOf(b.Node("TextAnchor" + n, slot, UiPlace{0, 30, 10, 10})));
    }
    const int bonuses = ui.Panel(b, "BonusPanel", root, pagePlace, kDetailPage, false);
    const int bonusTitle = ui.Label(b, "BonusTitle", bonuses, UiPlace{0, 220, 300, 26}, "", 18, kGold);

    // The equipment slots, two columns of five beside the model.
    std::vector<int64_t> equipIcons, equipLevels;
    for (int i = 0; i < 10; ++i)
    {
        const int slot = ui.Panel(b, "Equip" + std::to_string(i + 1), root,
                                  UiPlace{(i < 5 ? -450.0f : -50.0f), 80 - 70.0f * float(i % 5), 56, 56}, ColorRecord{0.3f, 0.3f, 0.36f, 1});
        equipIcons.push_back(b.GraphicOf(slot));
        equipLevels.push_back(b.GraphicOf(ui.Label(b, "EquipLevel", slot, UiPlace{0, -22, 56, 16}, "", 11)));
    }
    ui.Button(b, "PreviousRole", root, UiPlace{-440, 200, 44, 44}, "<", view, "PreviousRole");
    ui.Button(b, "NextRole", root, UiPlace{-60, 200, 44, 44}, ">", view, "NextRole");
    ui.Button(b, "FeatureButton", root, UiPlace{-250, -250, 160, 40}, "Develop", view, "OpenFeatureEntries");
    ui.Button(b, "BackButton", root, UiPlace{460, 250, 70, 36}, "Back", view, "Back");

    // Behaviours that call the window take IDs after it: the strip's scrolling (which a hold turns
    // off) and the action buttons' press triggers.
    int64_t stripScroll = 0;
    const int64_t stripList = ui.ScrolledList(b, strip, stripView, stripContent, true, 3, false, view, "SyncCurrentRole", &stripScroll);
    for (int button : pressed)
        ui.PressTrigger(b, button, view, "OnActionPress");
    WindowRecord record;
    record.fields.Add("tabBar", tabs).Add("roleStrip", stripList).Add("stripScroll", stripScroll).Add("nameText", b.GraphicOf(name)).Add("categoryText", b.GraphicOf(category))
        .Add("stepValueText", b.GraphicOf(stepValue)).Add("stepNameText", b.GraphicOf(stepName)).Add("levelText", b.GraphicOf(level))
        .Add("levelLabel", b.GraphicOf(levelLabel)).Add("expText", b.GraphicOf(exp)).Add("expFill", b.GraphicOf(expFill))
        .Add("powerText", b.GraphicOf(power)).AddArray("statNames", statNames).AddArray("statValues", statValues)
        .AddArray("equipIcons", equipIcons).AddArray("equipLevelTexts", equipLevels).Add("bonusTitle", b.GraphicOf(bonusTitle))
        .Add("attributePanel", b.ObjectOf(attributes)).Add("actionPanel", b.ObjectOf(actions)).Add("bonusPanel", b.ObjectOf(bonuses))
        .Add("modelRoot", b.ObjectOf(model)).Add("floatAnchor", b.ObjectOf(floatAnchor)).Add("currencyText", b.GraphicOf(currency))
        .AddArray("actionTextAnchors", anchors);
    record.actionSlots = slots;
    record.withActionSlots = true;
    ui.Window(b, root, script, kRoleDetailKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn015.prefab", first, view);
}

// Window 22, the growth window: the role's name, level and stats, the mode marks, the three panels
// (the level-up panel with its currencies, costs and level buttons; the step and star panels) and
// the navigation.
void AddGrowthWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("RoleGrowthView");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn022", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    ui.Panel(b, "GrowthBackdrop", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.2f, 0.14f, 0.22f, 1});
    const int summary = ui.Panel(b, "Summary", root, UiPlace{-260, 60, 400, 420}, ColorRecord{0.14f, 0.1f, 0.16f, 0.95f});
    const int name = ui.Label(b, "NameText", summary, UiPlace{0, 180, 300, 32}, "", 22, kGold);
    const int level = ui.Label(b, "LevelText", summary, UiPlace{0, 146, 300, 26}, "", 16);
    const std::vector<int64_t> labels = ui.Column(b, "StatLabel", summary, -80, 100, 160, 6, 30);
    const std::vector<int64_t> values = ui.Column(b, "StatValue", summary, 90, 100, 140, 6, 30, kGold);
    std::vector<int64_t> marks, panels;
    std::vector<int> panelNodes;
    const char* modeNames[] = {"LevelPanel", "StepPanel", "StarPanel"};
    for (int i = 0; i < 3; ++i)
    {
        marks.push_back(b.ObjectOf(ui.Panel(b, std::string("ModeMark") + char('0' + i), root, UiPlace{120 + 130.0f * float(i), 250, 120, 8},
                                            kGold, i == 0)));
        panelNodes.push_back(ui.Panel(b, modeNames[i], root, UiPlace{250, -20, 420, 460}, ColorRecord{0.3f, 0.22f, 0.34f, 0.95f}, i == 0));
        panels.push_back(b.ObjectOf(panelNodes.back()));
    }
    // The level-up panel's currency, cost and level buttons.
    const int levelNode = panelNodes[0];
    const int cost3 = ui.Label(b, "Cost3Text", levelNode, UiPlace{0, 120, 300, 26}, "", 16);
    const int currency3 = ui.Label(b, "Currency3Text", levelNode, UiPlace{0, 160, 300, 26}, "", 16, kGold);
    const int controls = b.Node("LevelControls", levelNode, UiPlace{0, -120, 400, 80});
    const int once = ui.Button(b, "LevelOnce", controls, UiPlace{-90, 0, 150, 48}, "Level up");
    const int max = ui.Button(b, "LevelMax", controls, UiPlace{90, 0, 150, 48}, "Level max");
    const int result = b.Node("ResultRoot", root, UiPlace{0, 0, 400, 300}, false);
    const int resultText = ui.Label(b, "ResultText", result, UiPlace{0, 0, 380, 30}, "", 18, kGold);
    ui.Button(b, "BackButton", root, UiPlace{460, 250, 70, 36}, "Back", view, "OnBackClick");

    FieldList levelFields;
    levelFields.Add("currency3Text", b.GraphicOf(currency3)).Add("cost3Text", b.GraphicOf(cost3))
        .AddArray("levelButtons", {b.ButtonOf(once), b.ButtonOf(max)}).Add("levelControls", b.ObjectOf(controls));
    WindowRecord record;
    record.fields.Add("nameText", b.GraphicOf(name)).Add("levelText", b.GraphicOf(level)).AddArray("statLabels", labels)
        .AddArray("statValues", values).AddArray("tabMarks", marks).AddArray("panelRoots", panels).Add("resultRoot", b.ObjectOf(result))
        .Add("resultText", b.GraphicOf(resultText)).AddGroup("levelPanel", levelFields);
    ui.Window(b, root, script, kGrowthKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn022.prefab", first, view);
}
// Window 9, the floating texts: the text item (a background behind its label) and the value
// change item (a background, the rolling number and its arrow), each the first of its pool.
void AddFloatTextWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("FloatTextWindow");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn009", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int text = b.Node("TextItem", root, UiPlace{0, 60, 360, 36}, false);
    ui.Panel(b, "Background", text, UiPlace{0, 0, 0, 0, true}, ColorRecord{0, 0, 0, 0.6f});
    ui.Label(b, "Label", text, UiPlace{0, 0, 340, 32}, "", 18, kGold);
    const int change = b.Node("ChangeItem", root, UiPlace{0, -20, 300, 44}, false);
    ui.Panel(b, "Background", change, UiPlace{0, 0, 0, 0, true}, ColorRecord{0, 0, 0, 0.6f});
    const int number = b.Node("Number", change, UiPlace{-10, 0, 220, 40});
    ui.Label(b, "Value", number, UiPlace{0, 0, 220, 40}, "", 24, kGold);
    ui.Panel(b, "Arrow", change, UiPlace{130, 0, 24, 30}, ColorRecord{0.3f, 0.9f, 0.35f, 1});
    WindowRecord record;
    record.fields.Add("textTemplate", b.ObjectOf(text)).Add("changeTemplate", b.ObjectOf(change));
    ui.Window(b, root, script, kFloatTextKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn009.prefab", first, view);
}
// Windows 17 (role card), 24 (step overview), 25 (training), 27 (skill transfer), 33 (talent tree),
// 39 (skill detail) and 131 (role skills): each its backdrop, its title and the texts of the view's
// named text fields, in a column.
void AddPlainWindow(RoleUiWriter& ui, int32_t id, const char* className, int32_t typeKey, const char* title,
                    std::vector<const char*> textFields, ColorRecord color)
{
    char name[8];
    std::snprintf(name, sizeof name, "Wn%03d", int(id));
    const int64_t first = ui.Next();
    const int64_t script = ui.Script(className);
    PrefabBuilder b = ui.Builder();
    const int root = b.Node(name, -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, std::string(name) + "Panel", root, UiPlace{0, 0, 820, 540}, color);
    ui.Label(b, "Title", panel, UiPlace{0, 240, 500, 34}, title, 22, kGold);
    WindowRecord record;
    float y = 190;
    for (const char* field : textFields)
    {
        record.fields.Add(field, b.GraphicOf(ui.Label(b, field, panel, UiPlace{0, y, 600, 28}, "", 18)));
        y -= 36;
    }
    ui.Window(b, root, script, typeKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn" + std::string(name).substr(2) + ".prefab", first, view);
}

// Window 27, the skill transfer: the title lines, the strip of the current role, the list of the
// roles that can give the selected skill (each a button), the chosen material's name and level,
// the success rate, the transfer button and the navigation.
void AddSkillTransferWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("SkillTransferView");
    const int64_t cellScript = ui.Script("Win27RoleCell");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn027", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "Wn027Panel", root, UiPlace{0, 0, 820, 540}, ColorRecord{0.26f, 0.2f, 0.16f, 0.96f});
    const int title = ui.Label(b, "Title", panel, UiPlace{0, 240, 500, 34}, "Skill transfer", 22, kGold);
    const int subtitle = ui.Label(b, "Subtitle", panel, UiPlace{0, 206, 500, 26}, "", 16);
    const int currentName = ui.Label(b, "CurrentName", panel, UiPlace{-200, 160, 300, 28}, "", 18, kGold);
    // The current role: a strip of one cell at a time.
    const int strip = b.Node("RoleStrip", panel, UiPlace{-200, 60, 120, 120});
    const int stripView = b.Node("RoleStripViewport", strip, UiPlace{0, 0, 0, 0, true});
    const int stripContent = b.Node("RoleStripContent", stripView, UiPlace{0, 0, 120, 120});
    const int roleCell = b.Node("RoleCell", stripContent, UiPlace{0, 0, 120, 120});
    TransferCellRecord roleRecord;
    const int roleFrame = ui.Panel(b, "Frame", roleCell, UiPlace{0, 0, 110, 110}, ColorRecord{0.55f, 0.45f, 0.25f, 1});
    roleRecord.fields.Add("frameImage", b.GraphicOf(roleFrame))
        .Add("iconImage", b.GraphicOf(ui.Panel(b, "Icon", roleFrame, UiPlace{0, 0, 90, 90}, ColorRecord{0.75f, 0.7f, 0.6f, 1})))
        .Add("levelText", b.GraphicOf(ui.Label(b, "Level", roleCell, UiPlace{0, -48, 110, 20}, "", 13)));
    b.Behaviour(roleCell, cellScript, roleRecord, kTransferCellKey);
    const int64_t roleList = ui.ScrolledList(b, strip, stripView, stripContent, true, 3, false);
    // The materials: rows 80 high, the first at the top of the view.
    const int materials = b.Node("MaterialScroll", panel, UiPlace{200, 40, 300, 320});
    const int materialView = b.Node("MaterialViewport", materials, UiPlace{0, 0, 0, 0, true});
    const int materialContent = b.Node("MaterialContent", materialView, UiPlace{0, 0, 300, 80});
    const int materialCell = b.Node("MaterialCell", materialContent, UiPlace{0, 120, 300, 80});
    const int pick = ui.PanelButton(b, "MaterialPick", materialCell, UiPlace{0, 0, 290, 74}, ColorRecord{0.34f, 0.27f, 0.18f, 1});
    TransferCellRecord materialRecord;
    materialRecord.material = 1;
    const int pickFrame = ui.Panel(b, "Frame", pick, UiPlace{-100, 0, 64, 64}, ColorRecord{0.55f, 0.45f, 0.25f, 1});
    materialRecord.fields.Add("selectButton", b.ButtonOf(pick)).Add("frameImage", b.GraphicOf(pickFrame))
        .Add("iconImage", b.GraphicOf(ui.Panel(b, "Icon", pickFrame, UiPlace{0, 0, 52, 52}, ColorRecord{0.75f, 0.7f, 0.6f, 1})))
        .Add("levelText", b.GraphicOf(ui.Label(b, "Level", pick, UiPlace{20, 0, 120, 24}, "", 15)))
        .Add("chosenMarker", b.ObjectOf(ui.Panel(b, "Chosen", pick, UiPlace{130, 0, 12, 60}, kGold, false)));
    b.Behaviour(materialCell, cellScript, materialRecord, kMaterialCellKey);
    const int64_t materialList = ui.ScrolledList(b, materials, materialView, materialContent, false, 4, true);
    const int noMaterial = ui.Label(b, "NoMaterialHint", panel, UiPlace{200, 40, 300, 30}, "No general can give this skill", 16);
    const int materialName = ui.Label(b, "MaterialName", panel, UiPlace{-200, -60, 300, 26}, "", 16, kGold);
    const int materialLevel = ui.Label(b, "MaterialLevel", panel, UiPlace{-200, -90, 300, 24}, "", 15);
    const int rate = ui.Label(b, "RateText", panel, UiPlace{-200, -140, 300, 26}, "", 18, kGold);
    ui.Button(b, "TransferButton", panel, UiPlace{-200, -200, 160, 44}, "Transfer", view, "OnTransferClicked");
    ui.Button(b, "BackButton", panel, UiPlace{360, 240, 70, 32}, "Back", view, "OnBack");
    WindowRecord record;
    record.fields.Add("titleText", b.GraphicOf(title)).Add("subtitleText", b.GraphicOf(subtitle))
        .Add("currentNameText", b.GraphicOf(currentName)).Add("roleList", roleList).Add("materialList", materialList)
        .Add("noMaterialHint", b.ObjectOf(noMaterial)).Add("materialNameText", b.GraphicOf(materialName))
        .Add("materialLevelText", b.GraphicOf(materialLevel)).Add("rateText", b.GraphicOf(rate));
    ui.Window(b, root, script, kTransferKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn027.prefab", first, view);
}

// Window 1, the message box the role windows ask their confirmations in: its plain layout (title,
// text, close button, buttons 1 and 2).
void AddMessageBoxWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("MessageBoxWindow");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn001", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int plain = ui.Panel(b, "MsgPlain", root, UiPlace{0, 0, 440, 200}, ColorRecord{0.32f, 0.2f, 0.12f, 1});
    const int title = ui.Label(b, "MsgTitle", plain, UiPlace{0, 70, 360, 30}, "", 20);
    const int content = ui.Label(b, "MsgContent", plain, UiPlace{0, 20, 400, 50}, "", 14);
    const int close = ui.Button(b, "MsgClose", plain, UiPlace{200, 80, 30, 30}, "X");
    const int button1 = ui.Button(b, "MsgButton1", plain, UiPlace{-90, -55, 150, 40}, "");
    const int button2 = ui.Button(b, "MsgButton2", plain, UiPlace{90, -55, 150, 40}, "");
    WindowRecord record;
    record.fields.Add("plainRoot", b.RectOf(plain)).Add("plainTitle", b.GraphicOf(title)).Add("plainContent", b.GraphicOf(content))
        .Add("plainClose", b.ButtonOf(close)).Add("plainButton2Rect", b.RectOf(button2)).Add("plainButton2", b.ButtonOf(button2))
        .Add("plainButton2Label", b.GraphicOf(button2 + 1)).Add("plainButton1", b.ButtonOf(button1))
        .Add("plainButton1Label", b.GraphicOf(button1 + 1));
    ui.Window(b, root, script, kMessageBoxKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn001.prefab", first, view);
}

// Window 131, the role's skills: the selected skill's header, the amount that pays for upgrades,
// and the list of the role's skill options, each a cell with its level, cost and upgrade button;
// the candidates' pop-up panel stays closed.
void AddRoleSkillWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Mod4Sub23View");
    const int64_t cellScript = ui.Script("SkillSlotCell");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn131", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "Wn131Panel", root, UiPlace{0, 0, 820, 540}, ColorRecord{0.16f, 0.22f, 0.28f, 0.96f});
    ui.Label(b, "Title", panel, UiPlace{0, 240, 500, 34}, "Options", 22, kGold);
    const int header = ui.Panel(b, "SkillHeader", panel, UiPlace{200, 60, 360, 300}, ColorRecord{0.12f, 0.16f, 0.22f, 1});
    const int grade = ui.Panel(b, "HeaderGrade", header, UiPlace{-120, 100, 72, 72}, ColorRecord{0.5f, 0.5f, 0.55f, 1});
    const int icon = ui.Panel(b, "HeaderIcon", grade, UiPlace{0, 0, 60, 60}, kWhite);
    const int name = ui.Label(b, "HeaderName", header, UiPlace{40, 116, 220, 28}, "", 20, kGold);
    const int level = ui.Label(b, "HeaderLevel", header, UiPlace{40, 84, 220, 24}, "", 16);
    const int info = ui.Label(b, "HeaderInfo", header, UiPlace{0, 30, 320, 24}, "", 15);
    const int infoNumber = ui.Label(b, "HeaderInfoNumber", header, UiPlace{0, 0, 320, 24}, "", 15);
    const int effect = ui.Label(b, "HeaderEffect", header, UiPlace{0, -50, 320, 60}, "", 14);
    const int resource = ui.Label(b, "ResourceText", panel, UiPlace{200, -140, 300, 26}, "", 16, kGold);
    const int replace = ui.Button(b, "ReplaceButton", panel, UiPlace{200, -190, 160, 40}, "Replace", view, "OpenCandidates");
    const int candidates = ui.Panel(b, "CandidatePanel", root, UiPlace{0, 0, 500, 400}, ColorRecord{0.1f, 0.12f, 0.16f, 0.98f}, false);

    // The option list: rows 70 high, the first at the top of the view.
    const int scroller = b.Node("SkillScroll", panel, UiPlace{-200, -30, 380, 420});
    const int viewport = b.Node("SkillViewport", scroller, UiPlace{0, 0, 0, 0, true});
    const int content = b.Node("SkillContent", viewport, UiPlace{0, 0, 380, 70});
    const int cell = b.Node("SkillCell", content, UiPlace{0, 175, 380, 70});
    const int cellRoot = ui.PanelButton(b, "CellRoot", cell, UiPlace{0, 0, 370, 64}, ColorRecord{0.85f, 0.8f, 0.7f, 1});
    const int cellGrade = ui.Panel(b, "Grade", cellRoot, UiPlace{-150, 0, 56, 56}, ColorRecord{0.5f, 0.5f, 0.55f, 1});
    const int cellIcon = ui.Panel(b, "Icon", cellGrade, UiPlace{0, 0, 48, 48}, kWhite);
    const int cellName = ui.Label(b, "Name", cellRoot, UiPlace{-40, 14, 150, 24}, "", 15, kDarkText);
    const int cellLevel = ui.Label(b, "Level", cellRoot, UiPlace{-40, -14, 150, 22}, "", 14, kDarkText);
    const int costGroup = b.Node("CostGroup", cellRoot, UiPlace{60, 0, 60, 40});
    const int cost = ui.Label(b, "Cost", costGroup, UiPlace{0, 0, 60, 24}, "", 14, kDarkText);
    const int requirement = b.Node("RequirementGroup", cellRoot, UiPlace{60, 0, 60, 40}, false);
    const int note = ui.Label(b, "Note", requirement, UiPlace{0, 0, 60, 40}, "", 12, kDarkText);
    const int action = ui.Button(b, "SkillAction", cellRoot, UiPlace{140, 0, 80, 40}, "Up");
    const int selected = ui.Panel(b, "Selected", cellRoot, UiPlace{-180, 0, 6, 60}, kGold, false);
    const int known = ui.Panel(b, "Known", cellRoot, UiPlace{-100, 22, 12, 12}, ColorRecord{0.3f, 0.8f, 0.35f, 1}, false);
    WindowRecord cellRecord;
    cellRecord.fields.Add("backTint", b.GraphicOf(cellRoot)).Add("gradeGraphic", b.GraphicOf(cellGrade)).Add("icon", b.GraphicOf(cellIcon))
        .Add("levelText", b.GraphicOf(cellLevel)).Add("nameText", b.GraphicOf(cellName)).Add("costText", b.GraphicOf(cost))
        .Add("noteText", b.GraphicOf(note)).Add("actionButton", b.ButtonOf(action)).Add("selectButton", b.ButtonOf(cellRoot))
        .Add("buttonLabel", b.GraphicOf(action + 1)).Add("buttonImage", b.GraphicOf(action)).Add("selectedMark", b.ObjectOf(selected))
        .Add("costGroup", b.ObjectOf(costGroup)).Add("requirementGroup", b.ObjectOf(requirement)).Add("knownMark", b.ObjectOf(known))
        .Add("root", b.ObjectOf(cellRoot));
    b.Behaviour(cell, cellScript, cellRecord, kSkillCellKey);
    const int64_t list = ui.ScrolledList(b, scroller, viewport, content, false, 6, true);
    ui.Button(b, "BackButton", panel, UiPlace{360, 240, 70, 32}, "Back", view, "GoBack");

    WindowRecord record;
    record.fields.Add("resourceText", b.GraphicOf(resource)).Add("headerNameText", b.GraphicOf(name))
        .Add("headerGradeGraphic", b.GraphicOf(grade)).Add("headerIcon", b.GraphicOf(icon)).Add("headerLevelText", b.GraphicOf(level))
        .Add("headerInfoText", b.GraphicOf(info)).Add("headerInfoNumberText", b.GraphicOf(infoNumber))
        .Add("headerEffectText", b.GraphicOf(effect)).Add("replaceButton", b.ButtonOf(replace))
        .Add("candidatePanel", b.ObjectOf(candidates)).Add("skillList", list);
    ui.Window(b, root, script, kRoleSkillKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn131.prefab", first, view);
}

// Window 999, the developer commands: the value input and the buttons that send it as a debug
// value of kind 1 or 2, and the close button.
void AddDevWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win999View");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn999", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "DevPanel", root, UiPlace{300, 0, 360, 300}, ColorRecord{0.1f, 0.12f, 0.1f, 0.95f});
    ui.Label(b, "DevTitle", panel, UiPlace{0, 120, 320, 30}, "Developer", 20, kGold);
    const int value = ui.Input(b, "ValueInput", panel, UiPlace{0, 60, 300, 36}, "");
    ui.Button(b, "DebugValueButton", panel, UiPlace{-75, 0, 140, 40}, "Send kind 1", view, "SendDebugValueKind1");
    ui.Button(b, "DebugValue2Button", panel, UiPlace{75, 0, 140, 40}, "Send kind 2", view, "SendDebugValueKind2");
    ui.Button(b, "DevClose", panel, UiPlace{0, -100, 140, 40}, "Close", view, "CloseSelf");
    WindowRecord record;
    record.fields.Add("valueInput", b.InputOf(value));
    ui.Window(b, root, script, kDevKey, view, record);
    ui.Finish(b, "assets/ui/roles/wn999.prefab", first, view);
}
} // namespace GameSampleRoleUiParts

using namespace GameSampleRoleUiParts;

GameSampleRoleUiFile WriteGameSampleRoleUiFile()
{
    SerializedFileWriter writer(15, false);
    writer.AddExternal("library/zorvo default resources");
    RoleUiWriter ui(writer);
    AddFeatureEntryWindow(ui);
    AddRoleListWindow(ui);
    AddRoleDetailWindow(ui);
    AddGrowthWindow(ui);
    AddFloatTextWindow(ui);
    AddPlainWindow(ui, 25, "TrainingWindowView", kTrainingKey, "Training", {"roleNameText"}, ColorRecord{0.16f, 0.26f, 0.2f, 0.96f});
    AddSkillTransferWindow(ui);
    AddMessageBoxWindow(ui);
    AddPlainWindow(ui, 33, "TalentTreeView", kTalentKey, "Talents", {}, ColorRecord{0.22f, 0.16f, 0.28f, 0.96f});
    AddRoleSkillWindow(ui);
    AddPlainWindow(ui, 17, "RolePickerView", kPickerKey, "Role", {"nameText", "levelText", "kindText", "categoryText"},
                   ColorRecord{0.2f, 0.2f, 0.26f, 0.96f});
    AddPlainWindow(ui, 24, "Win24View", kStepListKey, "Steps", {}, ColorRecord{0.24f, 0.2f, 0.2f, 0.96f});
    AddPlainWindow(ui, 39, "Win39View", kSkillDetailKey, "Skill", {"skillNameText", "skillLevelText", "skillDescText", "skillEffectText"},
                   ColorRecord{0.18f, 0.18f, 0.24f, 0.96f});
    AddDevWindow(ui);
    AssetBundleFileContent content;
    content.name = content.bundleName = kGameSampleRoleUiBundle;
    content.entries = ui.Entries();
    AddAssetBundleObject(writer, content);
    GameSampleRoleUiFile file;
    file.bytes = writer.Finish();
    for (const AssetBundleFileContent::Entry& entry : content.entries)
        file.prefabs.emplace_back(entry.path, entry.pathID);
    return file;
}

std::string GameSampleRoleUiBundle()
{
    const GameSampleRoleUiFile file = WriteGameSampleRoleUiFile();
    return BuildWebStream({{std::string("CAB-") + kGameSampleRoleUiBundle, std::string(file.bytes.begin(), file.bytes.end())}});
}

namespace
{
// The tables the role windows read: the account's three roles (the own role 1, generals 205 and
// 310) with their names and appearances (the own role grows with its level; every rank at full strength), the level steps, the training options the test server
// offers (5 and 9), and the texts of the windows' captions; and the rows of the module-3 features
// (the scenario Tools/TestGameServer/Scenarios/module3-features.scenario plays them): the shop's
// goods of kind 26 with their items, a draw pool, a collection entry and a recipe.
const std::pair<const char*, const char*> kRoleTables[] = {
    {"ItemRow", R"([{"id": 17, "nameTextId": 91017, "kind": 1, "quality": 1}, {"id": 501, "nameTextId": 90501, "kind": 160, "quality": 1},
                   {"id": 502, "nameTextId": 90502, "kind": 101, "quality": 1, "mainAttrs": [{"attr": 1, "value": 40, "value2": 40}]},
                   {"id": 601, "nameTextId": 90601, "kind": 154, "quality": 2, "mainAttrs": [{"attr": 0, "value": 11, "value2": 10}]},
                   {"id": 6521, "nameTextId": 96521, "kind": 168, "quality": 1}, {"id": 901, "nameTextId": 90901, "kind": 160, "quality": 2}])"},
    {"GoodsRow", R"([{"id": 1, "value2": 26, "value4": 5, "value5": 1, "itemId": 501, "itemCount": 5, "costKind": 1, "value10": 100, "value16": 2, "value17": 101},
                    {"id": 2, "value2": 26, "value4": 5, "value5": 1, "itemId": 501, "itemCount": 10, "costKind": 1, "value10": 180, "value16": 2, "value17": 102},
                    {"id": 3, "value2": 26, "value4": 6, "value5": 1, "itemId": 6521, "itemCount": 1, "costKind": 1, "value10": 30}])"},
    {"FeatureStepRow", R"([{"id": 1, "group": 1, "step": 0}])"},
    {"Win127Row", R"([{"id": 1, "value1": 1, "flagId": 501, "roleId": 205, "quality": 2,
                      "stages": [{"points": 10, "count": 1}, {"points": 20, "count": 2}, {"points": 30, "count": 3}, {"points": 40, "count": 4}]}])"},
    {"Win91Row", R"([{"id": 1, "value2": 91, "value3": 1, "value5": 901, "pairs": [{"first": 501, "second": 2}, {}, {}, {}], "value10": 100}])"},
    {"RoleRow", R"([{"id": 1, "nameTextId": 90001, "grade": 3, "category": 1, "type": 1, "appearanceIds": [1, 0, 0],
                    "growthAttrs": {"attr1": 100, "attr2": 100, "attr3": 100, "attr4": 100, "attr5": 100}},
                   {"id": 205, "nameTextId": 90205, "grade": 4, "category": 2, "type": 2, "appearanceIds": [2, 0, 0]},
                   {"id": 310, "nameTextId": 90310, "grade": 2, "category": 3, "type": 3, "appearanceIds": [3, 0, 0]}])"},
    {"EffectDisplayRow", R"([{"id": 1}, {"id": 2}, {"id": 3}])"},
    {"RankRow", R"([{"rank": 0, "percent": 100}, {"rank": 1, "percent": 100}, {"rank": 2, "percent": 100}, {"rank": 3, "percent": 100}, {"rank": 4, "percent": 100}, {"rank": 5, "percent": 100}, {"rank": 6, "percent": 100}, {"rank": 7, "percent": 100}, {"rank": 100, "percent": 100}, {"rank": 101, "percent": 100}, {"rank": 102, "percent": 100}, {"rank": 103, "percent": 100}, {"rank": 104, "percent": 100}, {"rank": 105, "percent": 100}, {"rank": 106, "percent": 100}, {"rank": 107, "percent": 100}])"},
    {"Win27Row", R"([{"id": 5}, {"id": 9}])"},
    // The own role's five action options (role type 1) and a sixth of the same group that may take
    // an option's place; costs per counter value.
    {"Mod4Sub23Row", R"([{"id": 1, "roleType": 1, "value1": 0, "value2": 1, "actionId": 101, "value4": 10, "level": 1, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]},
                        {"id": 2, "roleType": 1, "value1": 1, "value2": 1, "actionId": 102, "value4": 10, "level": 1, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]},
                        {"id": 3, "roleType": 1, "value1": 2, "value2": 2, "actionId": 103, "value4": 10, "level": 1, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]},
                        {"id": 4, "roleType": 1, "value1": 3, "value2": 2, "actionId": 104, "value4": 10, "level": 1, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]},
                        {"id": 5, "roleType": 1, "value1": 4, "value2": 3, "actionId": 105, "value4": 10, "level": 1, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]},
                        {"id": 6, "roleType": 1, "value1": 4, "value2": 1, "actionId": 115, "value4": 10, "level": 5, "values": [10, 20, 30, 40, 50, 60, 70, 80, 90]}])"},
    // The roles' actions: names, and the transfer rate (value27) of the skills a general can pass on.
    {"BattleActionRow", R"([{"id": 101, "nameTextId": 90101}, {"id": 102, "nameTextId": 90102}, {"id": 103, "nameTextId": 90103},
                           {"id": 104, "nameTextId": 90104}, {"id": 105, "nameTextId": 90105}, {"id": 106, "nameTextId": 90106},
                           {"id": 107, "nameTextId": 90107, "value27": 60}, {"id": 108, "nameTextId": 90108, "value27": 50},
                           {"id": 109, "nameTextId": 90109, "value27": 40}, {"id": 110, "nameTextId": 90110}, {"id": 111, "nameTextId": 90111},
                           {"id": 112, "nameTextId": 90112, "value27": 60}, {"id": 113, "nameTextId": 90113, "value27": 50},
                           {"id": 114, "nameTextId": 90114, "value27": 40}, {"id": 115, "nameTextId": 90115}])"},
    {"LevelRow", R"([{"level": 1, "expToNext": 100}, {"level": 2, "expToNext": 200}, {"level": 3, "expToNext": 300}, {"level": 4, "expToNext": 400},
                    {"level": 5, "expToNext": 500}, {"level": 6, "expToNext": 600}, {"level": 7, "expToNext": 700}, {"level": 8, "expToNext": 800},
                    {"level": 9, "expToNext": 900}, {"level": 10, "expToNext": 1000}, {"level": 11, "expToNext": 1100}, {"level": 12, "expToNext": 1200},
                    {"level": 13, "expToNext": 1300}, {"level": 14, "expToNext": 1400}, {"level": 15, "expToNext": 1500}, {"level": 16, "expToNext": 1600},
                    {"level": 17, "expToNext": 1700}, {"level": 18, "expToNext": 1800}, {"level": 19, "expToNext": 1900}, {"level": 20, "expToNext": 2000},
                    {"level": 21, "expToNext": 2100}, {"level": 22, "expToNext": 2200}, {"level": 23, "expToNext": 2300}, {"level": 24, "expToNext": 2400},
                    {"level": 25, "expToNext": 2500}, {"level": 26, "expToNext": 2600}, {"level": 27, "expToNext": 2700}, {"level": 28, "expToNext": 2800},
                    {"level": 29, "expToNext": 2900}, {"level": 30, "expToNext": 3000}])"},
    {"TextRow", R"([{"id": 90001, "text": "Zhao Yun"}, {"id": 90205, "text": "Guan Yu"}, {"id": 90310, "text": "Zhang Fei"},
                   {"id": 20003, "text": "Generals"}, {"id": 20146, "text": "Generals {0}/{1}"}, {"id": 20008, "text": "Lv.{0}"},
                   {"id": 20007, "text": "Power {0}"}, {"id": 21464, "text": "Level"}, {"id": 21473, "text": "Level"},
                   {"id": 20826, "text": "Level up"}, {"id": 20244, "text": "Step advance"}, {"id": 21452, "text": "Options"},
                   {"id": 20714, "text": "Talents"}, {"id": 21033, "text": "Training"}, {"id": 21578, "text": "Star advance"},
                   {"id": 20766, "text": "Actions"}, {"id": 210134, "text": "Upgrade"},
                   {"id": 90101, "text": "Charge"}, {"id": 90102, "text": "Guard"}, {"id": 90103, "text": "Volley"}, {"id": 90104, "text": "Rally"},
                   {"id": 90105, "text": "Ambush"}, {"id": 90106, "text": "Feint"}, {"id": 90107, "text": "Green Dragon Sweep"},
                   {"id": 90108, "text": "Spring Autumn Cut"}, {"id": 90109, "text": "Loyal Guard"}, {"id": 90110, "text": "Roar"},
                   {"id": 90111, "text": "Stand Firm"}, {"id": 90112, "text": "Serpent Spear"}, {"id": 90113, "text": "Bridge Shout"},
                   {"id": 90114, "text": "Wild Charge"}, {"id": 90115, "text": "Flank"},
                   {"id": 20768, "text": "Transfer the skill"}, {"id": 20769, "text": "{0} is passed on"}, {"id": 20770, "text": " to {0}"},
                   {"id": 20775, "text": ", replacing {0} with {1}."}, {"id": 20779, "text": "Pick a general to learn from"},
                   {"id": 90501, "text": "Plum wine"}, {"id": 90502, "text": "Iron sword"}, {"id": 90601, "text": "Portrait card"},
                   {"id": 96521, "text": "Iron ore"}, {"id": 90901, "text": "Spiced wine"}, {"id": 91017, "text": "Draw point"},
                   {"id": 21270, "text": "Buy %112&0%?"}, {"id": 28085, "text": "Bought."}])"}};
} // namespace

std::string GameSampleRoleTablesBundle()
{
    SerializedFileWriter writer(15, false);
    AssetBundleFileContent content;
    content.name = content.bundleName = kGameSampleRoleTablesBundle;
    int64_t id = 2;
    for (const auto& [rowType, json] : kRoleTables)
    {
        const System::Ref<System::Array<uint8_t>> file = Tools::TableFileFromJson(rowType, json);
        SceneRecords::TextAssetRecord text;
        text.name = rowType;
        text.script.assign(reinterpret_cast<const char*>(file->Data()), size_t(file->GetLength()));
        writer.AddObject(id, int16_t(ClassID_TextAsset), text, ClassID_TextAsset);
        std::string lower = rowType;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        content.entries.push_back({"assets/tables/" + lower + ".bytes", id, {id}});
        ++id;
    }
    AddAssetBundleObject(writer, content);
    const std::vector<uint8_t> bytes = writer.Finish();
    return BuildWebStream({{std::string("CAB-") + kGameSampleRoleTablesBundle, std::string(bytes.begin(), bytes.end())}});
}

std::vector<std::string> GameSampleRoleUiPrefabs() { return {"Wn001", "Wn021", "Wn016", "Wn015", "Wn022", "Wn009", "Wn025", "Wn027", "Wn033", "Wn131", "Wn999", "Wn017", "Wn024", "Wn039"}; }

bool AddGameSampleRoleUi(Game::BundleCatalog& catalog, const std::filesystem::path& editionFolder)
{
    const std::string bundle = GameSampleRoleUiBundle();
    for (const std::string& prefab : GameSampleRoleUiPrefabs())
        catalog.Put(prefab, Game::BundleCatalogEntry(prefab, "ui/roles/" + prefab, kGameSampleRoleUiBundle, 1, int64_t(bundle.size())));
    const std::string tables = GameSampleRoleTablesBundle();
    for (const auto& [rowType, json] : kRoleTables)
        catalog.Put(rowType, Game::BundleCatalogEntry(rowType, std::string("tables/") + rowType, kGameSampleRoleTablesBundle, 1,
                                                      int64_t(tables.size())));
    std::error_code ec;
    std::filesystem::create_directories(editionFolder, ec);
    for (const auto& [name, bytes] : {std::pair{kGameSampleRoleUiBundle, &bundle}, std::pair{kGameSampleRoleTablesBundle, &tables}})
    {
        std::ofstream out(editionFolder / (std::string(name) + ".bundle"), std::ios::binary | std::ios::trunc);
        out << *bytes;
        if (!out)
            return false;
    }
    return true;
}
