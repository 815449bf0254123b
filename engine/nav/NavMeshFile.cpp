// NavMesh::Save and NavMesh::Load: a baked mesh as a file of Detour tiles.
//
// Layout (native byte order, as Detour's tile data is):
//   header  "KVNM", format version, the input's fingerprint, the settings,
//           Detour's mesh parameters, the area flags, the tile count
//   tiles   per tile its byte count, then Detour's tile data as built
// Detour reads tile data without checking it, so the header carries a
// fingerprint of the tiles and a damaged file is refused before Detour sees it.
#include "engine/nav/NavMeshImpl.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

namespace korveld {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'N', 'M'};
// Goes into the header and also into NavBakeKey, so raising it puts existing files out of date.
// Raise it when FileHeader or a struct inside it changes layout.
constexpr uint32_t kFormat = 2;

// Written and read as raw memory, padding included. A field added to NavMeshBuildSettings
// therefore moves everything after it in the file.
struct FileHeader {
    char magic[4];
    uint32_t format;
    uint64_t sourceKey;
    NavMeshBuildSettings settings;
    dtNavMeshParams params;
    uint16_t areaFlags[kNavMaxArea + 1];
    int32_t tileCount;
    int32_t polygons;
    uint64_t tilesFingerprint;  // of every tile's size and bytes: Detour trusts tile data it is given
};
// Raw copying is valid only for such types; a std::string added to the settings would stop the
// build here.
static_assert(std::is_trivially_copyable_v<FileHeader>);

// FNV-1a, 64 bits: the fingerprint needs to tell inputs apart, not resist anyone.
struct Fingerprint {
    uint64_t value = 1469598103934665603ull;
    // Feeds bytes into the running value, so order matters, and nothing marks where one array ends
    // and the next begins. Callers hash each length first for that reason.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Points to the millimetre: the same level placed by another build (other
    // rounding in the transform chain) keeps its fingerprint.
    void Point(const glm::vec3& p) {
        // 1.2344 m and 1.2341 m both become 1234, while 1.2346 m becomes 1235.
        for (int i = 0; i < 3; ++i) Value(int64_t(std::llround(double(p[i]) * 1000.0)));
    }
    template <class T>
    void Value(const T& v) {
        // Keeps structs out, whose padding bytes could differ between equal values.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        Bytes(&v, sizeof v);
    }
};

}  // namespace

