/*
 * Loads the UI fonts into ImGui's atlas, uploads the atlas as a texture and draws ImGui's finished
 * draw data with one shader and one pair of streaming buffers. Init must succeed before Render, as
 * it makes the program, buffers and texture that Render uses. The faces found at load time are
 * kept in a list shared by the whole process, from which UiFont picks by size.
 */
#include "platform/window/ImGuiRenderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Fonts.h"
#include "platform/core/Log.h"

namespace tolvan::gl {
namespace {
// The three attribute locations must match the glVertexAttribPointer calls in Init.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";
// Sizes the atlas holds; text between two of them is drawn from the larger one, scaled down.
constexpr float kFontSizes[] = {13, 16, 20, 26, 34, 44, 58, 76, 100};

struct UiFace {
    float size;
    ImFont* regular;
    ImFont* bold;
};
// The ImFont pointers belong to ImGui's atlas, so the list is valid only as long as the atlas
// keeps those fonts.
std::vector<UiFace>& Faces() {
    static std::vector<UiFace> faces;
    return faces;
}

void LoadUiFonts(ImGuiIO& io) {
    Faces().clear();
    const std::string regular = Fonts::FindFile("DejaVuSans.ttf");
    if (regular.empty()) {
        Log::Warning("No TrueType font found (fonts-dejavu-core): the UI draws with ImGui's built-in font");
        return;
    }
    std::string bold = Fonts::FindFile("DejaVuSans-Bold.ttf");
    if (bold.empty()) bold = regular;
    // Latin with the accents of the game's five languages.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2030, 0};
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    for (float size : kFontSizes) {
        // The atlas keeps the ranges pointer until it is built, which happens in Init after this
        // function has returned, so that array must be static.
        ImFont* r = io.Fonts->AddFontFromFileTTF(regular.c_str(), size, &config, ranges);
        ImFont* b = io.Fonts->AddFontFromFileTTF(bold.c_str(), size, &config, ranges);
        // One unreadable regular size drops all faces, because the list must be complete or empty;
        // a missing bold size merely falls back to the regular one.
        if (!r) {
            Log::Warningf("The font {} could not be read: the UI draws with ImGui's built-in font", regular);
            Faces().clear();
            io.Fonts->Clear();
            io.Fonts->AddFontDefault();
            return;
        }
        Faces().push_back({size, r, b ? b : r});
    }
    // Index 1 is the 16-pixel face, so kFontSizes must keep at least two entries.
    io.FontDefault = Faces()[1].regular;
}

}  // namespace

// Takes the first face of at least 95% of the asked size, which relies on kFontSizes ascending.
// Asking for 27 needs 25.65 and gets the 26 face, slightly enlarged; asking for 28 needs 26.6 and
// gets 34. Beyond the table the largest face is used.
ImFont* UiFont(float pixelSize, bool bold) {
    if (Faces().empty()) return ImGui::GetFont();
    for (const UiFace& face : Faces())
        if (face.size >= pixelSize * 0.95f) return bold ? face.bold : face.regular;
    return bold ? Faces().back().bold : Faces().back().regular;
}

ImGuiRenderer::~ImGuiRenderer() {
    if (font_) glDeleteTextures(1, &font_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The program is built first, so a shader failure returns before any buffer or texture exists, and
// the destructor skips the names still zero.
bool ImGuiRenderer::Init(std::string& error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the array buffer bound at the time of the call, and the vertex
    // array records the element buffer, so these binds come first.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    LoadUiFonts(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas, so the fonts must have been added by now.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL name travels through ImGui as the texture ID and comes back from GetTexID in Render.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
    return true;
}

void ImGuiRenderer::Render(const ImDrawData* data) {
    if (!data || data->CmdListsCount == 0) return;
    int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    // A minimised window can give a zero-sized framebuffer, where there is nothing to draw.
    if (fbWidth <= 0 || fbHeight <= 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends by source alpha, while alpha itself adds up as coverage: 0.5 over 0.5 gives
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // The bottom edge is the larger y, which turns ImGui's downward y into GL's upward one.
    Mat4 projection = glm::ortho(l, r, b, t);
    program_.Use();
    program_.Set("uProjection", projection);
    program_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

    ImVec2 clipOffset = data->DisplayPos;
    ImVec2 clipScale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int i = 0; i < list->CmdBuffer.Size; ++i) {
            const ImDrawCmd& cmd = list->CmdBuffer[i];
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            // From display units to framebuffer pixels: with an offset of 100 and a scale of 2, a
            // clip edge at 150 lands on pixel 100.
            float x0 = (cmd.ClipRect.x - clipOffset.x) * clipScale.x, y0 = (cmd.ClipRect.y - clipOffset.y) * clipScale.y;
            float x1 = (cmd.ClipRect.z - clipOffset.x) * clipScale.x, y1 = (cmd.ClipRect.w - clipOffset.y) * clipScale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts scissor rows from the bottom: in a 600-pixel frame, a clip from y 40 to
            // 100 becomes a box starting at 500, 60 high.
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(fbHeight) - y1), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // VtxOffset is added to each index, so 16-bit indices can reach past vertex 65535.
            // IdxOffset counts indices and is turned into bytes: 300 two-byte indices make 600.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace tolvan::gl
