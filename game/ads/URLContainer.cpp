/*
 * Registers the two empty component types from the header with the engine.
 */
#include "game/ads/URLContainer.h"

#include "engine/core/Registry.h"

namespace korveld {

KORVELD_COMPONENT(URLsListContainer);
KORVELD_COMPONENT(UpdateDownloadButtonWRTOS);

}  // namespace korveld
