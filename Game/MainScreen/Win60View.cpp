#include "Game/MainScreen/Win60View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
class Win60ViewRecorder final : public Win60View
{
public:
    void Refresh() override { RecordCall("Win60View", "Refresh"); }
    void Refresh(int32_t value) override { RecordCall("Win60View", "Refresh", value); }
    bool IsActive() const override { return SeamWindowShown(60); }
};
Win60ViewRecorder gWin60ViewRecorder;
} // namespace

Win60View* Win60View::Find() { return FindInstalled(60, gWin60ViewRecorder); }
} // namespace Game
