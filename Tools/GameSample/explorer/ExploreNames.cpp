// How the explorer names what it taps (ExploreNames.h).
#include "Tools/GameSample/explorer/ExploreNames.h"

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <vector>

namespace GameWalk
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

std::string NameOf(const Ref<GameObject>& o)
{
    Ref<String> n = o->get_name();
    return n.Get() != nullptr ? n->ToUtf8() : std::string();
}

std::string IndexedName(const std::string& name, int32_t index)
{
    return name + (index > 0 ? "[" + std::to_string(index) + "]" : "");
}

bool PathName(const std::string& name)
{
    if (name.empty() || name.size() > 120)
        return false;
    for (char c : name)
        if (c == '/' || c == '[' || c == ']' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string LabelOf(const Ref<GameObject>& o)
{
    std::string text;
    return TextOf(o, text) ? text : std::string();
}

namespace
{
// Which of the shown objects of its name below the transform the object is, in the order a walk's
// path counts them (depth first); -1 when it is none of them.
int32_t ShownIndexUnder(const Ref<ZorvoEngine::Transform>& under, const Ref<GameObject>& o)
{
    std::vector<Ref<GameObject>> named;
    Named(under, NameOf(o), named);
    int32_t index = 0;
    for (const Ref<GameObject>& n : named)
    {
        if (!n->get_activeInHierarchy())
            continue;
        if (n.Get() == o.Get())
            return index;
        ++index;
    }
    return -1;
}
} // namespace

Ref<ZorvoEngine::Transform> ListRowOf(const Ref<GameObject>& control, const Ref<GameObject>& root)
{
    Ref<ZorvoEngine::Transform> t = control->get_transform();
    for (int32_t level = 0; level < 4 && Alive(t.Get()) && t.Get() != root->get_transform().Get(); ++level)
    {
        Ref<ZorvoEngine::Transform> parent = t->get_parent();
        if (!Alive(parent.Get()))
            break;
        // The content of the scrolled list around it (its viewport between them).
        for (Ref<ZorvoEngine::Transform> up = parent->get_parent(); Alive(up.Get()); up = up->get_parent())
            if (Ref<ZorvoEngine::UI::ScrollRect> list = up->get_gameObject()->GetComponent<ZorvoEngine::UI::ScrollRect>(); Alive(list.Get()))
            {
                if (list->get_content().Get() == parent.Get())
                    return t;
                break;
            }
        if (const std::string name = NameOf(t->get_gameObject()); name.size() > 7 && name.compare(name.size() - 7, 7, "(Clone)") == 0)
            return t;
        t = parent;
    }
    return nullptr;
}

std::string KeyText(const std::string& text)
{
    std::string out;
    size_t characters = 0;
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        // A character begins at any byte but a UTF-8 continuation.
        if ((c & 0xC0) != 0x80 && ++characters > 24)
            break;
        if (c <= 0x20 || c == '/' || c == '[' || c == ']' || c == '"' || c == '\\' || c == 0x7F)
        {
            if (!out.empty() && out.back() != '_')
                out += '_';
        }
        else
            out += ch;
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

bool NameInListRow(const Ref<GameObject>& o, const Ref<GameObject>& root, int32_t window, std::string& key, std::string& path)
{
    const Ref<ZorvoEngine::Transform> row = ListRowOf(o, root);
    if (!Alive(row.Get()))
        return false;
    const Ref<ZorvoEngine::Transform> list = row->get_parent();
    const Ref<GameObject> listObject = list->get_gameObject();
    const Ref<GameObject> rowObject = row->get_gameObject();
    const std::string listName = NameOf(listObject), rowName = NameOf(rowObject), name = NameOf(o);
    const int32_t listIndex = ShownIndexUnder(root->get_transform(), listObject);
    const int32_t rowIndex = ShownIndexUnder(list, rowObject);
    if (!PathName(listName) || !PathName(rowName) || !PathName(name) || listIndex < 0 || rowIndex < 0)
        return false;
    const std::string rowPart = IndexedName(rowName, rowIndex);
    std::string rowPath = std::to_string(window) + "/" + IndexedName(listName, listIndex) + "/" + rowPart;
    std::string rowKey = std::to_string(window) + "/" + listName + "/" + KeyText(rowPart);
    if (row.Get() != o->get_transform().Get())
    {
        const int32_t index = ShownIndexUnder(row, o);
        if (index < 0)
            return false;
        rowPath += "/" + IndexedName(name, index);
        rowKey += "/" + name;
    }
    // The control's own words, else its row's (a picture's button in a row of names).
    std::string text = KeyText(LabelOf(o));
    if (text.empty())
        text = KeyText(LabelOf(rowObject));
    key = text.empty() ? rowKey : rowKey + ":" + text;
    path = std::move(rowPath);
    return true;
}
} // namespace GameWalk
