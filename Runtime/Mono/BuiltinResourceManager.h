#pragma once
// The engine's built-in assets (shaders, primitive meshes, the default font and GUI skin) by class
// ID and name, in the resource file "Library/zorvo default resources".

#include <cstdint>
#include <string>
#include <vector>

class Object;

class BuiltinResourceManager
{
public:
    struct BuiltinResource
    {
        const char* name;
        int classID;
        int64_t fileID;
        int instanceID;
        bool flag;
    };

    BuiltinResourceManager();

    // Registers the engine's table and sorts it (graphics initialisation).
    void InitializeResources();
    int RegisterResource(int64_t fileID, const char* name, int classID, bool flag);
    // 0 when no entry has exactly that name and class ID.
    int GetResourceInstanceID(int classID, const char* name) const;
    Object* GetResource(int classID, const char* name);
    // Deletes the loaded resource objects and forgets the table (engine clean-up).
    void UnloadAllResources();
    bool IsFullySetUp() const { return m_FullySetUp; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }

private:
    void LoadScriptAssets();
    std::vector<BuiltinResource> m_Resources;
    std::string m_ResourcePath;
    int m_RequiredVersion;
    bool m_FullySetUp;
};

BuiltinResourceManager& GetBuiltinResourceManager();
