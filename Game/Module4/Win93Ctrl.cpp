#include "Game/Module4/Win93Ctrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win93Ctrl)
{
}

namespace
{
[[maybe_unused]] const bool gWin93Reset = (ReplySink::AddSeamReset(&Win93Ctrl::Release), true);
} // namespace

void Win93Ctrl::Open(int32_t kind) { UIManager::Open(kWindow, {kind}); }

bool Win93Ctrl::BothEmpty() const { return String::IsNullOrEmpty(text1) && String::IsNullOrEmpty(text2); }

void Win93Ctrl::SendTexts(int32_t kind)
{
    if (BothEmpty())
    {
        GameUtil::ShowMessage(GameText::GetText(kEmptyText), kMessageNotice);
        return;
    }
    PacketIO::WriteUInt16(static_cast<uint16_t>(kind));
    PacketIO::WriteString(text1 ? text1 : String::Empty());
    PacketIO::WriteString(text2 ? text2 : String::Empty());
    NetManager::SendRequest(1, 100, true);
}

void Win93Ctrl::SendSingle()
{
    if (String::IsNullOrEmpty(text1))
    {
        GameUtil::ShowMessage(GameText::GetText(kEmptyText), kMessageNotice);
        return;
    }
    PacketIO::WriteString(text1);
    NetManager::SendRequest(4, 167, true);
}
} // namespace Game
