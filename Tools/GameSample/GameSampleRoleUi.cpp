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

// Window 16, the role list: the title, the count of roles against role slots, the notice of an
// empty list, the six filter tabs and the navigation.
void AddRoleListWindow(RoleUiWriter& ui)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win16View");
    PrefabBuilder b = ui.Builder();
    const int root = b.Node("Wn016", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "ListPanel", root, UiPlace{0, 0, 900, 560}, ColorRecord{0.2f, 0.18f, 0.14f, 0.95f});
    const int title = ui.Label(b, "TitleText", panel, UiPlace{0, 250, 400, 34}, "", 22, kGold);
    const int count = ui.Label(b, "CountText", panel, UiPlace{330, 250, 200, 28}, "", 16);
    const int notice = ui.Label(b, "EmptyNotice", panel, UiPlace{0, 0, 500, 30}, "", 18);
    const char* tabs[] = {"TabAll", "TabKind1", "TabKind2", "TabKind3", "TabKind4", "TabKind5"};
    for (int i = 0; i < 6; ++i)
        ui.Button(b, tabs[i], panel, UiPlace{-400, 180 - 60.0f * float(i), 80, 48}, i == 0 ? "All" : "Kind " + std::to_string(i), view,
                  "OnTabClick", true);
    ui.Button(b, "BackButton", panel, UiPlace{400, 250, 70, 32}, "Back", view, "OnBackClick");
    ui.Button(b, "CloseButton", panel, UiPlace{400, -250, 70, 32}, "Close", view, "OnCloseClick");
    WindowRecord record;
    record.fields.Add("titleText", b.GraphicOf(title)).Add("countText", b.GraphicOf(count)).Add("emptyNotice", b.GraphicOf(notice));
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
    const int floatAnchor = b.Node("FloatAnchor", root, UiPlace{-250, 40, 10, 10});

    // The tab buttons and their pages.
    const char* tabNames[] = {"TabAttributes", "TabActions", "TabBonuses"};
    const char* tabCaptions[] = {"Attributes", "Actions", "Bonuses"};
    for (int i = 0; i < 3; ++i)
        ui.Button(b, tabNames[i], root, UiPlace{120 + 130.0f * float(i), 250, 120, 40}, tabCaptions[i], view, "OnTabClick", true);
    const UiPlace pagePlace{250, -30, 420, 500};
    const int attributes = ui.Panel(b, "AttributePanel", root, pagePlace, kDetailPage);
    const std::vector<int64_t> statNames = ui.Column(b, "StatName", attributes, -100, 220, 180, 13);
    const std::vector<int64_t> statValues = ui.Column(b, "StatValue", attributes, 100, 220, 160, 13, 24, kGold);
    const int actions = ui.Panel(b, "ActionPanel", root, pagePlace, kDetailPage, false);
    const int currency = ui.Label(b, "CurrencyText", actions, UiPlace{0, 220, 300, 26}, "", 16, kGold);
    std::vector<ActionSlotRow> slots;
    std::vector<int64_t> anchors;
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
        const int button = ui.Button(b, "Slot" + n, slot, UiPlace{150, 0, 90, 44}, "Up");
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

    WindowRecord record;
    record.fields.Add("nameText", b.GraphicOf(name)).Add("categoryText", b.GraphicOf(category))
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
    AddPlainWindow(ui, 27, "SkillTransferView", kTransferKey, "Skill transfer", {}, ColorRecord{0.26f, 0.2f, 0.16f, 0.96f});
    AddPlainWindow(ui, 33, "TalentTreeView", kTalentKey, "Talents", {}, ColorRecord{0.22f, 0.16f, 0.28f, 0.96f});
    AddPlainWindow(ui, 131, "Mod4Sub23View", kRoleSkillKey, "Options", {}, ColorRecord{0.16f, 0.22f, 0.28f, 0.96f});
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
// offers (5 and 9), and the texts of the windows' captions.
const std::pair<const char*, const char*> kRoleTables[] = {
    {"RoleRow", R"([{"id": 1, "nameTextId": 90001, "grade": 3, "category": 1, "type": 1, "appearanceIds": [1, 0, 0],
                    "growthAttrs": {"attr1": 100, "attr2": 100, "attr3": 100, "attr4": 100, "attr5": 100}},
                   {"id": 205, "nameTextId": 90205, "grade": 4, "category": 2, "type": 2, "appearanceIds": [2, 0, 0]},
                   {"id": 310, "nameTextId": 90310, "grade": 2, "category": 3, "type": 3, "appearanceIds": [3, 0, 0]}])"},
    {"EffectDisplayRow", R"([{"id": 1}, {"id": 2}, {"id": 3}])"},
    {"RankRow", R"([{"rank": 0, "percent": 100}, {"rank": 1, "percent": 100}, {"rank": 2, "percent": 100}, {"rank": 3, "percent": 100}, {"rank": 4, "percent": 100}, {"rank": 5, "percent": 100}, {"rank": 6, "percent": 100}, {"rank": 7, "percent": 100}, {"rank": 100, "percent": 100}, {"rank": 101, "percent": 100}, {"rank": 102, "percent": 100}, {"rank": 103, "percent": 100}, {"rank": 104, "percent": 100}, {"rank": 105, "percent": 100}, {"rank": 106, "percent": 100}, {"rank": 107, "percent": 100}])"},
    {"Win27Row", R"([{"id": 5}, {"id": 9}])"},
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
                   {"id": 20766, "text": "Actions"}, {"id": 210134, "text": "Upgrade"}])"}};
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

std::vector<std::string> GameSampleRoleUiPrefabs() { return {"Wn021", "Wn016", "Wn015", "Wn022", "Wn009", "Wn025", "Wn027", "Wn033", "Wn131", "Wn999", "Wn017", "Wn024", "Wn039"}; }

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
