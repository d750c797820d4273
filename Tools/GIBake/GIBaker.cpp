#include "Tools/GIBake/GIBaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Platform/Enlighten/EnlightenData.h"
#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Utilities/SpookyV2.h"

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kSurfaceOffset = 1e-3f;

// Bytes written to memory, then to a file.
class MemoryGeoStream : public Geo::IGeoStream
{
public:
    size_t Write(const void* source, size_t elementSize, size_t count) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        data.insert(data.end(), bytes, bytes + elementSize * count);
        return count;
    }
    size_t Read(void*, size_t, size_t) override { return 0; }
    uint64_t GetPosition() const override { return data.size(); }
    bool SetPosition(uint64_t) override { return false; }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return true; }
    std::vector<uint8_t> data;
};

template<class Fill>
bool WriteGIFile(const std::string& folder, const Hash128& hash, const char* extension, Fill fill, std::string& error)
{
    MemoryGeoStream stream;
    if (!fill(stream))
    {
        error = std::string("cannot encode the ") + extension + " file";
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / GIDataFileName(hash, extension);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data.data()), std::streamsize(stream.data.size()));
    if (!out)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

Hash128 HashOf(const void* bytes, size_t length, uint64_t seed, uint64_t tag)
{
    uint64_t h1 = seed, h2 = tag;
    SpookyHash::Hash128(bytes, length, &h1, &h2);
    Hash128 hash;
    std::memcpy(hash.bytes, &h1, 8);
    std::memcpy(hash.bytes + 8, &h2, 8);
    return hash;
}

float Length(const Vector3f& a)
{
    return std::sqrt(Dot(a, a));
}

