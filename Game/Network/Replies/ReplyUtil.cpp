#include "Game/Network/Replies/ReplyUtil.h"

#include "Game/Log/GameLog.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Runtime/Utilities/Log.h"

namespace Game::Replies
{
void Logged(const char* pair, const char* what, int64_t value)
{
    GAME_LOG1(System::String::New(std::string("NetManager ") + pair + ": " + what + " {0}"), value);
}

void RefreshWin18Page() { Win18Ctrl::Instance()->OnGiveUpDone(); }

void Refused(const char* pair, const std::string& what) { LogString(std::string("NetManager ") + pair + ": " + what); }
} // namespace Game::Replies
