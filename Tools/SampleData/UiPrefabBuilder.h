#pragma once
// Writes the prefab of one game window into a data file: nodes with rect transforms, the UI
// library's images, texts, buttons and input fields on them, and the window's behaviour with its
// reference fields. The sample content's windows and the game sample's UI bundle are written by it.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SampleData/UIRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace SampleUi
{
using namespace UIRecords;
using SceneRecords::ColorRecord;
using SceneRecords::StoredReference;

// Type keys of the graphic, button and input records (one per field list).
constexpr int32_t kGameUiImageKey = -101;
constexpr int32_t kGameUiTextKey = -102;
constexpr int32_t kGameUiButtonKey = -103;
constexpr int32_t kGameUiInputKey = -110;
constexpr int32_t kGameUiToggleKey = -113;
constexpr int32_t kGameUiSliderKey = -114;
constexpr int32_t kGameUiScrollRectKey = -116;
constexpr int32_t kGameUiDropdownKey = -117;
constexpr int32_t kGameUiRawImageKey = -118;
// The layer the game's UI camera draws.
constexpr uint32_t kGameUiLayer = 5;

struct UiPlace
{
    float x = 0, y = 0, width = 100, height = 100;
    bool stretch = false; // fills its parent instead
};

// The objects of one prefab, collected and written at the end (game objects list their
// components, rect transforms their children).
class PrefabBuilder
{
public:
    PrefabBuilder(SerializedFileWriter& writer, int64_t& nextID) : m_Writer(writer), m_Next(nextID) {}
    // Buttons with a click list take their IDs from here instead (a bundle reads its objects in the
    // order of their IDs, and a stored listener's target must have been read before it).
    void SetClickIDs(int64_t& next) { m_ClickNext = &next; }

    int Node(const std::string& name, int parent, const UiPlace& place, bool active = true)
    {
        NodeData node;
        node.name = name;
        node.parent = parent;
        node.active = active;
        node.gameObject = m_Next++;
        node.rect.gameObject.pathID = node.gameObject;
        node.rectID = m_Next++;
        if (place.stretch)
        {
            node.rect.anchorMin = {0, 0};
            node.rect.anchorMax = {1, 1};
            node.rect.sizeDelta = {0, 0};
        }
        else
        {
            node.rect.anchoredPosition = {place.x, place.y};
            node.rect.sizeDelta = {place.width, place.height};
        }
        node.components.push_back({ClassID_RectTransform, node.rectID});
        if (parent >= 0)
        {
            node.rect.father.pathID = m_Nodes[size_t(parent)].rectID;
            m_Nodes[size_t(parent)].rect.children.push_back(StoredReference<ClassID_Transform>{0, node.rectID});
        }
        m_Nodes.push_back(node);
        return int(m_Nodes.size()) - 1;
    }
    int64_t RectOf(int node) const { return m_Nodes[size_t(node)].rectID; }
    int64_t GraphicOf(int node) const { return m_Nodes[size_t(node)].graphic; }
    int64_t ButtonOf(int node) const { return m_Nodes[size_t(node)].button; }
    int64_t RootObject() const { return m_Nodes.front().gameObject; }
    int64_t ObjectOf(int node) const { return m_Nodes[size_t(node)].gameObject; }
    int64_t InputOf(int node) const { return m_Nodes[size_t(node)].input; }

    // Image types: 0 simple, 1 sliced, 3 filled (horizontally from the left, by its fill amount).
    int64_t Image(int node, int64_t script, ColorRecord color, int64_t sprite, int32_t type = 0)
    {
        ImageRecord image;
        Header(node, script, image);
        image.color = color;
        image.type = type;
        if (type == 3)
            image.fillMethod = 0;
        image.sprite.pathID = sprite;
        return AddGraphic(node, image, kGameUiImageKey);
    }
    // A raw image without a texture of its own (the window loads its picture).
    int64_t RawImage(int node, int64_t script, ColorRecord color)
    {
        RawImageRecord image;
        Header(node, script, image);
        image.color = color;
        return AddGraphic(node, image, kGameUiRawImageKey);
    }
    int64_t Text(int node, int64_t script, int32_t font, const std::string& text, int32_t size, ColorRecord color,
                 int32_t alignment = 4)
    {
        TextRecord label;
        Header(node, script, label);
        label.color = color;
        label.fontData.font = StoredReference<ClassID_Font>{font, BuiltinResourceIDs::kFont};
        label.fontData.fontSize = size;
        label.fontData.alignment = alignment;
        label.text = text;
        return AddGraphic(node, label, kGameUiTextKey);
    }
    // A button; its clicks call the named methods of the behaviours (without an argument, or with the
    // button's own game object when asked).
    int64_t Button(int node, int64_t script, const std::vector<std::pair<int64_t, std::string>>& clicks = {}, bool passObject = false)
    {
        ButtonRecord button;
        Header(node, script, button);
        button.targetGraphic.pathID = m_Nodes[size_t(node)].graphic;
        for (const auto& [target, method] : clicks)
        {
            StoredListenerRecord listener;
            listener.target.pathID = target;
            listener.methodName = method;
            if (passObject)
            {
                listener.mode = 2;
                listener.arguments.objectArgument.pathID = m_Nodes[size_t(node)].gameObject;
                listener.arguments.objectArgumentTypeName = "ZorvoEngine.GameObject, ZorvoEngine";
            }
            button.onClick.persistentGroup.entries.push_back(listener);
        }
        const int64_t id = !clicks.empty() && m_ClickNext != nullptr ? (*m_ClickNext)++ : m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), button, kGameUiButtonKey);
        m_Nodes[size_t(node)].components.push_back({ClassID_MonoBehaviour, id});
        m_Nodes[size_t(node)].button = id;
        return id;
    }
    // A toggle on a node that carries its background image; check is the node whose graphic shows it on.
    int64_t Toggle(int node, int64_t script, int check, bool on = false)
    {
        ToggleRecord toggle;
        Header(node, script, toggle);
        toggle.targetGraphic.pathID = m_Nodes[size_t(node)].graphic;
        toggle.graphic.pathID = m_Nodes[size_t(check)].graphic;
        toggle.isOn = on ? 1 : 0;
        const int64_t id = m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), toggle, kGameUiToggleKey);
        m_Nodes[size_t(node)].components.push_back({ClassID_MonoBehaviour, id});
        m_Nodes[size_t(node)].toggle = id;
        return id;
    }
    int64_t ToggleOf(int node) const { return m_Nodes[size_t(node)].toggle; }
    // A vertical scroll rect on a node, moving the content node inside the viewport node.
    int64_t ScrollRect(int node, int64_t script, int viewport, int content)
    {
        ScrollRectRecord scroll;
        scroll.viewport.pathID = m_Nodes[size_t(viewport)].rectID;
        scroll.content.pathID = m_Nodes[size_t(content)].rectID;
        return Behaviour(node, script, scroll, kGameUiScrollRectKey);
    }
    // A progress slider on a node; fill is the node whose rect stretches with the value.
    int64_t Slider(int node, int64_t script, int fill, float value)
    {
        SliderRecord slider;
        slider.targetGraphic.pathID = m_Nodes[size_t(node)].graphic;
        slider.fillRect.pathID = m_Nodes[size_t(fill)].rectID;
        slider.value = value;
        return m_Nodes[size_t(node)].slider = Behaviour(node, script, slider, kGameUiSliderKey);
    }
    int64_t SliderOf(int node) const { return m_Nodes[size_t(node)].slider; }
    // A drop-down list on a node that carries its background image: caption is the node whose text
    // shows the chosen label, item the text node inside the template node (an inactive list whose
    // row carries a toggle); its changes call the named methods of the behaviours.
    int64_t Dropdown(int node, int64_t script, int caption, int templateNode, int item, const std::vector<std::string>& labels,
                     const std::vector<std::pair<int64_t, std::string>>& changes = {})
    {
        DropdownRecord list;
        list.targetGraphic.pathID = m_Nodes[size_t(node)].graphic;
        list.captionText.pathID = m_Nodes[size_t(caption)].graphic;
        list.templateRect.pathID = m_Nodes[size_t(templateNode)].rectID;
        list.itemText.pathID = m_Nodes[size_t(item)].graphic;
        for (const std::string& label : labels)
            list.options.options.push_back(DropdownOptionRecord{label, {}});
        for (const auto& [target, method] : changes)
        {
            StoredListenerRecord listener;
            listener.target.pathID = target;
            listener.methodName = method;
            list.onValueChanged.persistentGroup.entries.push_back(listener);
        }
        // Stored listeners' targets are read first (see SetClickIDs).
        const int64_t id = !changes.empty() && m_ClickNext != nullptr ? (*m_ClickNext)++ : 0;
        return m_Nodes[size_t(node)].dropdown = Behaviour(node, script, list, kGameUiDropdownKey, id);
    }
    int64_t DropdownOf(int node) const { return m_Nodes[size_t(node)].dropdown; }
    // An input field on a node that carries its background image; text is the node showing the typed text.
    int64_t Input(int node, int64_t script, int text, const std::string& initial)
    {
        InputFieldRecord field;
        Header(node, script, field);
        field.targetGraphic.pathID = m_Nodes[size_t(node)].graphic;
        field.textComponent.pathID = m_Nodes[size_t(text)].graphic;
        field.text = initial;
        const int64_t id = m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), field, kGameUiInputKey);
        m_Nodes[size_t(node)].components.push_back({ClassID_MonoBehaviour, id});
        m_Nodes[size_t(node)].input = id;
        return id;
    }
    // The window's behaviour on the node, with its reference fields (under the given ID, when its
    // buttons named it as their clicks' target before it was written).
    int64_t Window(int node, int64_t script, int32_t typeKey,
                std::vector<std::pair<const char*, StoredReference<ClassID_Component>>> references = {},
                std::vector<std::pair<const char*, std::vector<StoredReference<ClassID_Component>>>> arrays = {},
                int64_t reservedID = 0)
    {
        ReferenceBehaviourRecord window;
        Header(node, script, window);
        window.references = std::move(references);
        window.referenceArrays = std::move(arrays);
        const int64_t id = reservedID != 0 ? reservedID : m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), window, typeKey);
        m_Nodes[size_t(node)].components.push_back({ClassID_MonoBehaviour, id});
        return id;
    }

    // A behaviour of any record on the node, its header set here (under the given ID, as Window).
    template<class R>
    int64_t Behaviour(int node, int64_t script, R& record, int32_t typeKey, int64_t reservedID = 0)
    {
        Header(node, script, record);
        const int64_t id = reservedID != 0 ? reservedID : m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), record, typeKey);
        m_Nodes[size_t(node)].components.push_back({ClassID_MonoBehaviour, id});
        return id;
    }

    // The game objects and rect transforms; answers the root game object.
    int64_t Finish()
    {
        for (NodeData& node : m_Nodes)
        {
            SceneRecords::GameObjectRecord go;
            go.name = node.name;
            go.layer = kGameUiLayer;
            go.isActive = node.active;
            for (const auto& [classID, id] : node.components)
            {
                SceneRecords::ComponentEntry entry;
                entry.classID = classID;
                entry.component.pathID = id;
                go.components.push_back(entry);
            }
            m_Writer.AddObject(node.gameObject, int16_t(ClassID_GameObject), go, ClassID_GameObject);
            m_Writer.AddObject(node.rectID, int16_t(ClassID_RectTransform), node.rect, ClassID_RectTransform);
        }
        return RootObject();
    }

