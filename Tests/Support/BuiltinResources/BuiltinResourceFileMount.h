#pragma once
// The built-in resource file, written by the sample-data tool into a fresh folder and made the file the
// persistent manager reads built-in resources from (as the player does). Unmount undoes both.

#include <string>

class BuiltinResourceFileMount
{
public:
    // False, with the reason, when the file cannot be written.
    bool Mount(std::string* error);
    void Unmount();

private:
    std::string m_Folder;
    bool m_OwnPersistentManager = false;
};
