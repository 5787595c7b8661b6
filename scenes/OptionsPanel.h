#pragma once
// The options screen of "CarMenu": its tabs (graphics, game, online, data), every control
// of the options component, the resolution panel and the clear-data confirmation. It opens
// from a button on the hub's settings panel.
namespace tolvan {
class SceneObject;
}
namespace Vrak {
class OptionsForAndroid;
}

namespace tolvan::scenes {

void BuildOptionsPanel(SceneObject& settingsPanel, Vrak::OptionsForAndroid& options);

}  // namespace tolvan::scenes
