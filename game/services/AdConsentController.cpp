#include "game/services/AdConsentController.h"

namespace korveld {
KORVELD_COMPONENT(AdConsentController);
}
