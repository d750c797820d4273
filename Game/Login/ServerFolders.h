#pragma once
// The server's folder list: which folder of the resource server serves which edition. Start-up
// reads it once and selects this edition's folder; the login steps read it again to make sure the
// server has not moved the edition since.

#include "Game/Records/Record.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <functional>

namespace Game
{
// One element of the folder list: {"key": edition key, "folder": folder name}.
#define GAME_SERVER_FOLDER_ENTRY_FIELDS(F)                                                       \
    F(System::Ref<System::String>, key, Public)                                                  \
    F(System::Ref<System::String>, folder, Public)
struct ServerFolderEntry
{
    GAME_RECORD(ServerFolderEntry, GAME_SERVER_FOLDER_ENTRY_FIELDS)
};

class ServerFolders
{
public:
    // Clears the failure value, reads the list and selects the folder of GameSettings::editionKey
    // (the first entry of a key wins). A list without the key shows the folder-missing dialog, an
    // unreadable list the folder-list error dialog; malformed JSON raises inside the routine.
    static System::Ref<System::IEnumerator> CreateFolderListRoutine();
    // Reads the list again; continues when an entry of the edition key names the selected folder.
    // A list that names another folder clears the login session and shows the version-changed
    // dialog; a list that cannot be downloaded or read closes the connection with the
    // connection-error notice (text 28068).
    static System::Ref<System::IEnumerator> CreateFolderRecheckRoutine(std::function<void()> continuation);
};
} // namespace Game
