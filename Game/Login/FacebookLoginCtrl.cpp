#include "Game/Login/FacebookLoginCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(FacebookLoginCtrl)

void FacebookLoginCtrl::LoginFromWindow() { RecordCall("FacebookLoginCtrl", "LoginFromWindow"); }
void FacebookLoginCtrl::SocialLogOut() { RecordCall("FacebookLoginCtrl", "SocialLogOut"); }
void FacebookLoginCtrl::Tick() {}
void FacebookLoginCtrl::InitClient() { RecordCall("FacebookLoginCtrl", "InitClient"); }
} // namespace Game
