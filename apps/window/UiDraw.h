// Draws the screen-space UI: every active root Canvas in sorting order, and
// in each its graphics in hierarchy order, so a panel shown over another
// covers its rectangles and its texts alike: Images as tinted rectangles
// (Filled images cut to their fill amount), images whose material is the
// liquid bar shader through LiquidBarDraw, Texts with the UI font, all on
// Dear ImGui's foreground draw list. The control that keyboard or controller
// navigation selected gets a highlight. The ImGui fonts belong to the ImGui
// context and are only borrowed.
#pragma once

#include "apps/window/LiquidBarDraw.h"

#include <vector>

struct ImFont;

namespace korveld::window {

class UiDraw {
public:
    // fonts: the UI font at a few pixel sizes, smallest first; may be empty (ImGui's own font).
    explicit UiDraw(std::vector<ImFont*> fonts);
    UiDraw(const UiDraw&) = delete;
    UiDraw& operator=(const UiDraw&) = delete;

    bool ok() const { return liquid_.ok(); }
    // Queues the UI on ImGui's frame; call between ImGui::NewFrame and
    // ImGui::Render. Width and height are the viewport's pixels.
    void Draw(int width, int height);

private:
    ImFont* FontFor(float pixels) const;

    std::vector<ImFont*> fonts_;
    std::vector<float> fontPixels_;
    LiquidBarDraw liquid_;
};

}  // namespace korveld::window
