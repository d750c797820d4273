// What the chat, mail and friends controllers hold when a walk ends, and the main window's badges
// their badge controller set, as log lines for the sample's run check.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/MainBadge.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace GameWalk
{
namespace
{
std::string Utf8(const System::Ref<System::String>& s) { return s ? s->ToUtf8() : std::string(); }
} // namespace

void LogStoredSocialState()
{
    using namespace Game;
    if (ChatCtrl::HasInstance())
    {
        const ChatCtrl* chat = ChatCtrl::Instance();
        for (int32_t channel = 1; channel < ChatCtrl::kListCount; ++channel)
            for (int32_t i = chat->GetChannelCount(channel) - 1; i >= 0; --i)
            {
                const ChatMessage m = chat->GetChannelMessage(channel, i);
                const std::string from = m.Sender.PlayerId != 0 ? " from " + Utf8(m.Sender.Name) : std::string();
                LogString("Social: chat channel " + std::to_string(channel) + from + ": " + Utf8(m.Text));
            }
    }
    if (Win104Ctrl::HasInstance())
        for (const Win104Entry& e : Win104Ctrl::Instance()->MyMessages)
            LogString("Social: mail " + std::to_string(e.Value0) + ", title text " + std::to_string(e.Item.Ids.Value4) +
                      (e.Flag ? ", read" : ", unread"));
    if (Win105Ctrl::HasInstance())
        for (const ChatFlagEntry& r : Win105Ctrl::Instance()->Relations)
            LogString("Social: relation " + std::to_string(r.Value4) + " of kind " + std::to_string(r.Value0));
    std::string badges;
    if (const MainWindow* main = MainWindow::Find())
        for (int32_t b = 0; b <= static_cast<int32_t>(MainBadge::Notice); ++b)
            if (main->BadgeState(static_cast<MainBadge>(b)))
                badges += std::string(" ") + MainBadgeName(static_cast<MainBadge>(b));
    LogString("Social: main window badges:" + (badges.empty() ? std::string(" none") : badges));
}
} // namespace GameWalk
