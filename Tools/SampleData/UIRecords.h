#pragma once
// The stored form of user-interface objects as field records for the serialized-file writer: rect
// transforms, canvas renderers, and the UI library's image, text and button behaviours, plus a
// behaviour that stores only its header (a window whose fields keep their defaults) and a sprite
// atlas asset. Behaviours are read back by field name, so each stores the fields it sets; those it
// leaves out keep the class's defaults. Booleans are stored as one byte, aligned after.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"

namespace UIRecords
{
using SceneRecords::ColorRecord;
using SceneRecords::StoredReference;
using SceneRecords::Vector2Record;

// A transform with a rectangle: anchors, position from the anchors, size beyond the anchors, pivot.
struct RectTransformRecord
{
    static const char* GetTypeString() { return "RectTransform"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    SceneRecords::QuaternionRecord rotation;
    SceneRecords::Vector3Record position;
    SceneRecords::Vector3Record scale{1, 1, 1};
    std::vector<StoredReference<ClassID_Transform>> children;
    StoredReference<ClassID_Transform> father;
    Vector2Record anchorMin{0.5f, 0.5f};
    Vector2Record anchorMax{0.5f, 0.5f};
    Vector2Record anchoredPosition{0, 0};
    Vector2Record sizeDelta{100, 100};
    Vector2Record pivot{0.5f, 0.5f};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(rotation, "m_LocalRotation");
        transfer.Transfer(position, "m_LocalPosition");
        transfer.Transfer(scale, "m_LocalScale");
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
        transfer.Transfer(anchorMin, "m_AnchorMin");
        transfer.Transfer(anchorMax, "m_AnchorMax");
        transfer.Transfer(anchoredPosition, "m_AnchoredPosition");
        transfer.Transfer(sizeDelta, "m_SizeDelta");
        transfer.Transfer(pivot, "m_Pivot");
    }
};

// The canvas renderer stores only its owner.
struct CanvasRendererRecord
{
    static const char* GetTypeString() { return "CanvasRenderer"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
    }
};

// The part every script behaviour starts with.
struct BehaviourHeader
{
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1;
    StoredReference<ClassID_MonoScript> script;
    std::string name;
    template<class TF>
    void TransferHeader(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(name, "m_Name");
        transfer.Align();
    }
};

// A behaviour that stores only references to objects of its prefab, by field name (a window: the
// elements it does not find by name). The writer keeps one type tree per type key: behaviours with
// other reference fields need keys of their own.
struct ReferenceBehaviourRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<std::pair<const char*, StoredReference<ClassID_Component>>> references;
    // Array fields of references, after the single ones.
    std::vector<std::pair<const char*, std::vector<StoredReference<ClassID_Component>>>> referenceArrays;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        for (auto& reference : references)
            transfer.Transfer(reference.second, reference.first);
        for (auto& array : referenceArrays)
            transfer.Transfer(array.second, array.first);
    }
};

// A raw image: a texture drawn whole (its pictures usually arrive at run time).
struct RawImageRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Material> material;
    ColorRecord color{1, 1, 1, 1};
    uint8_t raycastTarget = 0;
    StoredReference<ClassID_Texture2D> texture;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(material, "m_Material");
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(raycastTarget, "m_RaycastTarget");
        transfer.Align();
        transfer.Transfer(texture, "m_Texture");
    }
};

struct ImageRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    ColorRecord color{1, 1, 1, 1};
    uint8_t raycastTarget = 1;
    uint8_t maskable = 1;
    StoredReference<ClassID_Sprite> sprite;
    int32_t type = 0; // 0 simple, 1 sliced, 3 filled
    uint8_t fillCenter = 1;
    int32_t fillMethod = 4; // 0 horizontal ... 4 radial 360
    float fillAmount = 1.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(raycastTarget, "m_RaycastTarget");
        transfer.Align();
        transfer.Transfer(maskable, "m_Maskable");
        transfer.Align();
        transfer.Transfer(sprite, "m_Sprite");
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(fillCenter, "m_FillCenter");
        transfer.Align();
        transfer.Transfer(fillMethod, "m_FillMethod");
        transfer.Transfer(fillAmount, "m_FillAmount");
    }
};

