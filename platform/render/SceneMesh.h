#pragma once
// A mesh made for one build of a scene (a map's merged decor, say): the object carrying this owns
// it, and the mesh is released, in the registry and in every renderer, when the object goes.
#include "platform/core/Component.h"
#include "platform/render/Meshes.h"

class SceneMesh final : public Component {
public:
    COMPONENT(SceneMesh)
    render::MeshId mesh = 0;

    SceneMesh() = default;
    /// A copy (an instantiated clone) draws the same mesh but does not own it.
    SceneMesh(const SceneMesh& other) : Component(other) {}
    ~SceneMesh() override { render::ReleaseMesh(mesh); }
};
