#pragma once
// The immediate GUI tests' text content: a content over a text the fixture holds while it is drawn.
#include "Runtime/IMGUI/GUIStyle.h"

#include <string>

// A content of the text, pointing into `held` (which takes the text and must outlive the draw).
inline GUIContent HeldTextContent(std::u16string& held, const std::u16string& text)
{
    held = text;
    GUIContent content;
    content.text = reinterpret_cast<const uint16_t*>(held.data());
    content.textLength = int(held.size());
    return content;
}
