#pragma once
// The small panel that floats above a figure of the 3D scene: its name (coloured by side and
// hostility) with a side badge, a title with background images and an optional effect, a sub-title,
// a speech bubble shown for a while, a bar, an extra row and an icon. The panel is attached to a
// target (the owner of a model) that supplies the anchor it follows and the texts it shows; the rows
// that are visible are stacked bottom-up after every change that alters one of them.
//
// Panels are made by HeadDisplayManager (below) and parked under a UI layer root; the roots come
// from the UI framework through HeadDisplay::Layers(), the title rows through HeadDisplay::Titles().

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZorvoEngine
{
class Component;
class GameObject;
class Transform;
class RectTransform;
class Behaviour;
namespace UI
{
class Image;
class Text;
class LayoutElement;
class LayoutGroupBase;
class UIComponentBase;
} // namespace UI
} // namespace ZorvoEngine

namespace Tweening
{
class Sequence;
}

namespace Game
{
class HeadDisplay;

// What a head display asks of the figure it is attached to. The implementing object is a component
// (the owner of the model: an actor's model, a scene unit's, a trigger object's).
class IHeadDisplayTarget
{
public:
    virtual ~IHeadDisplayTarget() = default;
    // The object whose world position the panel follows.
    virtual System::Ref<ZorvoEngine::GameObject> GetHeadAnchor() = 0;
    // The object whose active flag the panel follows.
    virtual System::Ref<ZorvoEngine::GameObject> GetHeadTargetObject() = 0;
    // The owner component (tag, side and hostility); null: none.
    virtual System::Ref<ZorvoEngine::Component> GetHeadOwner() = 0;
    // 0 none, 1 or 2.
    virtual int32_t GetHeadSide() { return 0; }
    // The hostility test of the owner (type 1 actors, type 2 units).
    virtual bool IsHeadHostile(int32_t type)
    {
        (void)type;
        return false;
    }
    virtual System::Ref<System::String> GetHeadName() = 0;
    virtual System::Ref<System::String> GetHeadSubtitle() = 0;
    // Called by the manager just before it attaches a panel.
    virtual void OnHeadDisplayAttaching(HeadDisplay* display) { (void)display; }
};

// The title row of a title id (all zero when missing).
struct HeadTitleRow
{
    uint16_t textId = 0;
    uint8_t background = 0;
    uint8_t colourCode = 0;
    uint8_t effectId = 0;
};

class HeadDisplay final : public GameBehaviour
{
    ZORVO_CLASS(HeadDisplay, GameBehaviour)

public:
    // Names and formats this panel chooses.
    static constexpr const char* kBubbleFormat = "head_bubble_";     // + kind
    static constexpr const char* kTitleBackFormat = "head_title_bg_"; // + number
    static constexpr const char16_t* kActorTagFragment = u"Actor";
    static constexpr int32_t kBubbleLayer = 3;
    static constexpr int32_t kTitlesOption = 10;
    static constexpr int32_t kSubtitlesOption = 11;
    static constexpr int32_t kWideBubbleKind = 196;
    static constexpr int32_t kPlainBubbleKind = 126;
    // The panel's colours.
    static ZorvoEngine::Color DefaultNameColour();
    static ZorvoEngine::Color HostileColour();
    static ZorvoEngine::Color Side1Colour();
    static ZorvoEngine::Color Side2Colour();
    static ZorvoEngine::Color BubbleColourA();
    static ZorvoEngine::Color BubbleColourB();
    // The sub-title as shown.
    static System::Ref<System::String> FormatSubtitle(const System::Ref<System::String>& text);

    // The UI layer root of an index (null: none; the panel then stays where it is). Installed by
    // the UI framework.
    static Hook<System::Ref<ZorvoEngine::Transform>(int32_t)>& Layers();
    // The title rows by title id (none installed: every title is missing). Default: TableTitle.
    static std::function<HeadTitleRow(int32_t)>& Titles();
    // The title of the id in the config tables' title table (all zero when missing).
    static HeadTitleRow TableTitle(int32_t id);
    // Option bits of the settings (10 titles, 11 sub-titles). Default: the settings store.
    static std::function<bool(int32_t)>& Options();
    // The point of the canvas where the scene's camera shows a world object. The layer roots lie on
    // a screen-space canvas, so a panel stands there, unturned; none installed: the panel stands at
    // the anchor's world point facing the main camera. Installed with the battle (the home scene's
    // camera sees the map and the battle ground alike).
    static Hook<ZorvoEngine::Vector3(const System::Ref<ZorvoEngine::Transform>&)>& CanvasPoints();

    // Builds a panel with all its rows (inactive rows hidden) on a new object.
    static System::Ref<HeadDisplay> CreatePanel();
    // Re-parents a panel under the layer root of the index.
    static void MoveToLayer(const System::Ref<HeadDisplay>& display, int32_t layer);

