/*
 * Holds the component macro lines for the two graphic types.
 */
#include "engine/ui/Image.h"

namespace korveld {
KORVELD_COMPONENT(Graphic);
KORVELD_COMPONENT(Image);
}  // namespace korveld
