// terrain-tool: writes and lists terrain assets.
//   terrain-tool write <out> [--seed N] [--levels L] [--size S] [--height H]
//   terrain-tool info <file>
// Written files hold one TerrainData (heightmap from seeded noise, three splat layers with their
// control map, a grass detail layer, mesh trees), its textures, a tree wind asset and the trees' prefab
// with its mesh, material and shaders, with type trees.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tools/CommandLine/ToolCommands.h"
#include "Tools/SerializedFile/LoadDamage.h"
#include "Tools/TerrainData/TerrainAssetBuilder.h"

namespace
{
std::vector<std::string> gLog;
void CollectLog(const std::string& message, const std::string&, LogType type)
{
    // The tool runs without the engine's built-in resources: the tree prototypes' material copies ask
    // for the error shader once and cannot find it, which says nothing about the file.
    if (message == "Internal-ErrorShader.shader not found")
        return;
    gLog.push_back(std::string(type == kLogTypeError ? "error: " : type == kLogTypeWarning ? "warning: " : "") + message);
}

void StartToolEngine()
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTexture2DClass, &RegisterTerrainDataClass,
                               &RegisterSpeedTreeWindAssetClass, &RegisterMeshClass, &RegisterShaderClasses,
                               &RegisterRendererClasses};
    StartEngine(startup);
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    CreatePersistentManager();
    SetLogCallback(&CollectLog, false);
}

void FlushLog()
{
    for (const std::string& line : gLog)
        std::printf("%s\n", line.c_str());
    gLog.clear();
}

bool ParseInt(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == 0;
}

bool ParseFloat(const char* text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text && *end == 0;
}

int Write(int argc, char** argv)
{
    TerrainAssetOptions options;
    // Options come in pairs: the name, then its value.
    for (int i = 3; i < argc; i += 2)
    {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        long n = 0;
        float f = 0;
        if (arg == "--seed" && ParseInt(value, n) && n >= 0)
            options.seed = uint32_t(n);
        else if (arg == "--levels" && ParseInt(value, n) && n >= 0 && n <= 7)
            options.levels = int(n);
        else if (arg == "--size" && ParseFloat(value, f) && f > 0 && f < 1e6f)
            options.size = f;
        else if (arg == "--height" && ParseFloat(value, f) && f > 0 && f < 1e6f)
            options.height = f;
        else
            return 2;
    }
    const std::vector<uint8_t> bytes = BuildTerrainAssetFile(options);
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("wrote %s (%zu bytes)\n", argv[2], bytes.size());
    return 0;
}

int Info(const std::string& path)
{
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(path, true);
    pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    const std::string damage = FoundLoadDamage(gLog);
    FlushLog();
    // A damaged file reads as zeros past the damage: nothing of it is worth reporting.
    if (!damage.empty())
    {
        std::printf("error: %s is damaged: %s; nothing is taken from it\n", path.c_str(), damage.c_str());
        return 1;
    }
    TerrainData* data = nullptr;
    int textures = 0, winds = 0;
    for (int id : ids)
    {
        Object* object = DerefInstanceID(id);
        if (TerrainData* found = dynamic_object_cast<TerrainData>(object))
            data = found;
        textures += dynamic_object_cast<Texture2D>(object) != nullptr;
        winds += dynamic_object_cast<SpeedTreeWindAsset>(object) != nullptr;
    }
    if (data == nullptr)
    {
        std::printf("error: %s holds no terrain data\n", path.c_str());
        return 1;
    }
    const Heightmap& h = data->GetHeightmap();
    const Vector3f size = h.GetSize();
    std::printf("terrain data \"%s\"\n", data->GetName());
    std::printf("heightmap %d x %d, %d levels, %d patches, size %g x %g x %g\n", h.GetWidth(), h.GetHeight(), h.GetLevels(),
                h.GetPatchCount(), size.x, size.y, size.z);
    float lo = 1, hi = 0, worst = 0;
    for (int16_t s : h.GetRawHeights())
    {
        lo = std::min(lo, float(s) / 32766.0f);
        hi = std::max(hi, float(s) / 32766.0f);
    }
    for (float e : h.GetPrecomputedErrors())
        worst = std::max(worst, e);
    std::printf("heights %.4f..%.4f, largest patch error %.4f\n", lo, hi, worst);
    SplatDatabase& splat = data->GetSplatDatabase();
    std::printf("splat layers %zu, control maps %zu, alphamap %d, base map %d\n", splat.m_Splats.size(), splat.m_AlphaTextures.size(),
                splat.m_AlphamapResolution, splat.m_BaseMapResolution);
    DetailDatabase& details = data->GetDetailDatabase();
    int filled = 0, objects = 0;
    for (const DetailPatch& patch : details.m_Patches)
    {
        filled += !patch.numberOfObjects.empty();
        for (uint8_t c : patch.numberOfObjects)
            objects += c;
    }
    std::printf("detail layers %zu, patches %d x %d of %d samples, %d filled, %d objects\n", details.m_DetailPrototypes.size(),
                details.m_PatchCount, details.m_PatchCount, details.m_PatchSamples, filled, objects);
    TreeDatabase& trees = data->GetTreeDatabase();
    std::printf("trees %zu of %zu prototypes\n", trees.GetInstances().size(), trees.GetTreePrototypes().size());
    const std::vector<TreeDatabase::Prototype>& built = trees.GetPrototypes();
    for (size_t i = 0; i < trees.GetTreePrototypes().size(); ++i)
    {
        Zorvo::GameObject* prefab = trees.GetTreePrototypes()[i].prefab;
        // How the terrain draws it: a mesh tree, or a level-of-detail group (with or without a billboard).
        const char* kind = "unusable";
        if (i < built.size() && built[i].kind == kTreePrototypeMesh)
            kind = "mesh";
        else if (i < built.size() && built[i].kind == kTreePrototypeLOD)
            kind = built[i].billboardRenderer != 0 ? "level of detail with a billboard" : "level of detail";
        std::printf("tree prefab \"%s\" (%s)\n", prefab != nullptr ? prefab->GetName() : "(missing)", kind);
    }
    std::printf("textures %d, wind assets %d\n", textures, winds);
    FlushLog();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write", 3, 0,
         [](int argc, char** argv)
         {
             StartToolEngine();
             const int result = Write(argc, argv);
             FlushLog();
             return result;
         },
         "<out> [--seed N] [--levels L] [--size S] [--height H]"},
        {"info", 3, 3, [](int, char** argv) { StartToolEngine(); return Info(argv[2]); }, "<file>"},
    };
    return ToolCommands::Run("terrain-tool", argc, argv, kCommands);
}