// The text's font settings, all of them.
struct FontDataRecord
{
    static const char* GetTypeString() { return "FontData"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Font> font;
    int32_t fontSize = 16;
    int32_t fontStyle = 0;
    uint8_t bestFit = 0;
    int32_t minSize = 2;
    int32_t maxSize = 40;
    int32_t alignment = 4; // middle centre
    uint8_t richText = 1;
    int32_t horizontalOverflow = 0;
    int32_t verticalOverflow = 0;
    float lineSpacing = 1.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(bestFit, "m_BestFit");
        transfer.Align();
        transfer.Transfer(minSize, "m_MinSize");
        transfer.Transfer(maxSize, "m_MaxSize");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(horizontalOverflow, "m_HorizontalOverflow");
        transfer.Transfer(verticalOverflow, "m_VerticalOverflow");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
    }
};

struct TextRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    ColorRecord color{1, 1, 1, 1};
    uint8_t raycastTarget = 0;
    uint8_t maskable = 1;
    FontDataRecord fontData;
    std::string text;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(raycastTarget, "m_RaycastTarget");
        transfer.Align();
        transfer.Transfer(maskable, "m_Maskable");
        transfer.Align();
        transfer.Transfer(fontData, "m_FontData");
        transfer.Transfer(text, "m_Text");
        transfer.Align();
    }
};

// One stored listener of an event: the target behaviour's method called without an argument
// (mode 1), at run time (call state 2).
struct StoredListenerArgumentsRecord
{
    static const char* GetTypeString() { return "ListenerArguments"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Object> objectArgument;
    std::string objectArgumentTypeName;
    int32_t intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    uint8_t boolArgument = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(objectArgument, "m_ObjectArgument");
        transfer.Transfer(objectArgumentTypeName, "m_ObjectArgumentTypeName");
        transfer.Align();
        transfer.Transfer(intArgument, "m_IntArgument");
        transfer.Transfer(floatArgument, "m_FloatArgument");
        transfer.Transfer(stringArgument, "m_StringArgument");
        transfer.Align();
        transfer.Transfer(boolArgument, "m_BoolArgument");
        transfer.Align();
    }
};

struct StoredListenerRecord
{
    static const char* GetTypeString() { return "PersistentListener"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Object> target;
    std::string methodName;
    int32_t mode = 1;
    StoredListenerArgumentsRecord arguments;
    int32_t callState = 2;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(target, "m_Target");
        transfer.Transfer(methodName, "m_MethodName");
        transfer.Align();
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(arguments, "m_Arguments");
        transfer.Transfer(callState, "m_CallState");
    }
};

struct StoredListenerGroupRecord
{
    static const char* GetTypeString() { return "PersistentListenerGroup"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<StoredListenerRecord> entries;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(entries, "m_Entries");
    }
};

struct ClickEventRecord
{
    static const char* GetTypeString() { return "Button/ButtonClickedEvent"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredListenerGroupRecord persistentGroup;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(persistentGroup, "m_PersistentGroup");
    }
};

// A button: interactable, tinting its target graphic (transition 1), with its click list: the
// window methods its clicks call (windows that attach their listeners themselves leave it empty).
struct ButtonRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t transition = 1;
    uint8_t interactable = 1;
    StoredReference<ClassID_MonoBehaviour> targetGraphic;
    ClickEventRecord onClick;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(transition, "m_Transition");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Align();
        transfer.Transfer(targetGraphic, "m_TargetGraphic");
        transfer.Transfer(onClick, "m_OnClick");
    }
};

// A toggle: interactable, tinting its target graphic, showing its check graphic while on.
struct ToggleRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t transition = 1;
    uint8_t interactable = 1;
    StoredReference<ClassID_MonoBehaviour> targetGraphic;
    StoredReference<ClassID_MonoBehaviour> graphic;
    uint8_t isOn = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(transition, "m_Transition");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Align();
        transfer.Transfer(targetGraphic, "m_TargetGraphic");
        transfer.Transfer(graphic, "graphic");
        transfer.Transfer(isOn, "m_IsOn");
        transfer.Align();
    }
};