// Whether the segment from a to b (parameters t0..t1 of a + t (b - a)) passes through the box.
bool SegmentHitsBox(const Vector3f& a, const Vector3f& b, const Vector3f& centre, const Vector3f& extent)
{
    float t0 = 0.0f, t1 = 1.0f;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float lo[3] = {centre.x - extent.x, centre.y - extent.y, centre.z - extent.z};
    const float hi[3] = {centre.x + extent.x, centre.y + extent.y, centre.z + extent.z};
    for (int i = 0; i < 3; ++i)
    {
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-12f)
        {
            if (from[i] < lo[i] || from[i] > hi[i])
                return false;
            continue;
        }
        float ta = (lo[i] - from[i]) / d, tb = (hi[i] - from[i]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

struct Element
{
    Vector3f position, normal;
    float area;
    int32_t renderer;
};

bool Blocked(const GIBakeScene& scene, const Vector3f& a, const Vector3f& b)
{
    for (const GIBakeRenderer& r : scene.renderers)
        if (r.occluder && SegmentHitsBox(a, b, r.boxCentre, r.boxExtent))
            return true;
    return false;
}
} // namespace

GIBakeRenderer MakeGIBakeQuad(const GIBakeQuad& quad)
{
    GIBakeRenderer renderer;
    renderer.quads.push_back(quad);
    return renderer;
}

GIBakeRenderer MakeGIBakeBox(const Vector3f& c, const Vector3f& e)
{
    GIBakeRenderer r;
    r.occluder = true;
    r.boxCentre = c;
    r.boxExtent = e;
    const Vector3f x(2 * e.x, 0, 0), y(0, 2 * e.y, 0), z(0, 0, 2 * e.z);
    const Vector3f lo = c - e;
    // Outward faces: -X, +X, -Y, +Y, -Z, +Z (u x v points out).
    r.quads.push_back({lo, z, y});
    r.quads.push_back({lo + x, y, z});
    r.quads.push_back({lo, x, z});
    r.quads.push_back({lo + y, z, x});
    r.quads.push_back({lo, y, x});
    r.quads.push_back({lo + z, x, y});
    return r;
}

bool BakeGIScene(const GIBakeScene& scene, const std::string& folder, GIBakeResult& result, std::string& error)
{
    result = GIBakeResult();
    const int n = std::clamp(scene.elementsPerSide, 1, 64);
    if (scene.renderers.empty())
    {
        error = "the scene has no renderers";
        return false;
    }
    // Charts: each renderer's quads side by side in one row of n x n element cells, 2 x 2 output texels
    // per element; renderers stacked in rows of the system's output.
    size_t widest = 0;
    for (const GIBakeRenderer& r : scene.renderers)
        widest = std::max(widest, r.quads.size());
    const int32_t width = int32_t(widest) * n * 2, height = int32_t(scene.renderers.size()) * n * 2;
    std::vector<int32_t> texelElement(size_t(width) * size_t(height), -1), charts(size_t(width) * size_t(height), -1);
    std::vector<uint32_t> normals(size_t(width) * size_t(height), 0);
    const int32_t albedoWidth = width / 2, albedoHeight = height / 2;
    std::vector<int32_t> albedoOwner(size_t(albedoWidth) * size_t(albedoHeight), -1);

    std::vector<Element> elements;
    for (size_t r = 0; r < scene.renderers.size(); ++r)
    {
        const GIBakeRenderer& renderer = scene.renderers[r];
        result.rendererST.push_back(Vector4f(float(renderer.quads.size() * size_t(n) * 2) / float(width), float(n * 2) / float(height), 0.0f,
                                             float(r * size_t(n) * 2) / float(height)));
        for (size_t q = 0; q < renderer.quads.size(); ++q)
        {
            const GIBakeQuad& quad = renderer.quads[q];
            Vector3f normal = Cross(quad.u, quad.v);
            const float area = Length(normal);
            if (area <= 0.0f)
            {
                error = "a quad of renderer " + std::to_string(r) + " has no area";
                return false;
            }
            normal = normal * (1.0f / area);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                {
                    const int32_t index = int32_t(elements.size());
                    const Vector3f at = quad.origin + quad.u * ((float(i) + 0.5f) / float(n)) + quad.v * ((float(j) + 0.5f) / float(n));
                    elements.push_back({at, normal, area / float(n * n), int32_t(r)});
                    const int ax = int(q) * n + i, ay = int(r) * n + j;
                    albedoOwner[size_t(ay) * size_t(albedoWidth) + size_t(ax)] = int32_t(r);
                    const uint32_t packed = uint32_t((normal.x * 0.5f + 0.5f) * 255.0f + 0.5f) | (uint32_t((normal.y * 0.5f + 0.5f) * 255.0f + 0.5f) << 8) |
                                            (uint32_t((normal.z * 0.5f + 0.5f) * 255.0f + 0.5f) << 16) | 0xFF000000u;
                    for (int t = 0; t < 4; ++t)
                    {
                        const size_t texel = size_t(ay * 2 + t / 2) * size_t(width) + size_t(ax * 2 + t % 2);
                        texelElement[texel] = index;
                        charts[texel] = int32_t(r * 64 + q);
                        normals[texel] = packed;
                    }
                }
        }
    }

    // Links: the form factor of each element seen from each other element, where nothing blocks it.
    std::vector<Enlighten::ElementLink> links;
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = 0; j < elements.size(); ++j)
        {
            if (i == j)
                continue;
            const Element& receiver = elements[i];
            const Element& source = elements[j];
            const Vector3f d = source.position - receiver.position;
            const float r2 = Dot(d, d);
            if (r2 <= 1e-8f)
                continue;
            const float r = std::sqrt(r2);
            const float cosReceiver = Dot(receiver.normal, d) / r, cosSource = -Dot(source.normal, d) / r;
            if (cosReceiver <= 0.0f || cosSource <= 0.0f)
                continue;
            // Near patches: the distance is kept at least the source's size, so the weight stays below 1.
            const float weight = std::min(source.area * cosReceiver * cosSource / (kPi * std::max(r2, source.area)), 1.0f);
            if (weight < 1e-5f)
                continue;
            if (Blocked(scene, receiver.position + receiver.normal * kSurfaceOffset, source.position + source.normal * kSurfaceOffset))
                continue;
            links.push_back({int32_t(j), int32_t(i), weight});
        }

    // Visibility: the directions in which a box blocks an element's view of the scene's surroundings.
    Vector3f lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const Element& e : elements)
    {
        lo = Vector3f(std::min(lo.x, e.position.x), std::min(lo.y, e.position.y), std::min(lo.z, e.position.z));
        hi = Vector3f(std::max(hi.x, e.position.x), std::max(hi.y, e.position.y), std::max(hi.z, e.position.z));
    }
    const float reach = Length(hi - lo) + 1.0f;
    std::vector<uint32_t> visibility = {Enlighten::kVisibilityMagic, uint32_t(elements.size())};
    for (const Element& e : elements)
    {
        uint32_t mask = 0;
        for (int index = 0; index < 27; ++index)
        {
            if (index == 13)
                continue;
            Vector3f d(float(index / 9 - 1), float(index / 3 % 3 - 1), float(index % 3 - 1));
            d = d * (1.0f / Length(d));
            if (Dot(d, e.normal) <= 0.0f)
                continue;
            const Vector3f from = e.position + e.normal * kSurfaceOffset;
            if (Blocked(scene, from, from + d * reach))
                mask |= 1u << (index < 13 ? index : index - 1);
        }
        visibility.push_back(mask);
    }

    std::vector<Enlighten::SystemElement> stored;
    for (const Element& e : elements)
        stored.push_back(Enlighten::SystemElement{{e.position.x, e.position.y, e.position.z}, {e.normal.x, e.normal.y, e.normal.z}, e.area, 0.0f});
    result.radiositySystemHash = HashOf(stored.data(), stored.size() * sizeof(stored[0]), scene.seed, 1);
    result.inputSystemHash = HashOf(stored.data(), stored.size() * sizeof(stored[0]), scene.seed, 2);
    result.atlasHash = HashOf(stored.data(), stored.size() * sizeof(stored[0]), scene.seed, 3);
    for (size_t r = 0; r < scene.renderers.size(); ++r)
    {
        const uint64_t index = r;
        result.instanceHashes.push_back(HashOf(&index, sizeof(index), scene.seed, 4));
    }

    Enlighten::InputWorkspace iws{};
    std::memcpy(iws.id, result.inputSystemHash.bytes, 16);
    iws.blocks[0].length = int32_t(stored.size() * sizeof(stored[0]));
    iws.blocks[0].data = stored.data();
    iws.blocks[3].length = int32_t(links.size() * sizeof(Enlighten::ElementLink));
    iws.blocks[3].data = links.empty() ? nullptr : links.data();
    Enlighten::RadSystemCore core{};
    std::memcpy(core.head, result.inputSystemHash.bytes, 16);
    std::memcpy(core.head + 16, &width, 4);
    std::memcpy(core.head + 20, &height, 4);
    core.blocks[0].length = int32_t(texelElement.size() * 4);
    core.blocks[0].data = texelElement.data();
    Enlighten::TextureAlbedoWorkspaceMaterialData taw{};
    std::memcpy(taw.id, result.inputSystemHash.bytes, 16);
    taw.blocks[0].length = int32_t(albedoOwner.size() * 4);
    taw.blocks[0].data = albedoOwner.data();
    taw.blocks[1].length = int32_t(result.instanceHashes.size() * 16);
    taw.blocks[1].data = result.instanceHashes.data();

    const Hash128& h = result.radiositySystemHash;
    const int32_t size[2] = {width, height};
    const bool written =
        WriteGIFile(folder, h, "iws", [&](Geo::IGeoStream& s) { return Enlighten::WriteInputWorkspace(s, iws); }, error) &&
        WriteGIFile(folder, h, "vis",
                    [&](Geo::IGeoStream& s) { return Enlighten::WritePrecomputedVisibility(s, visibility.data(), int32_t(visibility.size() * 4)); },
                    error) &&
        WriteGIFile(folder, h, "rsc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadSystemCore(s, core); }, error) &&
        WriteGIFile(folder, h, "rnt",
                    [&](Geo::IGeoStream& s) { return s.Write(size, 4, 2) == 2 && s.Write(normals.data(), 4, normals.size()) == normals.size(); },
                    error) &&
        WriteGIFile(folder, h, "ecm",
                    [&](Geo::IGeoStream& s) { return s.Write(size, 4, 2) == 2 && s.Write(charts.data(), 4, charts.size()) == charts.size(); }, error) &&
        WriteGIFile(folder, h, "taw", [&](Geo::IGeoStream& s) { return Enlighten::WriteTextureAlbedoWorkspace(s, taw); }, error);
    if (!written)
        return false;

    // The probe set: each probe linked to the elements it sees, weighted by their solid angle.
    if (!scene.probes.empty())
    {
        std::vector<float> positions;
        std::vector<Enlighten::ElementLink> probeLinks;
        constexpr float kY0 = 0.282095f;
        for (size_t p = 0; p < scene.probes.size(); ++p)
        {
            const Vector3f& at = scene.probes[p];
            positions.insert(positions.end(), {at.x, at.y, at.z, 0.0f});
            for (size_t e = 0; e < elements.size(); ++e)
            {
                const Vector3f d = at - elements[e].position;
                const float r2 = Dot(d, d);
                const float cosElement = r2 > 0.0f ? Dot(elements[e].normal, d) / std::sqrt(r2) : 0.0f;
                if (cosElement <= 0.0f || Blocked(scene, elements[e].position + elements[e].normal * kSurfaceOffset, at))
                    continue;
                // Radiance B / pi over the element's solid angle, projected on the constant band.
                const float weight = kY0 * elements[e].area * cosElement / (kPi * std::max(r2, elements[e].area));
                probeLinks.push_back({int32_t(p), int32_t(e), weight});
            }
        }
        result.probeSetHash = HashOf(positions.data(), positions.size() * 4, scene.seed, 5);
        Enlighten::RadProbeSetCore rpc{};
        std::memcpy(rpc.head, result.probeSetHash.bytes, 16);
        std::memcpy(rpc.head + 16, result.inputSystemHash.bytes, 16);
        rpc.blocks[0].length = int32_t(positions.size() * 4);
        rpc.blocks[0].data = positions.data();
        rpc.blocks[1].length = int32_t(probeLinks.size() * sizeof(Enlighten::ElementLink));
        rpc.blocks[1].data = probeLinks.empty() ? nullptr : probeLinks.data();
        if (!WriteGIFile(folder, result.probeSetHash, "rpc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadProbeSetCore(s, rpc); }, error))
            return false;
        result.probeLinkCount = int32_t(probeLinks.size());
    }
    result.outputWidth = width;
    result.outputHeight = height;
    result.elementCount = int32_t(elements.size());
    result.linkCount = int32_t(links.size());
    return true;
}

void FillGISceneMapping(const GIBakeResult& result, const std::vector<int32_t>& rendererInstanceIDs, EnlightenSceneMapping& mapping)
{
    mapping.Clear();
    for (size_t r = 0; r < rendererInstanceIDs.size(); ++r)
    {
        EnlightenRendererInformation info;
        info.renderer = PPtr<Object>(rendererInstanceIDs[r]);
        info.systemId = 0;
        if (r < result.rendererST.size())
            info.dynamicLightmapSTInSystem = result.rendererST[r];
        if (r < result.instanceHashes.size())
            info.instanceHash = result.instanceHashes[r];
        mapping.GetRenderers().push_back(info);
    }
    EnlightenSystemInformation system;
    system.rendererIndex = 0;
    system.rendererSize = uint32_t(rendererInstanceIDs.size());
    system.atlasIndex = 0;
    system.inputSystemHash = result.inputSystemHash;
    system.radiositySystemHash = result.radiositySystemHash;
    mapping.GetSystems().push_back(system);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = std::max(result.outputWidth, result.outputHeight);
    atlas.atlasHash = result.atlasHash;
    atlas.firstSystemId = 0;
    mapping.GetSystemAtlases().push_back(atlas);
    mapping.BuildRendererIndexMap();
}
