#pragma once
// Cells that several windows put on their list items (each shows one row), and the small callback
// objects that button listeners capture. Forwarding cells hand the row index to the window that
// owns them, which fills their records.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/GameDelegates.h"
#include "Game/Scene/EffectData.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <string>

namespace Game
{
class ButtonBinding;
class TabBarWidget;

// ---- Inline records ----

#define GAME_CELL_PART_RECORD_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, object, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, firstText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, secondText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, badge, Public)

// A part of a cell: its object, two texts and a badge. Missing elements are skipped.
struct CellPartRecord
{
    ZORVO_VALUE_TYPE(CellPartRecord)
    ZORVO_DECLARE_FIELDS(GAME_CELL_PART_RECORD_FIELDS)

    static constexpr const char16_t* kBadgeSprite = u"badge_cell_new";

    void SetVisible(bool visible);
    void SetFirstText(const System::Ref<System::String>& text);
    void SetSecondText(const System::Ref<System::String>& text);
    // Shown with the badge sprite when set, hidden when clear.
    void SetBadge(bool flag);
};

#define GAME_CELL_PART_RECORD2_FIELDS(F)                                                         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, objects, Public)         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, texts, Public)

// A part with three objects and three texts (arrays of three from the start).
struct CellPartRecord2
{
    ZORVO_VALUE_TYPE(CellPartRecord2)
    ZORVO_DECLARE_FIELDS(GAME_CELL_PART_RECORD2_FIELDS)
    void Init();
};

#define GAME_CELL_VALUE_RECORD_FIELDS(F)                                                         \
    F(int32_t, value, Public)                                                                    \
    F(System::Ref<System::String>, label, Public)

struct CellValueRecord
{
    ZORVO_VALUE_TYPE(CellValueRecord)
    ZORVO_DECLARE_FIELDS(GAME_CELL_VALUE_RECORD_FIELDS)
};

#define GAME_ITEM_PART_RECORD_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, object, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<ZorvoEngine::GameObject>, firstMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, secondMarker, Public)

// The item part of a button cell (the module-10 windows use it as well): an object found by name
// with a label and two markers among its children.
struct ItemPartRecord
{
    ZORVO_VALUE_TYPE(ItemPartRecord)
    ZORVO_DECLARE_FIELDS(GAME_ITEM_PART_RECORD_FIELDS)

    static constexpr const char* kLabelName = "Label";
    static constexpr const char* kFirstMarkerName = "MarkerOn";
    static constexpr const char* kSecondMarkerName = "MarkerOff";

    // The descendant of root with the name, its label and markers (missing ones stay null).
    void Bind(const System::Ref<ZorvoEngine::GameObject>& root, const std::string& name);
    System::Ref<ZorvoEngine::GameObject> GetObject() const { return object; }
    // The label's text, empty without a label.
    System::Ref<System::String> GetText() const;
    void SetVisible(bool visible);
    // The first marker shows the flag, the second its inverse.
    void SetMarkers(bool flag);
};

// ---- Owners of forwarding cells ----

class ForwardingCell;
class GridForwardingCell;
class PairForwardingCell;

// A window whose list items carry forwarding cells fills their records for a row index.
class ICellRecordFiller
{
public:
    virtual ~ICellRecordFiller() = default;
    virtual void FillCell(int32_t index, ForwardingCell& cell) { (void)index, (void)cell; }
    virtual void FillGridCell(int32_t index, GridForwardingCell& cell) { (void)index, (void)cell; }
    virtual void FillPairCell(int32_t index, int32_t slot, PairForwardingCell& cell) { (void)index, (void)slot, (void)cell; }
};

// ---- Cells ----

#define GAME_SHARED_BUTTON_CELL_FIELDS(F)                                                        \
    F(ItemPartRecord, firstPart, Public)                                                         \
    F(ItemPartRecord, secondPart, Public)                                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::Behaviour>, extra, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, valueText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::UIComponentBase>, switchPart, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Selectable>, selectable, Public)                              \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ButtonBinding>, binding, Public)

