// Draws LiquidBars with the liquid bar shader: the rectangle of the bar's
// image filled to "_Amount" along "_Rotation", the liquid in "_Color" with
// noise inside ("_InsideNoiseScale", "_InsideNoiseIntensity",
// "_InsideNoiseRoundFactor"), a wavy lit border ("_BorderNoiseScale",
// "_BorderDistortionAmount", "_MovingAmount"), the empty part in
// "_BackgroundColor", a round look with "_Spherize", noise cells kept square
// by "_Ratio" and "_PixelSize", and the two dissolve phases
// ("_DissolveTransition" flashes the liquid, "_DissolveAmount" eats it away).
// Every value comes from the bar's material as the game wrote it.
// Bars are queued while the UI is laid out and drawn from ImGui's draw list
// at their place in the drawing order (a draw-list callback).
#pragma once

#include "apps/window/Gl.h"
#include "engine/platform/Rect.h"

#include <deque>
#include <memory>

struct ImDrawList;

namespace korveld {
class Material;
}

namespace korveld::window {

class LiquidBarDraw {
public:
    LiquidBarDraw();
    ~LiquidBarDraw();
    LiquidBarDraw(const LiquidBarDraw&) = delete;
    LiquidBarDraw& operator=(const LiquidBarDraw&) = delete;

    bool ok() const { return program_ != 0; }
    // Starts a frame: forgets the bars of the last one.
    void Begin(int width, int height, float seconds);
    // Queues a bar in screen pixels (bottom-left origin) on the draw list.
    void Add(ImDrawList& list, const Rect& pixels, const Material& material, float alpha);

private:
    struct Bar;
    static void Draw(const void* parentList, const void* command);
    void DrawBar(const Bar& bar) const;

    std::deque<Bar> bars_;  // stable addresses for the callbacks
    GLuint program_ = 0, vao_ = 0;
    int width_ = 0, height_ = 0;
    float seconds_ = 0;
};

}  // namespace korveld::window
