/*
 * Each GUI pass lays out the START button afresh from the current screen size, and a press loads
 * the main scene.
 */
#include "menus/MenuScript.h"

#include "platform/engine/Application.h"
#include "platform/input/Input.h"

namespace Vrak {

void MenuScript::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
}

Rect MenuScript::StartArea(Vec2 screen) {
    // Whole-number division: 1366x768 gives x = 227 - 80 = 147, y = 384.
    const int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
    return Rect{static_cast<float>(width / 6 - 80), static_cast<float>(height / 2), 250, 250};
}

void MenuScript::OnGUI(DevGui& gui) {
    gui.BeginArea(StartArea(gui.screenSize()));
    if (gui.Button("START", {}, &stile)) SceneManager::LoadScene(kMainScene);
    gui.EndArea();
}

}  // namespace Vrak