// A general action button: title, value text, two item parts with markers, a switchable part and
// a locked state.
class SharedButtonCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(SharedButtonCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_SHARED_BUTTON_CELL_FIELDS)

public:
    // Child names of the parts.
    static constexpr const char* kFirstPartName = "ItemPartA";
    static constexpr const char* kSecondPartName = "ItemPartB";
    static constexpr const char* kTitleName = "Title";
    static constexpr const char* kExtraName = "Extra";
    static constexpr const char* kValueName = "Value";
    static constexpr const char* kSwitchName = "Switch";
    static constexpr int32_t kTitleText = 100086;

    void Ctor();
    void Bind();
    void ResetView();
    void Setup();
    System::Ref<ZorvoEngine::Behaviour> GetExtra() const { return extra; }
    void SetExtra(const System::Ref<ZorvoEngine::Behaviour>& value) { extra = value; }
    System::Ref<ZorvoEngine::UI::Text> GetValueText() const { return valueText; }
    void SetValueText(const System::Ref<System::String>& text);
    bool IsSwitchActive() const;
    void SetSwitchVisible(bool visible);
    void SetLocked(bool locked);
    void SetMarkers(bool flag);
    void SetSelected(bool flag);
    void SetClickHandler(const System::Ref<GameObjectEventHandler>& handler);
    void OnClick();
    void SetTag(int32_t tag);
    void SetIndex(int32_t index) override { SetTag(index); }
};

#define GAME_BATTLE_ACTION_CELL_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(ZorvoEngine::Vector2, collapsedSize, Public)                                               \
    F(ZorvoEngine::Vector2, expandedSize, Public)                                                \
    F(int32_t, actionIndex, Public)                                                              \
    F(System::Boolean, playsEffects, Public)                                                     \
    F(System::Ref<EffectData>, effect, Private)                                     \
    F(int32_t, effectId, Private)

// One row of the battle window's action list; the row of the current action is drawn wider.
class BattleActionCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(BattleActionCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_BATTLE_ACTION_CELL_FIELDS)

public:
    static constexpr int32_t kHighlightEffect = 43;
    static constexpr int32_t kNormalEffect = 42;

    void Ctor();
    // Stores the index and hides the cell.
    void Fill(int32_t index);
    void SetIndex(int32_t index) override { Fill(index); }
    void PlayEffect(int32_t id);
    void StopEffect();
    int32_t PlayingEffectId() const { return effect.Get() ? effectId : 0; }
    // Every frame (engine message Update).
    void UpdateHighlight();
    void Update() { UpdateHighlight(); }
};

#define GAME_REWARD_PAGE_CELL_FIELDS(F) F(System::Ref<System::Array<ItemCell>>, cells, Public)

// A page of the window-89 feature's rewards.
class RewardPageCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(RewardPageCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_REWARD_PAGE_CELL_FIELDS)

public:
    static constexpr int32_t kRewardWindow = 84;

    void FillPage(int32_t page);
    void SetIndex(int32_t index) override { FillPage(index); }
    // The reward of cell i of the page named by this object's name (its number): a role reward
    // opens the role picker, any other the item's tip. A name without a number does nothing.
    void OnCellClick(int32_t i);
    static void Close();
};

#define GAME_MAP_POINT_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(uint8_t, byteValue, Public)                                                                \
    F(uint16_t, shortValue, Public)                                                              \
    F(ZorvoEngine::Vector3, position, Public)

// A row of the map window's unit list: a unit's icon, name, source (byte), id (16 bits) and map place.
class MapPointCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(MapPointCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_MAP_POINT_CELL_FIELDS)

public:
    // The unit at the index of the map window's current layout (nothing without one).
    void Fill(int32_t index);
    void SetIndex(int32_t index) override { Fill(index); }
    void OnClick();
};

