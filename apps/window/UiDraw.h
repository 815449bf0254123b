// Draws the screen-space UI: every active root Canvas in sorting order, its
// active Images as tinted rectangles (Filled images cut to their fill amount)
// through GL, and its Texts through Dear ImGui's foreground draw
// list, so text sits above the rectangles. Owns its GL program and buffer;
// the ImGui fonts belong to the ImGui context and are only borrowed.
#pragma once

#include "apps/window/Gl.h"

#include <vector>

struct ImFont;

namespace korveld::window {

class UiDraw {
public:
    // fonts: the UI font at a few pixel sizes, smallest first; may be empty (ImGui's own font).
    explicit UiDraw(std::vector<ImFont*> fonts);
    ~UiDraw();
    UiDraw(const UiDraw&) = delete;
    UiDraw& operator=(const UiDraw&) = delete;

    bool ok() const { return program_ != 0; }
    // Draws rectangles now and queues the texts for ImGui's frame; call between
    // ImGui::NewFrame and ImGui::Render. Width and height are the viewport's pixels.
    void Draw(int width, int height);

private:
    ImFont* FontFor(float pixels) const;

    std::vector<ImFont*> fonts_;
    std::vector<float> fontPixels_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenLoc_ = -1;
};

}  // namespace korveld::window
