#pragma once
// The role detail of window 15: another role's detail beside the selected role's own.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class RoleDetailView final : public Singleton<RoleDetailView>
{
    ZORVO_CLASS(RoleDetailView, Singleton<RoleDetailView>)

    // The view while window 15 is loaded as it, else null.
    static RoleDetailView* Find();
    void ShowDetail(const RoleDetailRecord& detail);
};
} // namespace Game
