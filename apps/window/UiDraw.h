// Draws the screen-space UI in the UI model's own order (engine/ui/UIDrawOrder):
// canvases by sorting order, graphics in hierarchy order, so a panel shown
// over the HUD covers its rectangles, pictures and texts alike. Images are
// tinted rectangles or their sprite's picture (Filled images cut to their
// fill amount), images whose material is the liquid bar shader go through
// LiquidBarDraw, Texts through TextDraw (FreeType, at the drawn pixel size),
// all on Dear ImGui's foreground draw list. The control that keyboard or
// controller navigation selected gets a frame drawn right after it, so what
// covers the control covers its frame too.
#pragma once

#include "apps/window/Gl.h"
#include "apps/window/LiquidBarDraw.h"
#include "apps/window/TextDraw.h"
#include "engine/platform/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korveld {
class GameObject;
class TextureAsset;
}

namespace korveld::window {

class UiDraw {
public:
    // fontFile: the UI font; empty or unreadable falls back to ImGui's own font.
    explicit UiDraw(const std::string& fontFile);
    ~UiDraw();
    UiDraw(const UiDraw&) = delete;
    UiDraw& operator=(const UiDraw&) = delete;

    bool ok() const { return liquid_.ok(); }
    // Queues the UI on ImGui's frame; call between ImGui::NewFrame and
    // ImGui::Render. Width and height are the viewport's pixels.
    void Draw(int width, int height);

    // What the last Draw put on screen, in drawing order, y down from the top:
    // each graphic's object path and pixel rectangle; for checks of a picture.
    struct Drawn {
        std::string path;
        std::string kind;  // "image", "text", "bar", "particles" (the squares' bounding box)
        float x = 0, y = 0, width = 0, height = 0;
        float colour[4] = {1, 1, 1, 1};  // as drawn, canvas group alpha included
    };
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<Drawn>& drawn() const { return drawn_; }
    // Writes drawn() as JSON; false with an error logged when the file cannot be written.
    bool WriteDrawn(const std::string& file) const;

    const TextDraw& text() const { return text_; }

    // The image on `target` shows this GL texture (a camera's picture, the
    // minimap) instead of its colour or sprite, in its place in the drawing order;
    // a null target or texture 0 draws it as it is.
    void SetViewTexture(GameObject* target, unsigned texture) {
        viewTarget_ = target;
        viewTexture_ = texture;
    }

private:
    unsigned TextureFor(const std::shared_ptr<TextureAsset>& asset);

    TextDraw text_;
    LiquidBarDraw liquid_;
    std::map<TextureAsset*, std::pair<std::shared_ptr<TextureAsset>, GLuint>> textures_;
    GameObject* viewTarget_ = nullptr;  // for one Draw only: set again each frame
    unsigned viewTexture_ = 0;
    bool recording_ = false;
    std::vector<Drawn> drawn_;
};

}  // namespace korveld::window
