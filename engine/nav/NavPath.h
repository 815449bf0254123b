// A path over the navigation mesh as its caller sees it: whether it reaches
// the end, and its corners from start to end.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace korveld {

enum class NavPathStatus {
    Complete,  // the corners run from the start to the requested end
    Partial,   // the end cannot be reached; the corners stop at the nearest reachable point
    Invalid,   // start or end is not on the mesh (or no mesh): no corners
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // Points on the mesh: the start, every turn, and the end (or, when
    // partial, the reachable point closest to the end).
    std::vector<glm::vec3> corners;

    void Clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
    float Length() const;
};

}  // namespace korveld
