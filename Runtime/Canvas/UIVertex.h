#pragma once
// The vertex of user-interface geometry, shared by script code, canvas renderers, canvas batches and
// the text layout. Stored in this order, 60 bytes.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UI vertices are packed");

// The channels of a UI vertex in a vertex buffer: position, normal, colour, uv0, uv1 and tangent.
constexpr unsigned kUIVertexChannelMask = 0x9F;

// What fresh slots of a vertex list hold: normal (0, 0, -1), opaque white, tangent (1, 0, 0, -1).
inline UIVertex MakeDefaultUIVertex()
{
    UIVertex v;
    v.position = Vector3f(0.0f, 0.0f, 0.0f);
    v.normal = Vector3f(0.0f, 0.0f, -1.0f);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = Vector2f(0.0f, 0.0f);
    v.uv1 = Vector2f(0.0f, 0.0f);
    v.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return v;
}
