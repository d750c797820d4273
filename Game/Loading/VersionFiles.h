#pragma once
// The version lists' fixed texts and the download kinds, shared with the tools that write the
// server's lists and packs.

#include <cstdint>

namespace Game
{
// What a download is for: a file of the full pass or of the patch pass (both LZ4 packs that are
// extracted into the persistent data folder), or a bundle of the bundle pass.
enum class DownloadKind : int32_t
{
    Full = 0,
    Patch = 1,
    Bundle = 2,
};

// Fixed texts of the version lists. The patch list lies in the server's patch folder, the full
// version list in its full-package folder; the local version file has the full list's name (its
// base name plus PathUtil's text extension). The lists are plain JSON of a BundleCatalog: per key
// the file that carries it (bundleName), its checksum (bundleVersion) and its size.
struct VersionFiles
{
    static constexpr const char* kPatchList = "patchlist.txt";
    static constexpr const char* kVersionList = "versions.txt";
    static constexpr const char* kVersionListBase = "versions";
    // The files of both passes are LZ4 packs with this extension on the server.
    static constexpr const char* kPackExtension = ".lz4";
    // Their contents land in this folder of the persistent data folder.
    static constexpr const char* kExtractFolder = "Data";
};
} // namespace Game
