// The UI's wiring into an engine: one UI state per engine, owned by the hooks Install adds (the
// event system's input hook and the collector), and what drawing and the event system share:
// which canvases are visible, a canvas's graphics in draw order, the window the canvases are
// fitted to. Also the font settings.
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <memory>
#include <utility>
#include "platform/engine/Engine.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UIInternal.h"

namespace {

// The hooks own the state: when an engine goes away its hooks do, and the entry here expires,
// so a later engine at the same address starts afresh.
std::vector<std::pair<Engine*, std::weak_ptr<UIState>>>& Installed() {
    static std::vector<std::pair<Engine*, std::weak_ptr<UIState>>> list;
    return list;
}

UIState* StateOf(Engine* e) {
    for (auto& [engine, state] : Installed())
        if (engine == e)
            if (auto s = state.lock()) return s.get();
    return nullptr;
}

}  // namespace

UIState* UIInternal::State() { return Engine::Exists() ? StateOf(&Engine::Get()) : nullptr; }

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
    auto& list = Installed();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& p) { return p.second.expired(); }), list.end());
    if (StateOf(&engine)) return;
    auto state = std::make_shared<UIState>();
    state->engine = &engine;
    engine.AddInputHook([state] { UIInternal::RouteInput(*state); });
    engine.AddCollector([state](render::FrameData& f) { UIInternal::CollectInto(f, state.get()); });
    list.emplace_back(&engine, state);
}

bool IsInstalled() { return UIInternal::State() != nullptr; }

void LayoutNow() {
    if (!Engine::Exists()) return;
    UIInternal::LayoutPass(EventSystem::CanvasSize(), Engine::Get().input().textComposition);
}

void Collect(render::FrameData& frame) {
    if (!Engine::Exists()) return;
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
