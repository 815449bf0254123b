/*
 * Draws each bar as one shader quad in the middle of ImGui's own rendering. Begin stores the
 * frame's viewport and time, Add copies the material's values into a queued Bar and places a
 * callback in the draw list, and when the list is rendered Draw finds the Bar again and DrawBar
 * issues the GL calls. The callbacks hold pointers into bars_, so Begin must not run again, nor
 * the object be destroyed, until that list has been rendered. Construction, rendering and
 * destruction need a current GL context.
 */
#include "apps/window/LiquidBarDraw.h"

#include "engine/render/Material.h"

#include <imgui.h>

#include <string>

namespace korveld::window {
namespace {

// Needs no vertex buffer: gl_VertexID 0 to 3 yields the corners (0,0), (1,0), (0,1) and (1,1) in
// strip order. For a 200x40 bar at (100, 50) in an 800x600 viewport, the last corner is pixel
// (300, 90), or (-0.25, -0.7) in clip space.
const char* kVertex = R"(#version 330 core
uniform vec4 uRect;    // x, y, width, height in pixels from the bottom-left corner
uniform vec2 uScreen;  // viewport pixels
out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vUv = corner;
    vec2 pixel = uRect.xy + corner * uRect.zw;
    gl_Position = vec4(pixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Dividing by |dir.x| + |dir.y| keeps "along" within 0 to 1 across the unit square at any angle:
// at 45 degrees the far corner gives 0.707 / 1.414 + 0.5 = 1. The step on _Amount keeps an empty
// bar empty even where the wave would lift the border above zero. The max(..., 1.0) guards and the
// _Ratio fallback avoid dividing by zero when a material leaves those vectors unset.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform float _Amount, _Rotation, _InsideNoiseScale, _InsideNoiseIntensity, _InsideNoiseRoundFactor;
uniform float _BorderNoiseScale, _BorderDistortionAmount, _MovingAmount, _Spherize;
uniform float _DissolveTransition, _DissolveAmount;
uniform vec4 _Color, _BackgroundColor, _Ratio, _PixelSize;
uniform float uTime, uAlpha;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

void main() {
    vec2 uv = vUv;
    float inside = 1.0;
    if (_Spherize > 0.5) {
        vec2 c = uv * 2.0 - 1.0;
        float r = length(c);
        inside = 1.0 - smoothstep(0.96, 1.0, r);
        // A lens: the middle bulges towards the viewer.
        uv = (c * (0.75 + 0.25 * r * r)) * 0.5 + 0.5;
    }
    // The fill runs along the rotated axis: 0 right, 180 left, 90 up, 270 down.
    float a = radians(_Rotation);
    vec2 dir = vec2(cos(a), sin(a));
    float along = dot(uv - 0.5, dir) / (abs(dir.x) + abs(dir.y)) + 0.5;
    float across = dot(uv - 0.5, vec2(-dir.y, dir.x)) + 0.5;
    vec2 cells = (_Ratio.x + _Ratio.y) > 0.0 ? _Ratio.xy / max(_Ratio.x, _Ratio.y) : vec2(1.0);
    // The border waves by a share of the bar's thickness, more while the liquid moves.
    float longSide = max(max(_PixelSize.x, _PixelSize.y), 1.0);
    float shortSide = max(min(_PixelSize.x, _PixelSize.y), 1.0);
    float wave = noise(vec2(across * _BorderNoiseScale, uTime * (1.0 + min(_MovingAmount, 3.0)))) - 0.5;
    float border = _Amount + wave * _BorderDistortionAmount * 2.0 * (shortSide / longSide) * (1.0 + min(_MovingAmount, 3.0));
    float filled = step(along, border) * step(0.001, _Amount);

    vec2 q = uv * cells * _InsideNoiseScale * 0.2 + vec2(uTime * 0.3, 0.0);
    float n = noise(q) * 0.6 + noise(q * 2.7) * 0.4;
    float variation = floor(n * _InsideNoiseRoundFactor * 0.1 + 0.5) / max(1.0, _InsideNoiseRoundFactor * 0.1);
    vec3 liquid = _Color.rgb * (1.0 - _InsideNoiseIntensity + _InsideNoiseIntensity * 2.0 * mix(n, variation, 0.5));
    // The lit rim along the border grows with the liquid's motion.
    float rim = smoothstep(0.25 * shortSide / longSide, 0.0, abs(along - border)) * (0.3 + 0.1 * min(_MovingAmount, 3.0));
    liquid += vec3(rim);
    // Dissolve: first a flash towards white, then the liquid eaten away by noise.
    liquid = mix(liquid, vec3(1.0), clamp(_DissolveTransition, 0.0, 1.0) * 0.8);
    float eaten = step(noise(uv * cells * 12.0), _DissolveAmount);
    filled *= 1.0 - eaten;
    vec4 colour = mix(_BackgroundColor, vec4(liquid, _Color.a), filled);
    colour.a *= inside * uAlpha;
    fragColor = colour;
}
)";

// Each name serves as both material property and shader uniform, so a new entry also needs a
// uniform declared in kFragment. The arrays in Bar and the loops take their size from these
// tables.
const char* const kFloats[] = {"_Amount",
                               "_Rotation",
                               "_InsideNoiseScale",
                               "_InsideNoiseIntensity",
                               "_InsideNoiseRoundFactor",
                               "_BorderNoiseScale",
                               "_BorderDistortionAmount",
                               "_MovingAmount",
                               "_Spherize",
                               "_DissolveTransition",
                               "_DissolveAmount"};
const char* const kColours[] = {"_Color", "_BackgroundColor"};
const char* const kVectors[] = {"_Ratio", "_PixelSize"};

}  // namespace

// A snapshot of one bar, with values in the order of the name tables. It carries its owner because
// an ImGui callback receives only a single user pointer.
struct LiquidBarDraw::Bar {
    const LiquidBarDraw* owner;
    Rect pixels;
    float floats[std::size(kFloats)];
    Color colours[std::size(kColours)];
    Vector4 vectors[std::size(kVectors)];
    float alpha;
};

LiquidBarDraw::LiquidBarDraw() {
    program_ = BuildProgram(kVertex, kFragment, "liquid bar");
    // The core profile refuses to draw without a bound vertex array, even one with no attributes.
    // If the program failed to build, both handles stay 0.
    if (program_) glGenVertexArrays(1, &vao_);
}

LiquidBarDraw::~LiquidBarDraw() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void LiquidBarDraw::Begin(int width, int height, float seconds) {
    bars_.clear();
    width_ = width;
    height_ = height;
    seconds_ = seconds;
}

void LiquidBarDraw::Add(ImDrawList& list, const Rect& pixels, const Material& material, float alpha) {
    // Without a program nothing is queued, so the bar is left out and the rest of the UI still
    // draws.
    if (!program_) return;
    Bar& bar = bars_.emplace_back();
    bar.owner = this;
    bar.pixels = pixels;
    bar.alpha = alpha;
    // Values are read now, not at render time, so later changes to the material in the same frame
    // do not affect this bar.
    for (size_t i = 0; i < std::size(kFloats); ++i) bar.floats[i] = material.GetFloat(kFloats[i]);
    for (size_t i = 0; i < std::size(kColours); ++i) bar.colours[i] = material.GetColor(kColours[i]);
    for (size_t i = 0; i < std::size(kVectors); ++i) bar.vectors[i] = material.GetVector(kVectors[i]);
    // The lambda captures nothing, so it converts to ImGui's plain function pointer, and Draw can
    // take void pointers that keep ImGui's types out of the header.
    list.AddCallback([](const ImDrawList* parent, const ImDrawCmd* command) { Draw(parent, command); }, &bar);
    // DrawBar leaves its own program bound and scissoring off. This asks the ImGui renderer to
    // restore its state before the commands that follow.
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void LiquidBarDraw::Draw(const void* /*parentList*/, const void* command) {
    const Bar& bar = *static_cast<const Bar*>(static_cast<const ImDrawCmd*>(command)->UserCallbackData);
    bar.owner->DrawBar(bar);
}

void LiquidBarDraw::DrawBar(const Bar& bar) const {
    // The scissor box may still be that of an earlier ImGui command and would cut the bar off, so
    // bars are not clipped to the window around them.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    // A uniform the driver has optimised away gets location -1, which glUniform calls ignore, so
    // no lookup here needs a check.
    glUniform4f(glGetUniformLocation(program_, "uRect"), bar.pixels.x, bar.pixels.y, bar.pixels.width,
                bar.pixels.height);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1f(glGetUniformLocation(program_, "uTime"), seconds_);
    glUniform1f(glGetUniformLocation(program_, "uAlpha"), bar.alpha);
    for (size_t i = 0; i < std::size(kFloats); ++i)
        glUniform1f(glGetUniformLocation(program_, kFloats[i]), bar.floats[i]);
    for (size_t i = 0; i < std::size(kColours); ++i) {
        const Color& c = bar.colours[i];
        glUniform4f(glGetUniformLocation(program_, kColours[i]), c.r, c.g, c.b, c.a);
    }
    for (size_t i = 0; i < std::size(kVectors); ++i) {
        const Vector4& v = bar.vectors[i];
        glUniform4f(glGetUniformLocation(program_, kVectors[i]), v.x, v.y, v.z, v.w);
    }
    glBindVertexArray(vao_);
    // Four vertices, matching the corners the vertex shader derives from gl_VertexID.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

}  // namespace korveld::window
