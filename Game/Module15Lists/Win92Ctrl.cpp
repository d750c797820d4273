#include "Game/Module15Lists/Win92Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win92Ctrl)
{
}

namespace
{
[[maybe_unused]] const bool gWin92Reset = (ReplySink::AddSeamReset(&Win92Ctrl::Release), true);
[[maybe_unused]] const bool gWin92AccountReset = (AccountResets::Register("Win92Ctrl",
                                                                          [] {
                                                                              if (!Win92Ctrl::HasInstance())
                                                                                  return;
                                                                              Win92Ctrl* card = Win92Ctrl::Instance();
                                                                              card->ready = false;
                                                                              card->watchedValue = 0;
                                                                              card->pending = true;
                                                                          }),
                                                  true);
constexpr int32_t kValueText = 38224;
constexpr int32_t kMiddleValueText = 38223;
} // namespace

void Win92Ctrl::ShowForId(int32_t value)
{
    id = value;
    partMask = 0;
    if (value < 0 || value > 255)
        ThrowOverflowException("Value was either too large or too small for an unsigned byte.");
    ProductRow row{};
    if (!ConfigTables::TryGetByteKeyRow(value, row))
        ThrowKeyNotFoundException();
    const uint16_t p1 = row.value6, p2 = row.value7, p3 = row.value8;
    texts[0] = GameText::GetTextWith(kValueText, int32_t{p1});
    texts[1] = GameText::GetTextWith(kMiddleValueText, int32_t{p2});
    texts[2] = GameText::GetTextWith(kValueText, int32_t{p3});
    partMask = (p1 != 0 ? 1 : 0) | (p2 != 0 ? 2 : 0) | (p3 != 0 ? 4 : 0);
    ready = true;
    UIManager::Open(kWindow, {});
}

void Win92Ctrl::SetWatchedValue(int32_t kind, uint16_t value)
{
    watchedKind = kind;
    watchedValue = value;
    pending = false;
}

void Win92Ctrl::RunListCheck()
{
    if (listCheck)
        listCheck();
}
} // namespace Game
