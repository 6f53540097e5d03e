#pragma once
// The match scene: the HUD, the player's tornado with its camera, the joystick, the match
// manager and the four map variants (the first active; the manager shows the chosen one).

namespace scenes {

/// How steeply the match camera looks down, in degrees; name labels over the tornadoes are
/// tilted the same way so they face it.
constexpr float kCameraPitch = 57.0f;

/// Builds "MainScene" into the scene being loaded.
void BuildMainScene();

}  // namespace scenes
