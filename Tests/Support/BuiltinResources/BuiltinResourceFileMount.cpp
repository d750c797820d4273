#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tests/Support/TestFolders.h"

bool BuiltinResourceFileMount::Mount(std::string* error)
{
    std::string patternText = TestFolderPattern("zorvo-builtin");
    char* pattern = patternText.data();
    if (mkdtemp(pattern) == nullptr)
    {
        if (error != nullptr)
            *error = std::string("cannot make a folder for the built-in resource file: ") + std::strerror(errno);
        return false;
    }
    m_Folder = pattern;
    const std::string file = m_Folder + "/" + kBuiltinResourcesFileName;
    if (!WriteBuiltinResourcesFile(file, error))
        return false;
    // Files are read through the engine's file system, as in the player.
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    m_OwnPersistentManager = GetPersistentManagerPtr() == nullptr;
    if (m_OwnPersistentManager)
        CreatePersistentManager();
    GetPersistentManager().SetPathRemap("library/zorvo default resources", file);
    return true;
}

void BuiltinResourceFileMount::Unmount()
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        persistent->SetPathRemap("library/zorvo default resources", "");
        if (m_OwnPersistentManager)
            DestroyPersistentManager();
    }
    m_OwnPersistentManager = false;
    if (!m_Folder.empty())
        std::filesystem::remove_all(m_Folder);
    m_Folder.clear();
}
