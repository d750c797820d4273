#include "Game/Chat/Win104View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win104View)

Win104View* Win104View::Find() { return SeamWindowLoaded(104) ? Instance() : nullptr; }
void Win104View::RefreshTab() { RecordCall("Win104View", "RefreshTab"); }
void Win104View::RefreshAll() { RecordCall("Win104View", "RefreshAll"); }
void Win104View::SetMessageCount(int32_t count) { RecordCall("Win104View", "SetMessageCount", count); }
void Win104View::CloseCompose(int32_t mode) { RecordCall("Win104View", "CloseCompose", mode); }
void Win104View::RefreshFriendList() { RecordCall("Win104View", "RefreshFriendList"); }
void Win104View::SetBodyText(const System::Ref<System::String>& text)
{
    BodyText = text;
    RecordCall("Win104View", "SetBodyText", text);
}
} // namespace Game
