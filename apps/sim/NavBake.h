// korveld-sim nav bake: bakes the navigation meshes of the scenes offline,
// into the files their NavMeshSurfaces name (assets/scenes/<bakedMesh>.navmesh),
// so a level loads its mesh at start instead of baking it.
#pragma once

#include "engine/core/World.h"

#include <ostream>
#include <string>
#include <vector>

namespace korveld {

// Scenes by name ("GamePlay"); empty: every scene under assets/scenes.
// Returns 0 when every surface with a bakedMesh was baked and written, 1 when
// one failed (each failure printed to `err`), 2 for a scene that cannot be read.
int RunNavBake(World& world, const std::vector<std::string>& scenes, std::ostream& out, std::ostream& err);

}  // namespace korveld
