#include "Game/Bag/Win74View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 74 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win74ViewRecorder final : public Win74View
{
public:
    void RefreshPage() override { RecordCall("Win74View", "RefreshPage"); }
    void EnterPage() override { RecordCall("Win74View", "EnterPage"); }
    void HidePricePanel() override { RecordCall("Win74View", "HidePricePanel"); }
    bool IsTreeAnimating() override { return false; }
    void AnimateTreeInsert(const System::Ref<ZorvoEngine::GameObject>&, int32_t count) override
    {
        RecordCall("Win74View", "AnimateTreeInsert", count);
    }
    void AnimateTreeRemove(const System::Ref<ZorvoEngine::GameObject>&, int32_t count) override
    {
        RecordCall("Win74View", "AnimateTreeRemove", count);
    }
    void RefreshTree() override { RecordCall("Win74View", "RefreshTree"); }
    std::vector<std::pair<int32_t, System::Ref<ZorvoEngine::GameObject>>> TreeCells() override { return {}; }
};
Win74ViewRecorder gWin74ViewRecorder;
} // namespace

Win74View* Win74View::Find() { return FindInstalled(74, gWin74ViewRecorder); }
} // namespace Game
