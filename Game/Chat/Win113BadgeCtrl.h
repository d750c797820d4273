#pragma once
// Window 113's badge: clearing it also hides the main window's friend badge object.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Win113BadgeCtrl final : public Singleton<Win113BadgeCtrl>
{
    ZORVO_CLASS(Win113BadgeCtrl, Singleton<Win113BadgeCtrl>)

public:
    void ClearBadge();
};
} // namespace Game
