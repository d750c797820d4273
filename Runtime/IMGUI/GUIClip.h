#pragma once
// The stack of clips an immediate-mode GUI pass draws into and reads the mouse in, and the GUI
// matrix over them. Every change recomputes the event's mouse position and delta in the current
// clip's coordinates and whether the mouse is inside it.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/DynamicArray.h"

struct InputEvent;

struct GUIClipEntry
{
    Rectf physicalRect;
    Vector2f scrollOffset;
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    GUIClipState();

    void BeginPass(InputEvent& event);
    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    void EndPass(InputEvent& event);
    void Clear() { m_Entries.clear(); }
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    // A screen point in the current clip's coordinates; (0, 0) with an empty stack.
    Vector2f Unclip(Vector2f absolute) const;

    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    bool IsMouseInside() const { return m_MouseInside; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    size_t GetCount() const { return m_Entries.size(); }
    const GUIClipEntry* GetCurrent() const { return m_Entries.empty() ? nullptr : &m_Entries.back(); }
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    void Apply(InputEvent& event);

    dynamic_array<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_LastAbsoluteMousePosition;
    Rectf m_VisibleRect;
    bool m_MouseInside = false;
};

// The projection under which a point p of the entry's coordinates lands at target pixel
// pixelsPerPoint x M(p + physical position - render offset + scroll offset), x right and y down, on a
// target of the given size (M the GUI matrix; without the device's half-pixel correction). A clip of
// zero width or height gets a projection that draws nothing.
Matrix4x4f ComputeGUIClipProjection(const GUIClipState& clip, const GUIClipEntry& entry, float targetWidth,
                                    float targetHeight, float pixelsPerPoint);
// The clip-texture matrix for a rectangle of the drawing coordinates: the rectangle covers clip-texture
// coordinates 1/16 to 15/16, the opaque inside of the clip texture.
Matrix4x4f ComputeGUIClipTextureMatrix(const Rectf& rect);

// Draws in the current clip's coordinates during a repaint (viewport, projection and world matrix);
// installed by whoever owns the device side of the GUI.
typedef void (*GUIClipApplyToDevice)(const GUIClipState& clip, const GUIClipEntry& entry);
void SetGUIClipApplyToDevice(GUIClipApplyToDevice apply);
