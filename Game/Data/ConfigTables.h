#pragma once
// The store of the game's configuration data: the server clock and the text table.

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
// One game server of the login list: its id, its name and the host the client connects to.
struct LoginServer
{
    uint16_t id = 0;
    std::string name;
    std::string host;
};

class ConfigTables
{
public:
    using TextTable = System::Dictionary<int32_t, System::Ref<System::String>>;

    // The server clock. SetServerTime takes an OLE automation date and keeps its offset to the
    // device's local clock (ArgumentException outside the representable range, nothing changed);
    // RefreshServerTime (every frame) recomputes the server time from the device clock.
    static void SetServerTime(double serverTime);
    static void RefreshServerTime();
    static System::DateTime GetServerTime();
    static System::TimeSpan GetServerTimeOffset();

    // The text table (absent until the tables are loaded).
    static TextTable* GetTextTable();
    static void SetTextTable(const System::Ref<TextTable>& table);

    // The login server list, in list order.
    static const std::vector<LoginServer>& GetServerList();
    static void SetServerList(std::vector<LoginServer> servers);
    // The server of that id, null when none.
    static const LoginServer* FindServer(uint16_t id);

    // Tests: back to the state of a fresh run.
    static void ResetForTests();
};
} // namespace Game
