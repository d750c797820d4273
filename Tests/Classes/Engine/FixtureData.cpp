#include "Tests/Classes/Engine/FixtureData.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
// A stored manager with no fields: every field takes its default when read.
struct StoredManager
{
    static const char* GetTypeString() { return "GlobalGameManager"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    template<class TF>
    void Transfer(TF&) {}
};
}

bool WriteFixtureDataFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    SerializedFileWriter writer(15, false);
    StoredManager manager;
    int64_t localID = 1;
    for (int classID : {ClassID_PlayerSettings, ClassID_InputManager, ClassID_BuildSettings, ClassID_GraphicsSettings,
                        ClassID_QualitySettings, ClassID_RuntimeInitializeOnLoadManager, ClassID_TimeManager})
        writer.AddObject(localID++, int16_t(classID), manager, classID);
    std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream out(std::filesystem::path(folder) / "mainData", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
