#pragma once
// The tornado skins and the pedestals that glow under them.
//
// A tornado effect ("TornadoModel/Tornado/Effect_Tornado1".."8") is a tree of particle systems
// on a root carrying ParticlesSize: a swirling funnel in two layers, a bright core, a crown of
// cloud at the top, debris chips, the dust skirt "Mag1" at the base, and as its last child the
// built-in glowing base "pedestal". The pedestals ("TornadoModel/Pedestal/Pedestal_Effect1".."7")
// replace that base when the player owns one.
class GameObject;

namespace effects {

constexpr int kTornadoCount = 8;
constexpr int kPedestalCount = 7;

/// Registers the eight tornado templates and the seven pedestal templates.
void RegisterEffectTemplates();

}  // namespace effects
