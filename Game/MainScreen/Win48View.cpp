#include "Game/MainScreen/Win48View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
class Win48ViewRecorder final : public Win48View
{
public:
    void Refresh() override { RecordCall("Win48View", "Refresh"); }
    bool IsActive() const override { return SeamWindowShown(48); }
};
Win48ViewRecorder gWin48ViewRecorder;
} // namespace

Win48View* Win48View::Find() { return FindInstalled(48, gWin48ViewRecorder); }
} // namespace Game
