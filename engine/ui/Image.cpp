#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace korveld {

KORVELD_COMPONENT(Graphic);
KORVELD_COMPONENT(Image);

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const float unitsPerPixel = 100.0f / sprite.pixelsPerUnit();
    rt->sizeDelta = sprite.size() * unitsPerPixel;
    // Stretched anchors would add the parent's span; a native size means a fixed size.
    rt->anchorMax = rt->anchorMin;
}

}  // namespace korveld
