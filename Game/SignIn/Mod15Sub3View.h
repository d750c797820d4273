#pragma once
// Window 87 (the sign-in calendar) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Mod15Sub3View final : public Singleton<Mod15Sub3View>
{
    ZORVO_CLASS(Mod15Sub3View, Singleton<Mod15Sub3View>)

    static Mod15Sub3View* Find();
    void Refresh();
};
} // namespace Game