// The caller passes the result to Save and later to Load, which compares the two. The order of
// meshes, vertices and obstacles counts, so the same geometry listed differently gives another
// key.
uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    Fingerprint f;
    f.Value(kFormat);
    // The settings are listed by hand. One added to NavMeshBuildSettings that shapes the mesh must
    // be added here too, or files baked with its old value would still load.
    for (float v :
         {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope, s.regionMinArea,
          s.regionMergeArea, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        f.Value(v);
    f.Value(s.tileSize);
    f.Value(s.vertsPerPoly);
    f.Value(s.partition);
    // Lengths come before contents, so two vertices in one mesh and one in the next don't hash
    // like one and two.
    f.Value(input.meshes.size());
    for (const NavTriangleMesh& m : input.meshes) {
        f.Value(m.area);
        f.Value(m.vertices.size());
        for (const glm::vec3& v : m.vertices) f.Point(v);
        f.Value(m.indices.size());
        f.Bytes(m.indices.data(), m.indices.size() * sizeof(uint32_t));
        f.Value(m.triangleAreas.size());
        f.Bytes(m.triangleAreas.data(), m.triangleAreas.size());
    }
    f.Value(input.obstacles.size());
    for (const NavObstacleVolume& o : input.obstacles) {
        f.Value(o.area);
        f.Value(o.minY);
        f.Value(o.maxY);
        f.Value(o.footprint.size());
        for (const glm::vec3& v : o.footprint) f.Point(v);
    }
    return f.value;
}

// Goes over the tiles twice: once to count and fingerprint them for the header, which comes first
// in the file, and once to write them. Both loops must skip the same slots, or the count would not
// match what follows.
bool NavMesh::Save(const std::string& file, uint64_t sourceKey, std::string& error) const {
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) {
        error = file + ": there is no baked mesh to save";
        return false;
    }
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = kFormat;
    header.sourceKey = sourceKey;
    header.settings = impl_->settings;
    header.params = *mesh->getParams();
    std::copy(impl_->areaFlags.begin(), impl_->areaFlags.end(), header.areaFlags);
    header.polygons = impl_->polygons;
    Fingerprint tiles;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // getMaxTiles is the capacity, a power of two after a bake, so slots without a tile are
        // normal.
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        ++header.tileCount;
        const int32_t size = tile->dataSize;
        // Size, then bytes: Load has to feed its check in the same order.
        tiles.Value(size);
        tiles.Bytes(tile->data, size_t(size));
    }
    header.tilesFingerprint = tiles.value;
    // In the same folder as the target, so the rename stays within one file system. Until it
    // succeeds, an earlier file remains as it was.
    const std::string temporary = file + ".part";
    {
        // The surrounding block closes the stream before the rename, as Windows won't rename a
        // file that is open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = file + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (int i = 0; i < mesh->getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh->getTile(i);
            if (!tile || !tile->header || tile->dataSize <= 0) continue;
            const int32_t size = tile->dataSize;
            out.write(reinterpret_cast<const char*>(&size), sizeof size);
            out.write(reinterpret_cast<const char*>(tile->data), size);
        }
        // Pushes out buffered bytes so that a full disk shows up in the test below, not after the
        // rename.
        out.flush();
        if (!out) {
            error = file + ": writing failed: " + std::strerror(errno);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = file + ": cannot be put in place: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// Reads and checks the whole file, builds mesh and query in local variables and changes the
// members last, so any failure leaves the current mesh in use.
NavLoadResult NavMesh::Load(const std::string& file, uint64_t sourceKey) {
    const auto started = std::chrono::steady_clock::now();
    NavLoadResult result;
    auto fail = [&](NavLoadStatus status, const std::string& why) {
        result.status = status;
        result.message = file + ": " + why;
        return result;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(NavLoadStatus::Missing, "no baked navigation mesh");
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which the size test below refuses as too short.
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    FileHeader header{};
    if (fileSize < std::streamoff(sizeof header) || !in.read(reinterpret_cast<char*>(&header), sizeof header))
        return fail(NavLoadStatus::Unreadable, "too short for a navigation mesh file");
    // The order matters: the fields past the format number mean something only once magic and
    // format match.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
        return fail(NavLoadStatus::Unreadable, "not a navigation mesh file");
    if (header.format != kFormat)
        return fail(NavLoadStatus::OutOfDate, "written in format " + std::to_string(header.format) +
                                                  ", this build reads " + std::to_string(kFormat));
    if (header.sourceKey != sourceKey)
        return fail(NavLoadStatus::OutOfDate, "baked from other geometry or settings than the level has now");
    // These numbers size Detour's allocations and the loop below, so they are limited before use.
    if (header.tileCount < 0 || header.tileCount > header.params.maxTiles || header.params.maxTiles <= 0 ||
        header.params.maxTiles > (1 << 22) || header.params.maxPolys <= 0)
        return fail(NavLoadStatus::Unreadable, "its tile counts are out of range");

    // Every tile read and checked first: Detour is given none of a damaged file.
    std::vector<std::pair<unsigned char*, int32_t>> tiles;
    // Buffers are raw pointers until the mesh takes them, so each failure up to that point has to
    // call this.
    auto freeTiles = [&] {
        for (auto& [data, size] : tiles) dtFree(data);
        tiles.clear();
    };
    Fingerprint check;
    std::streamoff left = fileSize - std::streamoff(sizeof header);
    for (int i = 0; i < header.tileCount; ++i) {
        int32_t size = 0;
        // `left` counts the bytes not yet read. A size is compared with it before memory is
        // allocated, so a damaged size of two billion in a small file is refused at once.
        if (left < std::streamoff(sizeof size) || !in.read(reinterpret_cast<char*>(&size), sizeof size)) {
            freeTiles();
            return fail(NavLoadStatus::Unreadable, "cut short at tile " + std::to_string(i + 1));
        }
        left -= sizeof size;
        if (size <= 0) {
            freeTiles();
            return fail(NavLoadStatus::Unreadable, "tile " + std::to_string(i + 1) + " has a bad size");
        }
        if (std::streamoff(size) > left) {
            freeTiles();
            return fail(NavLoadStatus::Unreadable, "cut short in tile " + std::to_string(i + 1));
        }
        // Must come from dtAlloc, because the mesh will release it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            freeTiles();
            return fail(NavLoadStatus::Unreadable, "out of memory");
        }
        // Listed before it is filled, so a failed read frees this buffer as well.
        tiles.emplace_back(data, size);
        if (!in.read(reinterpret_cast<char*>(data), size)) {
            freeTiles();
            return fail(NavLoadStatus::Unreadable, "cut short in tile " + std::to_string(i + 1));
        }
        left -= size;
        check.Value(size);
        check.Bytes(data, size_t(size));
    }
    // Bytes left over after the last tile also count as damage.
    if (check.value != header.tilesFingerprint || left != 0) {
        freeTiles();
        return fail(NavLoadStatus::Unreadable, "damaged: its tiles do not match the fingerprint in its header");
    }

    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh) {
        freeTiles();
        return fail(NavLoadStatus::Unreadable, "dtAllocNavMesh: out of memory");
    }
    if (dtStatus status = mesh->init(&header.params); dtStatusFailed(status)) {
        freeTiles();
        return fail(NavLoadStatus::Unreadable, "dtNavMesh::init: " + DetourStatusText(status));
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        auto [data, size] = tiles[i];
        // From here the mesh owns the data and frees it with itself.
        if (dtStatus status = mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr); dtStatusFailed(status)) {
            // Frees the refused tile and those after it; the earlier ones belong to the mesh,
            // which frees them on return.
            for (size_t k = i; k < tiles.size(); ++k) dtFree(tiles[k].first);
            tiles.clear();
            return fail(NavLoadStatus::Unreadable,
                        "Detour refused tile " + std::to_string(i + 1) + ": " + DetourStatusText(status));
        }
    }
    // Only forgets the pointers. Calling freeTiles here would free memory the mesh now owns.
    tiles.clear();
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
    if (!query) return fail(NavLoadStatus::Unreadable, "dtAllocNavMeshQuery: out of memory");
    const int nodes =
        impl_->query.maxSearchNodes > 0 ? impl_->query.maxSearchNodes : std::clamp(header.polygons * 4, 2048, 65535);
    if (dtStatus status = query->init(mesh.get(), nodes); dtStatusFailed(status))
        return fail(NavLoadStatus::Unreadable, "dtNavMeshQuery::init: " + DetourStatusText(status));

    // The same swap as at the end of Bake: rebuilds of the old mesh are dropped first, and the
    // query goes before its mesh.
    impl_->DropRebuilds();
    // The old input doesn't describe this mesh. Until KeepSource supplies the right one,
    // AddObstacle refuses.
    impl_->source.reset();
    impl_->navQuery = std::move(query);
    impl_->mesh = std::move(mesh);
    // Taken from the file because later tile rebuilds need the cell and agent sizes this mesh was
    // baked with.
    impl_->settings = header.settings;
    std::copy(std::begin(header.areaFlags), std::end(header.areaFlags), impl_->areaFlags.begin());
    impl_->tiles = header.tileCount;
    impl_->polygons = header.polygons;
    // Tells holders of positions that the mesh was replaced, as after a bake.
    ++impl_->generation;
    result.status = NavLoadStatus::Loaded;
    result.tiles = header.tileCount;
    result.polygons = header.polygons;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace korveld