    // Rows and parts.
    int32_t layerIndex = 0;
    System::Ref<ZorvoEngine::Component> target; // implements IHeadDisplayTarget
    bool barShown = false;
    bool nameShown = true;
    bool extraShown = false;
    int32_t bubbleKind = 0;
    System::Ref<ZorvoEngine::RectTransform> iconObject;
    System::Ref<ZorvoEngine::UI::Image> iconImage;
    System::Ref<ZorvoEngine::RectTransform> titleObject;
    System::Ref<ZorvoEngine::UI::Image> titleBack1;
    System::Ref<ZorvoEngine::UI::Image> titleBack2;
    System::Ref<ZorvoEngine::GameObject> nameRow;
    System::Ref<ZorvoEngine::UI::Text> subTitle;
    System::Ref<ZorvoEngine::UI::Text> nameText;
    System::Ref<ZorvoEngine::UI::Image> sideBadge;
    System::Ref<ZorvoEngine::UI::Image> bubble;
    System::Ref<ZorvoEngine::RectTransform> barRoot;
    System::Ref<ZorvoEngine::UI::Image> barFill;
    System::Ref<ZorvoEngine::UI::Text> bubbleText;
    System::Ref<ZorvoEngine::UI::Text> titleText;
    System::Ref<ZorvoEngine::UI::LayoutElement> bubbleWidth;
    System::Ref<ZorvoEngine::UI::LayoutGroupBase> bubbleLayout;
    System::Ref<ZorvoEngine::UI::UIComponentBase> bubbleExtra;
    System::Ref<ZorvoEngine::RectTransform> extra;
    System::Ref<System::Object> titleEffect;
    float longTextWidth = 0;
    int32_t icon = 0;
    System::Ref<Tweening::Sequence> bubbleTween;
    // Relayouts since the panel was made (tests and the benchmark read it).
    int32_t relayouts = 0;
    // The title id last set, shown again when the titles are switched back on.
    int32_t titleId = 0;

    void Attach(const System::Ref<ZorvoEngine::Component>& newTarget, int32_t layer);
    void Detach() { Attach(nullptr, 0); }
    void Reset();
    void FollowTarget();

    void SetBarShown(bool shown);
    void SetBarValue(bool relayout, float value);
    void AnimateBar(float value, float seconds);
    void SetNameShown(bool shown);
    void UpdateName(bool relayout);
    void SetName(const System::Ref<System::String>& text);
    void ColorName(ZorvoEngine::Color colour);
    void SetExtraShown(bool shown);
    void SetTitleById(int32_t id, bool relayout);
    void SetTitle(const System::Ref<System::String>& text, bool relayout);
    void SetTitleBackground(const System::Ref<System::String>& spriteName);
    void UpdateSubtitle(bool relayout);
    // The icon row with relayout and hidden flags, then the icon itself.
    void SetIcon(bool relayout, bool hidden, int32_t value);
    void SetIconValue(int32_t value, bool hidden);
    void SetKindIcon(int32_t unitKind, bool hidden);
    void ShowBubble(int32_t kind, const System::Ref<System::String>& text, float seconds);
    void HideBubble();
    void StopTitleEffect();
    void Relayout();
    // The title and the sub-title as the settings' options say now (they were switched).
    void ApplyOptions();

    // Accessors.
    int32_t GetIcon() const { return icon; }
    bool IsAttached() const;
    bool IsNameWantedAttached() const { return IsAttached() && nameShown; }
    bool IsBarWantedAttached() const { return IsAttached() && barShown; }
    System::Ref<ZorvoEngine::Component> GetOwner();
    float GetFill() const;
    void SetFill(float value);
    IHeadDisplayTarget* Target() const;

private:
    // The target's interface, cast once per target object (every frame asks for it).
    mutable const System::Object* m_ViewOf = nullptr;
    mutable const System::ClassInfo* m_ViewClass = nullptr;
    mutable IHeadDisplayTarget* m_View = nullptr;
    void RefreshBar();
    void RefreshExtra();
    void ClearShared();
    void RefreshLongTextWidth();
    void ShowNameRow(bool show);
};

// Makes, hands out and takes back panels: one per model; released panels are detached, parked
// inactive under the layer root 0 and handed out again.
class HeadDisplayManager
{
public:
    static constexpr int32_t kDefaultLayer = 0;
    // A panel attached to the target (which implements IHeadDisplayTarget) on the layer.
    static System::Ref<HeadDisplay> Create(const System::Ref<ZorvoEngine::Component>& target,
                                           int32_t layer = kDefaultLayer);
    static void Release(const System::Ref<HeadDisplay>& display);
    // Every attached panel shows its title and sub-title as the settings say now: a setting
    // switched acts at once on the figures shown.
    static void ApplyOptionsToAll();
    static int32_t FreeCount();
    static void ResetForTests();
};
} // namespace Game
