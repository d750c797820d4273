#include "Game/Network/Replies/ReplyUtil.h"

#include "Game/Log/GameLog.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win18View.h"
#include "Runtime/Utilities/Log.h"

namespace Game::Replies
{
void Logged(const char* pair, const char* what, int64_t value)
{
    GAME_LOG1(System::String::New(std::string("NetManager ") + pair + ": " + what + " {0}"), value);
}

void RefreshWin18Page()
{
    Required(Win18View::Find())->RefreshCurrentPage();
    Win18Ctrl::Instance()->PlayViewEffect();
}

void Refused(const char* pair, const std::string& what) { LogString(std::string("NetManager ") + pair + ": " + what); }
} // namespace Game::Replies
