#include "ScriptingAPI/Bindings/GizmosBindings.h"

#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    ZORVO_ICALL(void(const Vector3*, const Vector3*), "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawLine(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(
        &from, &to);
}
void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    ZORVO_ICALL(void(const Vector3*, float), "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(ZorvoEngine.Vector3&,System.Single)")(
        &center, radius);
}
void Gizmos::DrawSphere(Vector3 center, float radius)
{
    ZORVO_ICALL(void(const Vector3*, float), "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawSphere(ZorvoEngine.Vector3&,System.Single)")(
        &center, radius);
}
void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    ZORVO_ICALL(void(const Vector3*, const Vector3*),
                "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireCube(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(&center, &size);
}
void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    ZORVO_ICALL(void(const Vector3*, const Vector3*), "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawCube(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(
        &center, &size);
}
Color Gizmos::get_color()
{
    return InternalCallResult<Color>(ZORVO_ICALL(void(Color*), "ZorvoEngine.Gizmos::INTERNAL_get_color(ZorvoEngine.Color&)"));
}
void Gizmos::set_color(Color value)
{
    ZORVO_ICALL(void(const Color*), "ZorvoEngine.Gizmos::INTERNAL_set_color(ZorvoEngine.Color&)")(&value);
}
void Gizmos::set_matrix(const Matrix4x4& value)
{
    ZORVO_ICALL(void(const Matrix4x4*), "ZorvoEngine.Gizmos::INTERNAL_set_matrix(ZorvoEngine.Matrix4x4&)")(&value);
}

namespace
{
// The player draws no gizmos.
void Gizmos_DrawLine(const Vector3*, const Vector3*) {}
void Gizmos_DrawSphere(const Vector3*, float) {}
void Gizmos_DrawCube(const Vector3*, const Vector3*) {}
void Gizmos_get_color(Color* value) { *value = Color::get_white(); }
void Gizmos_set_color(const Color*) {}
void Gizmos_set_matrix(const Matrix4x4*) {}
} // namespace

void RegisterGizmosInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_DrawLine);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", &Gizmos_DrawSphere);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_CALL_DrawSphere", &Gizmos_DrawSphere);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireCube", &Gizmos_DrawCube);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_CALL_DrawCube", &Gizmos_DrawCube);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_get_color", &Gizmos_get_color);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_set_color", &Gizmos_set_color);
    RegisterTypedInternalCall("ZorvoEngine.Gizmos::INTERNAL_set_matrix", &Gizmos_set_matrix);
}
} // namespace ZorvoEngine
