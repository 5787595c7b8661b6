#pragma once
// Draws Dear ImGui's draw lists with our own small GL 3.3 pipeline.
#include <epoxy/gl.h>

#include "platform/window/GlProgram.h"

struct ImDrawData;

namespace tolvan::gl {

class ImGuiRenderer {
public:
    ImGuiRenderer() = default;
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    bool Init(std::string& error);  // needs a current GL context and an ImGui context
    void Render(const ImDrawData* data);

private:
    Program program_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
};

}  // namespace tolvan::gl
