#pragma once
// A vertical list of clickable rows built from code: an object becomes a scrolling panel
// (background, mask, scroll view and a content object), row templates are cloned into the content
// and laid out top to bottom with a fixed row size, and the selected row is tracked. The tagged
// form reports row clicks to two callbacks, the second with the owner's tag.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>

namespace Game
{
class RuntimeListPanel : public System::Object
{
    ZORVO_CLASS(RuntimeListPanel, System::Object)

public:
    using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;
    static constexpr const char16_t* kContentName = u"Content";
    static constexpr const char16_t* kRowTemplateName = u"Row";
    static constexpr const char16_t* kScrollbarTemplateName = u"Scrollbar";
    static constexpr const char16_t* kScrollbarChildName = u"Bar";

    // The defaults only.
    void Ctor();
    // The scene object of that name, which carries an image, a mask and a scroll view.
    void Ctor(const System::Ref<System::String>& objectName);
    // The object, given the components it lacks.
    void Ctor(const GameObjectRef& object);

    void AddRow();
    void RemoveLastRow();
    void ClearRows();
    void SelectRow(const System::Ref<ZorvoEngine::UI::Button>& button);
    void SetPanelSize(float width, float height);
    void SetPanelPosition(float x, float y);
    void SetRowSize(float width, float height);
    void ScrollToRow(int32_t index);
    void SetRowText(int32_t index, const System::Ref<System::String>& text);
    void AttachScrollbar(float width, float height, float x, float y);
    void SetScrollbarVisible(bool visible);
    void SetBackgroundColour(ZorvoEngine::Color colour);
    int32_t GetSelectedIndex() const { return selectedIndex; }
    int32_t GetRowCount() const { return rows.Get() ? rows->get_Count() : 0; }
    const System::Ref<System::List<GameObjectRef>>& GetRows() const { return rows; }
    const GameObjectRef& GetTemplateRoot() const { return templateRoot; }
    void SetTemplateRoot(const GameObjectRef& value) { templateRoot = value; }
    const GameObjectRef& GetContent() const { return content; }
    const GameObjectRef& GetRoot() const { return root; }

    GameObjectRef root;
    System::Ref<ZorvoEngine::UI::Mask> mask;
    System::Ref<ZorvoEngine::UI::Image> background;
    System::Ref<ZorvoEngine::UI::ScrollRect> scrollView;
    GameObjectRef scrollbar;
    ZorvoEngine::Color normalColour{1, 1, 1, 1};
    ZorvoEngine::Color selectedColour{0, 1, 0, 1};
    GameObjectRef templateRoot;
    System::Ref<System::List<GameObjectRef>> rows;
    GameObjectRef content;
    float rowWidth = 100;
    float rowHeight = 20;
    int32_t selectedIndex = -1;
    std::function<void(const System::Ref<ZorvoEngine::UI::Button>&)> rowClicked;

protected:
    void SetDefaults();
    void MakeContent(bool resetScale);
    // Names, sizes and places the row that becomes number index.
    void PlaceNewRow(const GameObjectRef& row, int32_t index);
    void PlaceRow(const GameObjectRef& row, int32_t index);
    void ResizeContent();
    GameObjectRef CloneTemplate(const System::Ref<System::String>& name);
};

class TaggedListPanel final : public RuntimeListPanel
{
    ZORVO_CLASS(TaggedListPanel, RuntimeListPanel)

public:
    void Ctor();
    void Ctor(const System::Ref<System::String>& objectName);
    void Ctor(const GameObjectRef& object);

    GameObjectRef AddRowFrom(const System::Ref<System::String>& templateName);
    // The row's component of type T (null when the clone has none).
    template<class T>
    System::Ref<T> AddRowOf(const GameObjectRef& templateObject)
    {
        GameObjectRef row = AddRowOfObject(templateObject);
        return row.Get() ? row->template GetComponent<T>() : nullptr;
    }
    GameObjectRef AddRowOfObject(const GameObjectRef& templateObject);
    template<class T>
    System::Ref<System::List<System::Ref<T>>> GetRowComponents()
    {
        if (GetRowCount() == 0 || !(*rows)[0]->template GetComponent<T>().Get())
            return nullptr;
        auto list = System::List<System::Ref<T>>::New();
        for (const GameObjectRef& row : *rows)
            list->Add(row->template GetComponent<T>());
        return list;
    }
    void OnRowClicked(const GameObjectRef& row);
    void RemoveRowAt(int32_t index);
    GameObjectRef GetRowAt(int32_t index) const;
    int32_t GetTag() const { return tag; }
    void SetTag(int32_t value) { tag = value; }

    int32_t tag = -1;
    std::function<void(const GameObjectRef&)> rowClickedA;
    std::function<void(const GameObjectRef&, int32_t)> rowClickedWithTag;

private:
    void BindFirstButton(const GameObjectRef& row);
    // A new row shown at the end of the list, its first button bound; answers the row.
    GameObjectRef AppendRow(const GameObjectRef& row);
};
} // namespace Game
