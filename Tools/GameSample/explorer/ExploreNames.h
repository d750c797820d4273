#pragma once
// How the explorer names what it taps: an object's name, whether a name can stand in a walk's path,
// and a control in a row of a list named by its list, its row and what the row shows, so that each
// row of a list is a control of its own.

#include "Platform/Managed/Object.h"

#include <cstdint>
#include <string>

namespace ZorvoEngine
{
class GameObject;
class Transform;
} // namespace ZorvoEngine

namespace GameWalk
{
std::string NameOf(const System::Ref<ZorvoEngine::GameObject>& o);
// Whether a name can stand in a walk's path.
bool PathName(const std::string& name);
// The INDEX-th object of that name among its siblings as a walk's path names it: NAME, NAME[1], NAME[2]...
std::string IndexedName(const std::string& name, int32_t index);
// The element's text as TextOf reads it, or nothing.
std::string LabelOf(const System::Ref<ZorvoEngine::GameObject>& o);
// A shown text as a part of a control's key: blanks and what a path cannot hold made one "_" (the
// explorer's files split on blanks), at most 24 characters, none of them cut.
std::string KeyText(const std::string& text);
// The row of a scrolled list (a child of its content) or a list's copied row ("Row(Clone)") that
// holds the control: the control itself or up to three levels up, below the root; null outside a
// list.
System::Ref<ZorvoEngine::Transform> ListRowOf(const System::Ref<ZorvoEngine::GameObject>& control,
                                              const System::Ref<ZorvoEngine::GameObject>& root);
// A control in a row of a list below the window's root: its key WINDOW/LIST/ROW/NAME (ROW the row's
// name, "_N" after it for the Nth of its name), with ":TEXT" for the control's words, else its row's
// (the same row on another tab, or scrolled to another item, is another control), and the walk's
// path that finds it (WINDOW/LIST[i]/ROW[j]/NAME[k]). False outside a list, and where a name cannot
// stand in a path.
bool NameInListRow(const System::Ref<ZorvoEngine::GameObject>& control, const System::Ref<ZorvoEngine::GameObject>& root,
                   int32_t window, std::string& key, std::string& path);
} // namespace GameWalk
