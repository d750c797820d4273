// The option controller's replies (4,23), (4,24) and (4,25) over arbitrary payloads: the first byte
// picks the reply. Nothing may read past the payload or write outside the 26 counters.

#include "Game/Network/PacketIO.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Platform/Managed/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    System::Ref<Game::Mod4Sub23Ctrl> ctrl = System::New<Game::Mod4Sub23Ctrl>();
    ctrl->Reset();
    Game::PacketBuffer b;
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(size - 1));
    for (size_t i = 1; i < size; ++i)
        b.Data->Data()[i - 1] = data[i];
    b.Pos = 0;
    b.Length = static_cast<int32_t>(size - 1);
    try
    {
        switch (data[0] % 3)
        {
        case 0: ctrl->OnCountersReply(b); break;
        case 1: ctrl->OnUpgradeReply(b); break;
        default: ctrl->OnReplaceReply(b); break;
        }
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
