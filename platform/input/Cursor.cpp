/*
 * Keeps the cursor settings in one process-wide record that the setters write and the getters read
 * back; nothing here draws or applies them.
 */
#include "platform/input/Cursor.h"

namespace tolvan::Cursor {

namespace {
struct State {
    std::shared_ptr<Texture2D> texture;
    Vec2 hotspot{0, 0};
    CursorMode mode = CursorMode::Auto;
    bool visible = true;
    CursorLockMode lock = CursorLockMode::None;
};
// Built on the first call, so static initialisers in other files can use it too.
State& S() {
    static State state;
    return state;
}
}  // namespace

void SetCursor(std::shared_ptr<Texture2D> texture, Vec2 hotspot, CursorMode mode) {
    S().texture = std::move(texture);
    S().hotspot = hotspot;
    S().mode = mode;
}
std::shared_ptr<Texture2D> texture() { return S().texture; }
Vec2 hotspot() { return S().hotspot; }
CursorMode mode() { return S().mode; }
bool visible() { return S().visible; }
void SetVisible(bool visible) { S().visible = visible; }
CursorLockMode lockState() { return S().lock; }
void SetLockState(CursorLockMode state) { S().lock = state; }
// Assigning a fresh State restores the defaults declared above and releases this record's share of
// the texture.
void Reset() { S() = State{}; }

}  // namespace tolvan::Cursor
