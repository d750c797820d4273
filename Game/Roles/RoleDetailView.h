#pragma once
// The role detail of window 15: another role's detail beside the selected role's own.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Roles/RoleSlotObjects.h"

#include <cstdint>

namespace Game
{
class RoleDetailView final : public Singleton<RoleDetailView>
{
    ZORVO_CLASS(RoleDetailView, Singleton<RoleDetailView>)

    // The view while window 15 is loaded as it, else null.
    static RoleDetailView* Find();
    void ShowDetail(const RoleDetailRecord& detail);
    // A list cell's object for the view's three slots.
    void RegisterSlotObject(int32_t position, const System::Ref<System::Object>& object) { slotObjects.Register(position, object); }
    RoleSlotObjects slotObjects;
};
} // namespace Game
