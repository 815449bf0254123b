// Draws the 3D world through the main camera: every active MeshRenderer as a
// lit box of its local bounds in its material colour, every LineRenderer as
// GL lines. Owns its GL program and buffers; needs a current GL 3.3 context.
#pragma once

#include "apps/window/Gl.h"

namespace korveld::window {

class SceneDraw {
public:
    SceneDraw();
    ~SceneDraw();
    SceneDraw(const SceneDraw&) = delete;
    SceneDraw& operator=(const SceneDraw&) = delete;

    bool ok() const { return program_ != 0; }
    // Clears to the sky colour and draws the world into a viewport of this many pixels.
    void Draw(int width, int height);
    // How many boxes and line points the last Draw sent, for the overlay.
    int boxesDrawn() const { return boxes_; }

private:
    GLuint program_ = 0;
    GLuint boxVao_ = 0, boxVbo_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLint viewProjLoc_ = -1, modelLoc_ = -1, normalLoc_ = -1, litLoc_ = -1;
    int boxes_ = 0;
};

}  // namespace korveld::window
