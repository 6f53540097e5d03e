#pragma once
// Collects what the scene shows into the frame's draw list: the main camera, every enabled mesh
// renderer on an active object, and every particle system (simulated here, once per drawn frame).
class Engine;

namespace SceneRenderer {
void Install(Engine& engine);
/// Number of mesh renderers and particle systems currently in the world.
int RendererCount();
int ParticleSystemCount();
} // namespace SceneRenderer
