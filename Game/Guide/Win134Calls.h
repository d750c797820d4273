#pragma once
// Window 134 (the guide) as its controller reaches it: the window (Game/PlayerGroup/Views)
// registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"

#include <cstdint>

namespace Game
{
class GuideEntry;

class Win134Calls : public WindowFace<Win134Calls>
{
public:
    // The tab's highlight, the entry list scrolled to the selection and its detail.
    virtual void ShowSelection(int32_t typeIndex, GuideEntry* selected) = 0;
    virtual void ShowDetail(GuideEntry* selected) = 0;
};
} // namespace Game
