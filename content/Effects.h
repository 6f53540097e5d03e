#pragma once
// The tornado skins and the pedestals that glow under them.
//
// A tornado effect ("TornadoModel/Tornado/Effect_Tornado1".."8") is, on a root carrying
// ParticlesSize: the funnel "Funnel", two or three translucent layers from the ground up whose
// streaked textures turn and climb at their own speeds (each skin its own shape, pattern, spin,
// lean and breathing, and a funnel that grows less than its tornado so that it stands below the
// camera and covers about as much of the screen at every level); a modest handful of debris; the dust skirt "Mag1" at the base; and as
// its last child the built-in glowing base "pedestal". The pedestals
// ("TornadoModel/Pedestal/Pedestal_Effect1".."7") replace that base when the player owns one.
// Every translucent piece fades out near the camera (bounded fill).
class GameObject;

namespace effects {

constexpr int kTornadoCount = 8;
constexpr int kPedestalCount = 7;

/// Registers the eight tornado templates and the seven pedestal templates.
void RegisterEffectTemplates();

}  // namespace effects
