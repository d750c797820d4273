#pragma once
// Window 22, the growth window: the scene objects its list cells hand over.
// Declared for its callers until the window's view is built.

#include "Game/Foundation/Singleton.h"
#include "Game/Roles/RoleSlotObjects.h"

#include <cstdint>

namespace Game
{
class Win22View final : public Singleton<Win22View>
{
    ZORVO_CLASS(Win22View, Singleton<Win22View>)

    // The view while window 22 is loaded as it, else null.
    static Win22View* Find();
    // A list cell's object for the view's three slots.
    void RegisterSlotObject(int32_t position, const System::Ref<System::Object>& object) { slotObjects.Register(position, object); }
    RoleSlotObjects slotObjects;
};
} // namespace Game
