/*
 * Fills each frame's draw data from the components in the world. Mesh renderers and particle
 * systems enter themselves in two lists when they enter the world and leave them when they exit.
 * Install hands Collect to the engine; when it runs, it reads the main camera, turns the visible
 * renderers into draw items, and steps the particle systems before copying their particles.
 */
#include "platform/render/SceneRenderer.h"
#include <cmath>
#include <vector>
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Components.h"

namespace {
// Built on first use, so the list exists whichever component asks for it first.
std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> r;
    return r;
}
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> s;
    return s;
}

template <class T>
void AddTo(std::vector<T*>& list, T* c) {
    // An index of 0 or more means that the component is already listed, so entering twice adds it
    // once.
    if (c->registryIndex >= 0) return;
    c->registryIndex = static_cast<int>(list.size());
    list.push_back(c);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* c) {
    int i = c->registryIndex;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != c) return;
    // The last entry fills the gap, so removal needs no search or shifting but changes the order:
    // removing A from A, B, C leaves C, B. When c is itself the last entry, the next line writes
    // its own index, so the reset to -1 has to come afterwards.
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->registryIndex = i;
    list.pop_back();
    c->registryIndex = -1;
}

Ref<Camera> cachedCamera;

void Collect(render::FrameData& frame) {
    // Camera: world -> view for a left-handed camera looking down its +z.
    if (Camera* cam = Camera::main()) {
        const glm::mat4& w = cam->transform->localToWorldMatrix();
        // The axes are normalized so that scale on the camera or its parents doesn't stretch the
        // view.
        glm::mat4 rigid(1.0f);
        rigid[0] = glm::vec4(glm::normalize(glm::vec3(w[0])), 0);
        rigid[1] = glm::vec4(glm::normalize(glm::vec3(w[1])), 0);
        rigid[2] = glm::vec4(glm::normalize(glm::vec3(w[2])), 0);
        rigid[3] = w[3];
        frame.camera.view = glm::inverse(rigid);
        frame.camera.position = glm::vec3(w[3]);
        frame.camera.fovYDegrees = cam->fieldOfView;
        frame.camera.nearPlane = cam->nearClipPlane;
        frame.camera.farPlane = cam->farClipPlane;
    }
    frame.time = Time::time();
    frame.items.reserve(Renderers().size());
    for (MeshRenderer* r : Renderers()) {
        if (!r->isEnabled() || r->mesh == 0 || !r->gameObject->activeInHierarchy()) continue;
        render::DrawItem item;
        item.mesh = r->mesh;
        item.world = r->transform->localToWorldMatrix();
        // An item without a material keeps DrawItem's defaults for these fields.
        if (const Material* m = r->material()) {
            item.color = m->color * m->tint;
            item.shader = render::ShaderFromName(m->shader);
            item.texture = m->texture;
            item.uvScroll = m->uvScroll;
            item.boundedFill = m->boundedFill;
            item.fillFadeEnd = m->fillFadeEnd;
        }
        item.castShadow = r->castShadows;
        frame.items.push_back(item);
    }
    float dt = Time::deltaTime();
    for (ParticleSystem* ps : Systems()) {
        if (!ps->isEnabled() || !ps->gameObject->activeInHierarchy()) continue;
        // Simulation comes before the empty check, since a system with no particles yet must still
        // run to emit its first. Disabled or inactive systems are skipped above, so their
        // particles stand still meanwhile.
        ps->Simulate(dt);
        if (ps->particles().empty()) continue;
        render::ParticleBatch batch;
        batch.particles = ps->particles();
        batch.blend = ps->blend;
        batch.texture = ps->texture;
        frame.particles.push_back(std::move(batch));
    }
}
} // namespace

void MeshRenderer::OnWorldEnter() { AddTo(Renderers(), this); }
void MeshRenderer::OnWorldExit() { RemoveFrom(Renderers(), this); }
void ParticleSystem::OnWorldEnter() { AddTo(Systems(), this); }
void ParticleSystem::OnWorldExit() { RemoveFrom(Systems(), this); }

Camera* Camera::main() {
    Camera* c = cachedCamera.get();
    // The cached camera is checked again on each call because it may have been disabled,
    // deactivated or given another tag since.
    if (c && c->isEnabled() && c->gameObject->activeInHierarchy() && c->CompareTag("MainCamera")) return c;
    cachedCamera = nullptr;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        if (Camera* cam = go->GetComponent<Camera>(); cam && cam->isEnabled()) {
            cachedCamera = cam;
            return cam;
        }
    return nullptr;
}

namespace SceneRenderer {
void Install(Engine& engine) { engine.AddCollector(Collect); }
int RendererCount() { return static_cast<int>(Renderers().size()); }
int ParticleSystemCount() { return static_cast<int>(Systems().size()); }
} // namespace SceneRenderer
