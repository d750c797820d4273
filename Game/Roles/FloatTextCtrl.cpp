#include "Game/Roles/FloatTextCtrl.h"

#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(FloatTextItem)
{
    ZORVO_FIELDS(GAME_FLOAT_TEXT_ITEM_FIELDS)
}

GAME_DEFINE_CLASS(FloatTextCtrl) {}

// Tests forget the controller with the other single-instance controllers.
[[maybe_unused]] static const bool gFloatTextCtrlReset = (ReplySink::AddSeamReset(&FloatTextCtrl::Release), true);

namespace
{

// Ended items kept for new ones: as many as a long burst queues at once (a thousand texts queued
// together need a thousand items), a few dozen kilobytes at the most.
constexpr size_t kMaxFreeItems = 1024;
} // namespace

FloatTextItemRef FloatTextCtrl::MakeItem(uint32_t oldValue, uint32_t newValue, const Ref<String>& text,
                                         Vector3 position, float duration, Color colour)
{
    FloatTextItemRef item;
    if (m_FreeItems.empty())
        item = System::New<FloatTextItem>();
    else
    {
        item = std::move(m_FreeItems.back());
        m_FreeItems.pop_back();
    }
    item->oldValue = oldValue;
    item->newValue = newValue;
    item->text = text ? text : String::Empty();
    item->position = position;
    item->duration = duration;
    item->colour = colour;
    return item;
}

void FloatTextCtrl::Recycle(FloatTextItemRef&& item)
{
    // Only an item nothing else can reach is made again: no old holder sees the new pop-up.
    if (item.Get() && item->GetRefCount() == 1 && item->m_Weak.load(std::memory_order_relaxed) == nullptr &&
        m_FreeItems.size() < kMaxFreeItems)
    {
        item->text = nullptr;
        m_FreeItems.push_back(std::move(item));
    }
}

void FloatTextQueue::push_front(const FloatTextItemRef& item)
{
    if (m_Head > 0)
        m_Items[--m_Head] = item;
    else
        m_Items.insert(m_Items.begin(), item);
}

void FloatTextQueue::pop_back()
{
    if (empty())
        return;
    m_Items.pop_back();
    if (empty())
        clear();
}

FloatTextItemRef FloatTextQueue::pop_front()
{
    if (empty())
        return nullptr;
    FloatTextItemRef item = std::move(m_Items[m_Head++]);
    if (empty() || (m_Head >= 64 && m_Head * 2 >= m_Items.size())) [[unlikely]]
        Reclaim();
    return item;
}

void FloatTextQueue::Reclaim()
{
    if (empty())
        clear(); // keeps the capacity
    else
    {
        m_Items.erase(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head));
        m_Head = 0;
    }
}

Color FloatTextCtrl::IncreaseColour() { return ColourFromBytes(146, 231, 63, 255); }
Color FloatTextCtrl::DecreaseColour() { return ColourFromBytes(255, 89, 67, 255); }

void FloatTextCtrl::Enqueue(const Ref<String>& text, Color colour, Vector3 position)
{
    EnqueueTimed(text, colour, position, 1.5f);
}

void FloatTextCtrl::EnqueueTimed(const Ref<String>& text, Color colour, Vector3 position, float duration)
{
    m_PendingTexts.push_back(MakeItem(0, 0, text, position, duration, colour));
}

void FloatTextCtrl::ShowValueChange(uint32_t oldValue, uint32_t newValue)
{
    if (oldValue == newValue)
        return;
    const Color colour = newValue > oldValue ? IncreaseColour() : DecreaseColour();
    EnqueueValueChange(oldValue, newValue, colour, Vector3{0, -170, 0}, 1.5f);
}

void FloatTextCtrl::EnqueueValueChange(uint32_t oldValue, uint32_t newValue, Color colour, Vector3 position,
                                       float duration)
{
    if (!m_PendingChanges.empty())
        m_PendingChanges.pop_back();
    m_PendingChanges.push_back(MakeItem(oldValue, newValue, String::Empty(), position, duration, colour));
}

void FloatTextCtrl::OpenWindow() { UIManager::Open(kWindowId, {}); }

[[gnu::always_inline]] inline FloatTextItemRef FloatTextCtrl::Take(FloatTextQueue& from,
                                                                   std::vector<FloatTextItemRef>& showing)
{
    FloatTextItemRef item = from.pop_front();
    if (item.Get())
        showing.push_back(item);
    return item;
}

FloatTextItemRef FloatTextCtrl::TakeNextText() { return Take(m_PendingTexts, m_Showing); }
FloatTextItemRef FloatTextCtrl::TakeNextChange() { return Take(m_PendingChanges, m_Showing); }

void FloatTextCtrl::ReturnText(const FloatTextItemRef& item)
{
    RemoveShowing(item);
    m_PendingTexts.push_front(item);
}

void FloatTextCtrl::ReturnChange(const FloatTextItemRef& item)
{
    RemoveShowing(item);
    // A newer change queued meanwhile wins, as it would have replaced this one while waiting.
    if (m_PendingChanges.empty())
        m_PendingChanges.push_back(item);
}

void FloatTextCtrl::RemoveShowing(const FloatTextItemRef& item)
{
    // The oldest shown ends first: the item is nearly always at the front.
    for (auto it = m_Showing.begin(); it != m_Showing.end(); ++it)
        if (it->Get() == item.Get())
        {
            m_Showing.erase(it);
            return;
        }
}

// One call for the window's end of a pop-up: the three steps inlined here.
[[gnu::flatten]] void FloatTextCtrl::EndShowing(FloatTextItemRef&& item)
{
    RemoveShowing(item);
    Recycle(std::move(item));
    CloseIfIdle();
}

void FloatTextCtrl::CloseIfIdle()
{
    if (m_PendingTexts.empty() && m_PendingChanges.empty() && m_Showing.empty())
        UIManager::Close(kWindowId);
}

void FloatTextCtrl::ResetWindowSlots(bool texts)
{
    if (!s_SlotReset)
        return;
    if (Ref<System::Object> window = UIManager::GetWindow(kWindowId); window.Get())
        s_SlotReset(window, texts);
}

void FloatTextCtrl::ClearTexts()
{
    m_PendingTexts.clear();
    ResetWindowSlots(true);
    CloseIfIdle();
}

void FloatTextCtrl::ClearChanges()
{
    m_PendingChanges.clear();
    ResetWindowSlots(false);
    CloseIfIdle();
}
} // namespace Game
