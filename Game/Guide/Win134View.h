#pragma once
// Window 134 (the guide) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class GuideEntry;

class Win134View final : public Singleton<Win134View>
{
    ZORVO_CLASS(Win134View, Singleton<Win134View>)

    static Win134View* Find();
    void ShowSelection(int32_t typeIndex, GuideEntry* selected);
    void ShowDetail(GuideEntry* selected);
};
} // namespace Game
