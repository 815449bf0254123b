#include "engine/render/LODGroup.h"

namespace korveld {
KORVELD_COMPONENT(LODGroup);
}
