#pragma once
// The UI's vertex, character and line records as script code sees them, and the copy of native
// records into a script list that the text generator and the canvas renderer share; the image quad
// the canvas renderer takes whole.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstring>

namespace ZorvoEngine
{
struct UIVertex
{
    ZORVO_VALUE_TYPE(UIVertex)
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;
};
static_assert(sizeof(UIVertex) == 60, "the script vertex has the native layout");

// An image quad for CanvasRenderer::SetQuads: corners from min round to max, texture coordinates
// likewise, one colour.
struct CanvasQuadValues
{
    Vector2 min, max;
    Vector2 uvMin, uvMax;
    Color32 colour;
};

struct UICharInfo
{
    ZORVO_VALUE_TYPE(UICharInfo)
    Vector2 cursorPos;
    float charWidth;
};

struct UILineInfo
{
    ZORVO_VALUE_TYPE(UILineInfo)
    int32_t startCharIdx;
    int32_t height;
};

// Makes the list hold exactly count elements: its backing array is replaced by one of exactly count
// elements when it holds fewer (elements past count in a longer array stay), the size set and the
// version moved on. The elements are the caller's to fill.
template<class T>
T* PrepareScriptListForCopy(System::List<T>& list, int32_t count)
{
    if (count < 0)
        count = 0;
    if (list._items.Get() == nullptr || list._items->GetLength() < count)
        list._items = System::Array<T>::New(count);
    list._size = count;
    ++list._version;
    return list._items->Data();
}

// Copies count records of the same layout into the list.
template<class T, class Native>
void CopyIntoScriptList(System::List<T>& list, const Native* records, int32_t count)
{
    static_assert(sizeof(T) == sizeof(Native), "records of one layout");
    T* out = PrepareScriptListForCopy(list, count);
    if (count > 0)
        std::memcpy(static_cast<void*>(out), records, sizeof(T) * size_t(count));
}
} // namespace ZorvoEngine
