#include "ScriptingAPI/Bindings/UIVertexStreams.h"

#include <cstddef>

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_VALUE_TYPE_IN(UIVertex, "ZorvoEngine.dll", "ZorvoEngine", "UIVertex")
{
    b.AddField("position", offsetof(UIVertex, position), TypeRefOf<Vector3>(), kFieldPublic);
    b.AddField("normal", offsetof(UIVertex, normal), TypeRefOf<Vector3>(), kFieldPublic);
    b.AddField("color", offsetof(UIVertex, color), TypeRefOf<Color32>(), kFieldPublic);
    b.AddField("uv0", offsetof(UIVertex, uv0), TypeRefOf<Vector2>(), kFieldPublic);
    b.AddField("uv1", offsetof(UIVertex, uv1), TypeRefOf<Vector2>(), kFieldPublic);
    b.AddField("tangent", offsetof(UIVertex, tangent), TypeRefOf<Vector4>(), kFieldPublic);
}

ZORVO_DEFINE_VALUE_TYPE_IN(UICharInfo, "ZorvoEngine.dll", "ZorvoEngine", "UICharInfo")
{
    b.AddField("cursorPos", offsetof(UICharInfo, cursorPos), TypeRefOf<Vector2>(), kFieldPublic);
    b.AddField("charWidth", offsetof(UICharInfo, charWidth), TypeRefOf<float>(), kFieldPublic);
}

ZORVO_DEFINE_VALUE_TYPE_IN(UILineInfo, "ZorvoEngine.dll", "ZorvoEngine", "UILineInfo")
{
    b.AddField("startCharIdx", offsetof(UILineInfo, startCharIdx), TypeRefOf<int32_t>(), kFieldPublic);
    b.AddField("height", offsetof(UILineInfo, height), TypeRefOf<int32_t>(), kFieldPublic);
}
} // namespace ZorvoEngine
