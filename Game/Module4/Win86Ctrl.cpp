#include "Game/Module4/Win86Ctrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_CLASS(Win86Ctrl)
{
}

namespace
{
[[maybe_unused]] const bool gWin86Reset = (ReplySink::AddSeamReset(&Win86Ctrl::Release), true);
} // namespace

void Win86Ctrl::Add(uint16_t id, int32_t value) { queue.push_back(Win86Entry{id, value}); }

int32_t Win86Ctrl::IndexOf(uint16_t id) const
{
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i].id == id)
            return static_cast<int32_t>(i);
    return -1;
}

void Win86Ctrl::Clear()
{
    queueRunning = false;
    current.reset();
    completion = nullptr;
    queue.clear();
}

void Win86Ctrl::ShowNext()
{
    if (queue.empty())
    {
        Clear();
        UIManager::Close(kWindow);
        return;
    }
    queueRunning = true;
    Show(queue.front().id, [this] { ShowNext(); });
}

void Win86Ctrl::Show(uint16_t id, std::function<void()> callback)
{
    completion = std::move(callback);
    const int32_t index = IndexOf(id);
    if (index < 0)
    {
        UIManager::Open(kWindow, {id, kPlain});
        return;
    }
    current = queue[static_cast<size_t>(index)];
    queue.erase(queue.begin() + index);
    UIManager::Open(kWindow, {current->id, current->value});
}

void Win86Ctrl::OnShowDone()
{
    if (!queueRunning)
        UIManager::Close(kWindow);
    // The callback may start the next showing, which stores its own callback.
    const std::function<void()> callback = completion;
    if (callback)
        callback();
    if (!queueRunning)
        completion = nullptr;
}
} // namespace Game
