// Writes seed inputs for the file harnesses with the project's own writers: a preferences file,
// procedural output files and cache information files, and bundle catalogues.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/Foundation/BundleCatalog.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Tests/Fuzz/SeedFiles.h"

namespace
{
std::vector<uint8_t> Read(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s PREFERENCES_DIR CACHE_DIR CATALOGUE_DIR\n", argv[0]);
        return 1;
    }
    const std::string prefs = argv[1], cache = argv[2], catalogueDir = argv[3];
    {
        ios::UserDefaults store(prefs + "/prefs");
        store.SetInteger("ZorvoGraphicsQuality", 3);
        store.SetInteger("small", 7, 'i');
        store.SetFloat("volume", 0.75f);
        store.SetDouble("lastPlayed", 46000.5);
        store.SetString("account", "alice\nline two");
        store.Synchronize();
    }
    CreateFileSystem();
    ProceduralCacheEntry entry;
    entry.width = 4;
    entry.height = 2;
    entry.pixelFormat = 4;
    entry.mipCount = 1;
    entry.pixels.assign(32, 0x5A);
    std::vector<uint8_t> procedural = EncodeProceduralCacheFile(entry);
    procedural.insert(procedural.begin(), 1);
    SeedFiles::Write(cache, "procedural", procedural);
    const std::string folder = cache + "/entry";
    std::filesystem::create_directories(folder);
    WriteEntryInfo(folder, {"data", "CAB-0123456789abcdef"});
    std::vector<uint8_t> info = Read(folder + "/__info");
    info.insert(info.begin(), 0);
    SeedFiles::Write(cache, "info", info);
    std::filesystem::remove_all(folder);

    Game::BundleCatalog catalogue;
    catalogue.version = "1.2.3";
    catalogue.Add("ui/main", Game::BundleCatalogEntry("Main window", "Assets/UI/Main.prefab", "ui.bundle", 12, 4096));
    catalogue.Add("hero/zhao", Game::BundleCatalogEntry("Zhao", "Assets/Heroes/Zhao.prefab", "heroes.bundle", 3, 1 << 20));
    const std::string text = Game::BundleCatalog::ToText(catalogue);
    SeedFiles::Write(catalogueDir, "catalogue.json", std::vector<uint8_t>(text.begin(), text.end()));
    std::printf("seeds written\n");
    return 0;
}
