#pragma once
// What the windows of the group and module-15 features fix about their layout assets: a widget
// the asset left unassigned is looked up once by a fixed child name (objects at the top by name in
// the scene, all others below their parent; an assigned one is kept), and names made from numbers
// follow one fixed pattern per use. Window ids come from characters 2-4 of the window's constant
// name (the window base reads them).

#include "Game/Behaviour/GameGeneric.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>

namespace Game::Layout
{
// The parent's descendant of that name (or the parent itself) as a T, unless the field is set.
template<class T>
void Bind(System::Ref<T>& field, const System::Ref<ZorvoEngine::GameObject>& parent, const std::string& name)
{
    if (IsDead(field.Get()))
        field = GameGeneric::FindChildComponent<T>(parent, name);
}

// The same for a game object.
inline void BindObject(System::Ref<ZorvoEngine::GameObject>& field, const System::Ref<ZorvoEngine::GameObject>& parent,
                       const std::string& name)
{
    if (!IsDead(field.Get()))
        return;
    System::Ref<ZorvoEngine::Transform> found = GameGeneric::FindChildComponent<ZorvoEngine::Transform>(parent, name);
    field = IsDead(found.Get()) ? nullptr : found->get_gameObject();
}

// An object at the top of the scene by its name, unless the field is set.
template<class T>
void BindTop(System::Ref<T>& field, const std::string& name)
{
    if (IsDead(field.Get()))
        field = GameGeneric::FindComponent<T>(name);
}

// An item cell's parts below its root, by their fixed names: icon, quality frame, name and count.
template<class Cell>
void BindItemParts(Cell& cell)
{
    Bind(cell.icon, cell.root, "Icon");
    Bind(cell.qualityFrame, cell.root, "Frame");
    Bind(cell.nameText, cell.root, "Name");
    Bind(cell.countText, cell.root, "Count");
}

// A name of a pattern with a number: the prefix, the number padded with '0' to the digits, the
// suffix ("Slot", 3, 2 -> "Slot03").
inline std::string Numbered(const std::string& prefix, int32_t number, int32_t digits = 1, const std::string& suffix = {})
{
    std::string n = std::to_string(number);
    if (static_cast<int32_t>(n.size()) < digits)
        n.insert(0, static_cast<size_t>(digits - static_cast<int32_t>(n.size())), '0');
    return prefix + n + suffix;
}

inline System::Ref<System::String> NumberedText(const std::string& prefix, int32_t number, int32_t digits = 1,
                                                const std::string& suffix = {})
{
    return System::String::New(Numbered(prefix, number, digits, suffix));
}
} // namespace Game::Layout