#define GAME_FORWARDING_CELL_FIELDS(F)                                                           \
    F(CellPartRecord, record, Public)                                                            \
    F(System::Ref<System::Object>, owner, Public)

class ForwardingCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ForwardingCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_FORWARDING_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_GRID_FORWARDING_CELL_FIELDS(F)                                                      \
    F(System::Ref<System::Array<ItemCell>>, items, Public)                                       \
    F(System::Ref<System::Array<CellPartRecord>>, parts, Public)                                 \
    F(System::Ref<System::Object>, owner, Public)

class GridForwardingCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(GridForwardingCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_GRID_FORWARDING_CELL_FIELDS)

public:
    static constexpr int32_t kItemCount = 16;
    static constexpr int32_t kPartCount = 4;
    void Ctor();
    void SetIndex(int32_t index) override;
};

#define GAME_PAIR_FORWARDING_CELL_FIELDS(F) F(System::Ref<System::Array<CellPartRecord>>, parts, Public)

// Two records filled by the role detail window (window 16) while it is open.
class PairForwardingCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(PairForwardingCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_PAIR_FORWARDING_CELL_FIELDS)

public:
    void Ctor();
    void SetIndex(int32_t index) override;
};

#define GAME_CELL_PART_HOLDER_FIELDS(F) F(CellPartRecord, record, Public)
class CellPartHolder final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(CellPartHolder, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CELL_PART_HOLDER_FIELDS)
};

#define GAME_CELL_PART_HOLDER2_FIELDS(F) F(CellPartRecord2, record, Public)
class CellPartHolder2 final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(CellPartHolder2, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CELL_PART_HOLDER2_FIELDS)

public:
    void Ctor() { record.Init(); }
};

#define GAME_VALUE_CELL_FIELDS(F) F(CellValueRecord, record, Public)
class ValueCell final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(ValueCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_VALUE_CELL_FIELDS)
};

#define GAME_CALLBACK_CELL_FIELDS(F)                                                             \
    F(System::Ref<ActionHandler>, first, Public)                                                 \
    F(System::Ref<ActionHandler>, second, Public)

// Two button handlers: one invokes the first callback, the other the second (missing: nothing).
class CallbackCell final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(CallbackCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CALLBACK_CELL_FIELDS)

public:
    void OnFirst();
    void OnSecond();
};

// ---- Callback objects ----

namespace CellCallbacks
{
// Activates or deactivates the object with the argument.
System::Ref<BoolHandler> ShowHide(const System::Ref<ZorvoEngine::GameObject>& target);
// Invokes the callback (a missing one: nothing).
System::Ref<ActionHandler> Forward(const System::Ref<ActionHandler>& callback);
// The item's tip.
System::Ref<ActionHandler> ItemTip(uint16_t itemId);
// The tip of the bag record in the slot.
System::Ref<ActionHandler> BagItemTip(uint16_t slotId);
// The module-15 relay with the value, only when the flag is set.
System::Ref<ActionHandler> FeatureRelay(int32_t value, bool flag);
} // namespace CellCallbacks

// What the object-id relay asks of its object: the result for the sender received.
class IObjectResult
{
public:
    virtual ~IObjectResult() = default;
    virtual GameObjectRef GetResult(const GameObjectRef& sender) = 0;
};

#define GAME_OBJECT_ID_RELAY_FIELDS(F)                                                           \
    F(System::Ref<ObjectIdFlagCallback>, callback, Public)                                       \
    F(System::Ref<System::Object>, target, Public)                                               \
    F(uint16_t, id, Public)                                                                      \
    F(System::Boolean, flag, Public)

// Asks its object for the result of what it receives, then hands (result, id, flag) on.
class ObjectIdRelay final : public System::Object
{
    ZORVO_CLASS(ObjectIdRelay, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_OBJECT_ID_RELAY_FIELDS)

public:
    void Invoke(const GameObjectRef& sender);
    System::Ref<GameObjectHandler> AsHandler();
};
} // namespace Game
