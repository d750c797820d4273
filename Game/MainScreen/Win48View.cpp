#include "Game/MainScreen/Win48View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win48View* gWin48View = nullptr;

class Win48ViewRecorder final : public Win48View
{
public:
    void Refresh() override { RecordCall("Win48View", "Refresh"); }
    bool IsActive() const override { return SeamWindowShown(48); }
};
Win48ViewRecorder gWin48ViewRecorder;
} // namespace

Win48View* Win48View::Find()
{
    if (gWin48View)
        return gWin48View;
    return SeamWindowLoaded(48) ? &gWin48ViewRecorder : nullptr;
}

void Win48View::Install(Win48View* view) { gWin48View = view; }
} // namespace Game
