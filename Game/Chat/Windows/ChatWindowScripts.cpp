#include "Game/Chat/Windows/ChatWindowScripts.h"

#include "Game/Chat/Windows/ChatWindow.h"
#include "Game/Chat/Windows/ChildTogglePanelView.h"
#include "Game/Chat/Windows/Win104View.h"
#include "Game/Chat/Windows/Win105View.h"
#include "Game/Chat/Windows/Win108View.h"
#include "Game/Chat/Windows/Win10View.h"
#include "Game/Chat/Windows/Win35View.h"

namespace Game
{
void RegisterChatWindowScripts()
{
    ChatWindow::StaticClass();
    ChatMessageCell::StaticClass();
    ChatLinkCardCell::StaticClass();
    ChatEmoticonCell::StaticClass();
    ChatBlockedCell::StaticClass();
    ChatConversationCell::StaticClass();
    SystemLineCell::StaticClass();
    Win104View::StaticClass();
    Win104Cell::StaticClass();
    Win105View::StaticClass();
    FriendCell::StaticClass();
    Win108View::StaticClass();
    Win10View::StaticClass();
    ChildTogglePanelView::StaticClass();
    Win113EntryCell::StaticClass();
    Win35View::StaticClass();
    PartyMemberCell::StaticClass();
    PartyCandidateCell::StaticClass();
}
} // namespace Game