private:
    struct NodeData
    {
        std::string name;
        int parent = -1;
        bool active = true;
        int64_t gameObject = 0, rectID = 0, graphic = 0, button = 0, input = 0, toggle = 0, slider = 0, dropdown = 0;
        RectTransformRecord rect;
        std::vector<std::pair<int, int64_t>> components;
    };
    void Header(int node, int64_t script, BehaviourHeader& header) const
    {
        header.gameObject.pathID = m_Nodes[size_t(node)].gameObject;
        header.script.pathID = script;
    }
    template<class R>
    int64_t AddGraphic(int node, R& record, int32_t typeKey)
    {
        NodeData& data = m_Nodes[size_t(node)];
        const int64_t renderer = m_Next++;
        CanvasRendererRecord canvasRenderer;
        canvasRenderer.gameObject.pathID = data.gameObject;
        m_Writer.AddObject(renderer, int16_t(ClassID_CanvasRenderer), canvasRenderer, ClassID_CanvasRenderer);
        data.components.push_back({ClassID_CanvasRenderer, renderer});
        const int64_t id = m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_MonoBehaviour), record, typeKey);
        data.components.push_back({ClassID_MonoBehaviour, id});
        data.graphic = id;
        return id;
    }

    SerializedFileWriter& m_Writer;
    int64_t& m_Next;
    int64_t* m_ClickNext = nullptr;
    std::vector<NodeData> m_Nodes;
};

