#pragma once
// Draws Dear ImGui's draw lists with our own small GL 3.3 pipeline.
#include <epoxy/gl.h>

#include "platform/window/GlProgram.h"

struct ImDrawData;
struct ImFont;

namespace tolvan::gl {

// The UI's TrueType face rasterised near the asked pixel size (the nearest larger one),
// or ImGui's own font when no TrueType file was found.
ImFont* UiFont(float pixelSize, bool bold);

class ImGuiRenderer {
public:
    ImGuiRenderer() = default;
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    bool Init(std::string& error);  // needs a current GL context and an ImGui context; loads the UI fonts
    void Render(const ImDrawData* data);

private:
    Program program_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
};

}  // namespace tolvan::gl
