// The UI's wiring into an engine: one UI state per engine, owned by the hooks Install adds (the
// event system's input hook and the collector) and provided to the engine's world, where the UI
// code finds it; and what drawing and the event system share:
// which canvases are visible, a canvas's graphics in draw order, the window the canvases are
// fitted to. Also the font settings.
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <memory>
#include <utility>
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UIInternal.h"

UIState* UIInternal::State() {
    World* w = World::Current();
    return w ? w->Find<UIState>() : nullptr;
}
UIState* UIInternal::StateOf(const Component& c) { return c.gameObject ? c.gameObject->world().Find<UIState>() : State(); }
InputState* UIInternal::Input() {
    World* w = World::Current();
    return w ? w->Find<InputState>() : nullptr;
}
Backend* UIInternal::TheBackend() {
    World* w = World::Current();
    return w ? w->Find<Backend>() : nullptr;
}

bool UIInternal::Visible(const Canvas* c) { return c->isEnabled() && c->gameObject->activeInHierarchy(); }

void UIInternal::Gather(GameObject* go, std::vector<Graphic*>& out, std::vector<Button*>* buttons, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isRoot)
        if (const Canvas* nested = Find<Canvas>(go); nested && !nested->isEnabled()) return;
    for (const auto& c : go->components()) {
        if (Graphic* g = AsGraphic(c.get())) {
            if (g->isEnabled()) out.push_back(g);
        } else if (buttons) {
            if (auto* b = As<Button>(c.get()); b && b->isEnabled()) buttons->push_back(b);
        }
    }
    for (Transform* child : go->transform->children()) Gather(child->gameObject, out, buttons, false);
}

Vector2 UIInternal::ReferenceWindow(const InputState& in) {
    Vector2 w = in.windowSize;
    if (!(w.x >= 1.0f) || !(w.y >= 1.0f) || !Finite(w) || w.x > 1e6f || w.y > 1e6f)
        return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    return w;
}

namespace UISystem {

void Install(Engine& engine) {
    if (engine.world().Find<UIState>()) return;
    // The hooks own the state; the world, which the engine destroys first, only points at it.
    auto state = std::make_shared<UIState>();
    engine.AddInputHook([state] { UIInternal::RouteInput(*state); });
    engine.AddCollector([state](render::FrameData& f) { UIInternal::CollectInto(f, state.get()); });
    engine.world().Provide<UIState>(state.get());
}

bool IsInstalled() { return UIInternal::State() != nullptr; }

void LayoutNow() {
    const InputState* in = UIInternal::Input();
    if (!in) return;
    UIInternal::LayoutPass(EventSystem::CanvasSize(), in->textComposition);
}

void Collect(render::FrameData& frame) {
    if (!UIInternal::Input()) return;
    UIInternal::CollectInto(frame, UIInternal::State());
}

}  // namespace UISystem

// ---- settings --------------------------------------------------------------------------------

namespace UISettings {
void SetFontPath(const std::string& path) { uitext::FontAtlas::Instance().SetPath(path); }
const std::string& FontPath() { return uitext::FontAtlas::Instance().path(); }
bool FontLoaded() { return uitext::FontAtlas::Instance().loaded(); }
render::TextureId FontAtlasTexture() { return uitext::FontAtlas::Instance().texture(); }
}  // namespace UISettings
