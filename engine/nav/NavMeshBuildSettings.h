// How a navigation mesh is voxelised and simplified: agent size, voxel size,
// tiling and the build's thread count. Lengths in metres, angles in degrees.
#pragma once

#include <string>

namespace korveld {

// How walkable voxels are grouped into regions before polygons are made.
// Layers suits tiled meshes: about twice as fast as Watershed on open ground
// and gives fewer polygons there. Tiles holding more than one area type are
// still built with Watershed under Layers, because Recast 1.5.1's layer
// partition loses the boundaries between areas. Watershed gives the most even
// polygons on large single tiles; Monotone is fastest but makes thin polygons.
enum class NavPartition { Watershed, Monotone, Layers };

struct NavMeshBuildSettings {
    float cellSize = 0.3f;              // horizontal voxel size
    float cellHeight = 0.2f;            // vertical voxel size
    float agentHeight = 2.0f;           // lowest ceiling an agent fits under
    float agentRadius = 0.6f;           // the mesh keeps this far from walls and carved holes
    float agentMaxClimb = 0.9f;         // highest step (kerb) an agent walks up or down
    float agentMaxSlope = 45.0f;        // steeper triangles are not walkable
    int tileSize = 256;                 // tile side in cells (256 x 0.3 m = 76.8 m)
    float regionMinArea = 6.0f;         // square metres; smaller isolated regions are dropped
    float regionMergeArea = 36.0f;      // square metres; smaller regions merge into neighbours
    float edgeMaxLength = 12.0f;        // border edges longer than this are split; 0 = never
    float edgeMaxError = 0.4f;          // how far a simplified border may stray from the voxels
    int vertsPerPoly = 6;               // 3..6
    float detailSampleDistance = 1.8f;  // height sampling step of the detail mesh; 0 = none
    float detailSampleMaxError = 0.2f;  // how far the detail mesh may stray from the voxels
    NavPartition partition = NavPartition::Layers;
    int buildThreads = 2;  // threads building tiles, the calling one included

    // Empty when every value is usable, otherwise what is wrong and why.
    std::string Validate() const;
};

}  // namespace korveld
