#include "Game/Module3/Win12Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win12Ctrl)

void Win12Ctrl::RequestSlots(std::function<void()> callback)
{
    RecordCall("Win12Ctrl", "RequestSlots");
    pendingCallback = std::move(callback);
}
std::function<void()> Win12Ctrl::RefreshCallback()
{
    return [] { RecordCall("Win12Ctrl", "Refresh"); };
}
void Win12Ctrl::RunPendingCallback()
{
    RecordCall("Win12Ctrl", "RunPendingCallback");
    std::function<void()> callback = std::move(pendingCallback);
    pendingCallback = nullptr;
    if (callback)
        callback();
}
void Win12Ctrl::RefreshWindow() { RecordCall("Win12Ctrl", "RefreshWindow"); }
void Win12Ctrl::SetNoticeFlag(uint8_t flag)
{
    noticeFlag = flag;
    RecordCall("Win12Ctrl", "SetNoticeFlag", flag);
}
void Win12Ctrl::ShowRewards(const std::vector<RewardEntry>& entries)
{
    RecordCall("Win12Ctrl", "ShowRewards", entries);
}
void Win12Ctrl::ConfirmThen(std::function<void()> followUp)
{
    RecordCall("Win12Ctrl", "ConfirmThen");
    if (followUp)
        followUp();
}
} // namespace Game
