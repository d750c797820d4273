#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
GUIClipApplyToDevice gGUIClipApplyToDevice = nullptr;

// The screen entry every pass starts with: its coordinates are the screen's.
const GUIClipEntry kGUIClipScreenEntry = {Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f),
                                          Vector2f(0.0f, 0.0f)};

Vector2f GUIClipInverse(const Matrix4x4f& inverse, Vector2f a)
{
    const Vector4f q = inverse.MultiplyVector4(Vector4f(a.x, a.y, 0.0f, 1.0f));
    if (std::fabs(q.w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(q.x / q.w, q.y / q.w);
}
} // namespace

void SetGUIClipApplyToDevice(GUIClipApplyToDevice apply) { gGUIClipApplyToDevice = apply; }

GUIClipState::GUIClipState()
    : m_Entries(kMemDefault), m_Matrix(Matrix4x4f::kIdentity), m_InverseMatrix(Matrix4x4f::kIdentity),
      m_AbsoluteMousePosition(0.0f, 0.0f), m_LastAbsoluteMousePosition(0.0f, 0.0f), m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f)
{
}

void GUIClipState::BeginPass(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_LastAbsoluteMousePosition = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix = Matrix4x4f(Matrix4x4f::kIdentity);
    m_InverseMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    m_Entries.clear();
    m_Entries.push_back(kGUIClipScreenEntry);
    Apply(event);
}

void GUIClipState::Push(InputEvent& event, const Rectf& screenRect, Vector2f scroll, Vector2f renderOffset, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry& parent = m_Entries.back();
    const float ax = screenRect.x + parent.physicalRect.x + parent.scrollOffset.x;
    const float ay = screenRect.y + parent.physicalRect.y + parent.scrollOffset.y;
    GUIClipEntry entry;
    entry.physicalRect.x = std::max(ax, parent.physicalRect.x);
    entry.physicalRect.y = std::max(ay, parent.physicalRect.y);
    const float right = std::min(ax + screenRect.width, parent.physicalRect.x + parent.physicalRect.width);
    const float bottom = std::min(ay + screenRect.height, parent.physicalRect.y + parent.physicalRect.height);
    entry.physicalRect.width = std::max(entry.physicalRect.x, right) - entry.physicalRect.x;
    entry.physicalRect.height = std::max(entry.physicalRect.y, bottom) - entry.physicalRect.y;
    // What is cut away on the left or top moves into the scroll, so the contents stay in place.
    entry.scrollOffset.x = ax < parent.physicalRect.x ? scroll.x + (ax - parent.physicalRect.x) : scroll.x;
    entry.scrollOffset.y = ay < parent.physicalRect.y ? scroll.y + (ay - parent.physicalRect.y) : scroll.y;
    if (resetOffset)
        entry.renderOffset = Vector2f(entry.scrollOffset.x + entry.physicalRect.x + renderOffset.x,
                                      entry.scrollOffset.y + entry.physicalRect.y + renderOffset.y);
    else
        entry.renderOffset = Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    m_Entries.push_back(entry);
    Apply(event);
}

void GUIClipState::Pop(InputEvent& event)
{
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event);
}

void GUIClipState::EndPass(InputEvent& event)
{
    if (event.type != kEventIgnore && event.type != kEventUsed)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        if (m_Entries.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = Vector2f(m_AbsoluteMousePosition.x - m_LastAbsoluteMousePosition.x,
                           m_AbsoluteMousePosition.y - m_LastAbsoluteMousePosition.y);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Entries.empty())
        Apply(event);
}

Vector2f GUIClipState::Unclip(Vector2f absolute) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& e = m_Entries.back();
    const Vector2f q = GUIClipInverse(m_InverseMatrix, absolute);
    return Vector2f(q.x - e.scrollOffset.x - e.physicalRect.x, q.y - e.scrollOffset.y - e.physicalRect.y);
}

void GUIClipState::Apply(InputEvent& event)
{
    if (m_Entries.empty())
        return;
    const GUIClipEntry& e = m_Entries.back();
    event.mousePosition = Unclip(m_AbsoluteMousePosition);
    const Vector2f p = GUIClipInverse(m_InverseMatrix, m_AbsoluteMousePosition);
    m_MouseInside = e.physicalRect.x <= p.x && p.x < e.physicalRect.x + e.physicalRect.width && e.physicalRect.y <= p.y &&
                    p.y < e.physicalRect.y + e.physicalRect.height;
    if (event.type != kEventScrollWheel)
    {
        const Vector2f last = Unclip(m_LastAbsoluteMousePosition);
        event.delta = Vector2f(event.mousePosition.x - last.x, event.mousePosition.y - last.y);
    }
    m_VisibleRect = Rectf(-e.scrollOffset.x, -e.scrollOffset.y, e.physicalRect.width, e.physicalRect.height);
    if (event.type == kEventRepaint && gGUIClipApplyToDevice != nullptr)
        gGUIClipApplyToDevice(*this, e);
}

Matrix4x4f ComputeGUIClipProjection(const GUIClipState& clip, const GUIClipEntry& entry, float targetWidth,
                                    float targetHeight, float pixelsPerPoint)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, targetWidth, targetHeight, 0.0f, -1.0f, 100.0f);
    if (entry.physicalRect.width <= 0.0f || entry.physicalRect.height <= 0.0f)
    {
        // Everything collapses onto one point: nothing is drawn.
        Matrix4x4f none;
        none.SetZero();
        none.Get(3, 3) = 1.0f;
        return none;
    }
    Matrix4x4f scale(Matrix4x4f::kIdentity);
    scale.SetScale(Vector3f(pixelsPerPoint, pixelsPerPoint, 1.0f));
    Matrix4x4f shift(Matrix4x4f::kIdentity);
    shift.SetTranslate(Vector3f(entry.physicalRect.x - entry.renderOffset.x + entry.scrollOffset.x,
                                entry.physicalRect.y - entry.renderOffset.y + entry.scrollOffset.y, 0.0f));
    Matrix4x4f a, b, result;
    MultiplyMatrices4x4(ortho, scale, a);
    MultiplyMatrices4x4(a, clip.GetMatrix(), b);
    MultiplyMatrices4x4(b, shift, result);
    return result;
}

Matrix4x4f ComputeGUIClipTextureMatrix(const Rectf& r)
{
    const float sx = r.width > 0.0f ? 0.875f / r.width : INFINITY;
    const float sy = r.height > 0.0f ? 0.875f / r.height : INFINITY;
    Matrix4x4f m;
    m.SetZero();
    m.Get(0, 0) = sx;
    m.Get(0, 3) = 0.0625f - r.x * sx;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625f - r.y * sy;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}