// One choice of a drop-down list: its label (no icon).
struct DropdownOptionRecord
{
    static const char* GetTypeString() { return "Dropdown/OptionData"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::string text;
    StoredReference<ClassID_Sprite> image;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(text, "m_Text");
        transfer.Align();
        transfer.Transfer(image, "m_Image");
    }
};

struct DropdownOptionListRecord
{
    static const char* GetTypeString() { return "Dropdown/OptionDataList"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<DropdownOptionRecord> options;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(options, "m_Options");
    }
};

struct DropdownEventRecord
{
    static const char* GetTypeString() { return "Dropdown/DropdownEvent"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredListenerGroupRecord persistentGroup;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(persistentGroup, "m_PersistentGroup");
    }
};

// A drop-down list: interactable, tinting its target graphic; the caption text shows the chosen
// label, the (inactive) template's item text each choice's; its changes call the stored listeners.
struct DropdownRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t transition = 1;
    uint8_t interactable = 1;
    StoredReference<ClassID_MonoBehaviour> targetGraphic;
    StoredReference<ClassID_RectTransform> templateRect;
    StoredReference<ClassID_MonoBehaviour> captionText;
    StoredReference<ClassID_MonoBehaviour> itemText;
    int32_t value = 0;
    DropdownOptionListRecord options;
    DropdownEventRecord onValueChanged;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(transition, "m_Transition");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Align();
        transfer.Transfer(targetGraphic, "m_TargetGraphic");
        transfer.Transfer(templateRect, "m_Template");
        transfer.Transfer(captionText, "m_CaptionText");
        transfer.Transfer(itemText, "m_ItemText");
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(options, "m_Options");
        transfer.Transfer(onValueChanged, "m_OnValueChanged");
    }
};

// A slider: not interactable (a progress bar), its fill rect stretched to the value from the left,
// no handle; values 0 to 1.
struct SliderRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t transition = 0;
    uint8_t interactable = 0;
    StoredReference<ClassID_MonoBehaviour> targetGraphic;
    StoredReference<ClassID_RectTransform> fillRect;
    StoredReference<ClassID_RectTransform> handleRect;
    int32_t direction = 0; // left to right
    float minValue = 0;
    float maxValue = 1;
    uint8_t wholeNumbers = 0;
    float value = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(transition, "m_Transition");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Align();
        transfer.Transfer(targetGraphic, "m_TargetGraphic");
        transfer.Transfer(fillRect, "m_FillRect");
        transfer.Transfer(handleRect, "m_HandleRect");
        transfer.Transfer(direction, "m_Direction");
        transfer.Transfer(minValue, "m_MinValue");
        transfer.Transfer(maxValue, "m_MaxValue");
        transfer.Transfer(wholeNumbers, "m_WholeNumbers");
        transfer.Align();
        transfer.Transfer(value, "m_Value");
    }
};

// A scroll rect moving its content vertically inside its viewport, elastic at the ends.
struct ScrollRectRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_RectTransform> content;
    uint8_t horizontal = 0;
    uint8_t vertical = 1;
    int32_t movementType = 1;
    StoredReference<ClassID_RectTransform> viewport;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(content, "m_Content");
        transfer.Transfer(horizontal, "m_Horizontal");
        transfer.Align();
        transfer.Transfer(vertical, "m_Vertical");
        transfer.Align();
        transfer.Transfer(movementType, "m_MovementType");
        transfer.Transfer(viewport, "m_Viewport");
    }
};

// An input field: interactable, tinting its target graphic, with the text widget that shows what is
// typed and its starting text; other settings keep their defaults.
struct InputFieldRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t transition = 1;
    uint8_t interactable = 1;
    StoredReference<ClassID_MonoBehaviour> targetGraphic;
    StoredReference<ClassID_MonoBehaviour> textComponent;
    std::string text;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(transition, "m_Transition");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Align();
        transfer.Transfer(targetGraphic, "m_TargetGraphic");
        transfer.Transfer(textComponent, "m_TextComponent");
        transfer.Transfer(text, "m_Text");
        transfer.Align();
    }
};

// A script data asset holding sprites (the game's sprite atlas): no game object, its sprites in order.
struct SpriteAtlasRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<StoredReference<ClassID_Sprite>> sprites;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(sprites, "sprites");
    }
};
} // namespace UIRecords
