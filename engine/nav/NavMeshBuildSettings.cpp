/*
 * Checks the build settings before a bake uses them, returning a message for the first bad value
 * or an empty string. NavMesh::Bake calls it first, because the code after it divides by the cell
 * sizes and turns the results into ints.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <DetourNavMesh.h>

#include <cmath>

namespace korveld {

namespace {

// isfinite is there for infinity, which would pass the comparison; NaN fails either way.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

std::string NavMeshBuildSettings::Validate() const {
    if (!Positive(cellSize)) return "cellSize must be above 0";
    if (!Positive(cellHeight)) return "cellHeight must be above 0";
    // Relies on cellHeight having been checked above. With cells of 0.2 m, the lowest height
    // accepted is about 0.6 m.
    if (!(std::isfinite(agentHeight) && agentHeight >= cellHeight * 3)) {
        return "agentHeight must be at least 3 cell heights";
    }
    if (!NonNegative(agentRadius)) return "agentRadius must not be negative";
    if (!NonNegative(agentMaxClimb)) return "agentMaxClimb must not be negative";
    if (!(std::isfinite(agentMaxSlope) && agentMaxSlope >= 0.0f && agentMaxSlope < 90.0f)) {
        return "agentMaxSlope must be from 0 up to (not including) 90 degrees";
    }
    if (tileSize < 16 || tileSize > 1024) return "tileSize must be 16..1024 cells";
    if (!NonNegative(regionMinArea)) return "regionMinArea must not be negative";
    if (!NonNegative(regionMergeArea)) return "regionMergeArea must not be negative";
    if (!NonNegative(edgeMaxLength)) return "edgeMaxLength must not be negative";
    if (!NonNegative(edgeMaxError)) return "edgeMaxError must not be negative";
    // The upper limit is Detour's own constant, as its polygons have a fixed number of vertex
    // slots.
    if (vertsPerPoly < 3 || vertsPerPoly > DT_VERTS_PER_POLYGON) return "vertsPerPoly must be 3..6";
    if (!NonNegative(detailSampleDistance)) return "detailSampleDistance must not be negative";
    if (!NonNegative(detailSampleMaxError)) return "detailSampleMaxError must not be negative";
    if (buildThreads < 1 || buildThreads > 64) return "buildThreads must be 1..64";
    return {};
}

}  // namespace korveld