// A script record of a behaviour class; answers its local ID.
inline int64_t AddUiScript(SerializedFileWriter& writer, int64_t& next, const char* className, const char* namespaze,
                           const char* assembly)
{
    SceneRecords::MonoScriptRecord record;
    record.name = record.className = className;
    record.namespaze = namespaze;
    record.assemblyName = assembly;
    const int64_t id = next++;
    writer.AddObject(id, int16_t(ClassID_MonoScript), record, ClassID_MonoScript);
    return id;
}

// A white 8 x 8 sprite with a grey rim (its images tint it), with its texture; answers the sprite's local ID.
inline int64_t AddUiSprite(SerializedFileWriter& writer, int64_t& next, const char* name, uint8_t rim)
{
    SceneRecords::Texture2DRecord texture;
    texture.name = std::string(name) + "_texture";
    texture.width = texture.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
            const uint8_t v = edge ? rim : 255;
            texture.pixels.insert(texture.pixels.end(), {v, v, v, 255});
        }
    const int64_t textureID = next++;
    writer.AddObject(textureID, int16_t(ClassID_Texture2D), texture, ClassID_Texture2D);
    SceneRecords::SpriteRecord record;
    record.name = name;
    record.SetWholeTexture(0, textureID, 8, 8, 100);
    const int64_t id = next++;
    writer.AddObject(id, int16_t(ClassID_Sprite), record, ClassID_Sprite);
    return id;
}

inline StoredReference<ClassID_Component> StoredAt(int64_t id) { return StoredReference<ClassID_Component>{0, id}; }
} // namespace SampleUi
