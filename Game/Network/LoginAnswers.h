#pragma once
// The three answers to the login-time question of reply (1, 72): request (1, 78) carrying 2, 1
// or 0 as one signed byte, with the wait indicator.

namespace Game::GameUtil
{
void SendLoginAnswer2();
void SendLoginAnswer1();
void SendLoginAnswer0();
} // namespace Game::GameUtil
