/*
 * Keeps scenes and templates as named builder functions and runs them on a world. Asking for a
 * scene only notes its name; EndOfFrame moves asynchronous loads forward, lets a finished one take
 * over the noted name, and then hands that name to LoadNow, which clears the world and builds.
 * Templates are built by LoadTemplate on first use and kept by path. The free functions at the end
 * reach the current world's registry through Scenes().
 */
#include "platform/core/Scenes.h"
#include <stdexcept>
#include "platform/core/World.h"
#include "platform/core/Report.h"

void SceneRegistry::Register(std::string name, int buildIndex, std::function<void()> build) {
    // A name already present is updated in place, so it stays unique and keeps its position in the
    // list.
    for (auto& s : scenes_)
        if (s.name == name) {
            s.buildIndex = buildIndex;
            s.build = std::move(build);
            return;
        }
    scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

bool SceneRegistry::Has(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return true;
    return false;
}

// Build indices may repeat; the scene registered first wins. An empty result means no match.
std::string SceneRegistry::NameOf(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return s.name;
    return "";
}

bool SceneRegistry::Request(std::string_view name) {
    if (!Has(name)) {
        Report::Error("no scene named " + std::string(name));
        return false;
    }
    requested_ = std::string(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneRegistry::RequestAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        Report::Error("no scene named " + std::string(name));
        op->failed_ = true; // never progresses
        return op;
    }
    op->scene = std::string(name);
    op->startFrame = world_.clock.frameCount;
    async_.push_back(op);
    return op;
}

void SceneRegistry::EndOfFrame(long long frame) {
    for (auto it = async_.begin(); it != async_.end();) {
        auto& op = **it;
        // A load asked for in frame 10 stays at 0 until a frame number above 10 arrives. If
        // activation is allowed it then goes on to 1 in the same pass, so only a held load is seen
        // at 0.9.
        if (frame > op.startFrame || op.progress_ > 0.0f) op.progress_ = 0.9f;
        if (op.progress_ >= 0.9f && op.allowSceneActivation) {
            // Replaces a name left by Request in the same frame.
            requested_ = op.scene;
            op.progress_ = 1.0f;
            op.done_ = true;
            // Comes after the last use of op, because the list may hold the last reference to it.
            it = async_.erase(it);
        } else {
            ++it;
        }
    }
    if (!requested_.empty()) {
        std::string name = std::move(requested_);
        // A moved-from string has no specified content. Clearing before the build also lets a
        // scene requested by the builder wait for the next end of frame.
        requested_.clear();
        // Loads that were still pending belong to the scene being left.
        async_.clear();
        LoadNow(name);
    }
}

void SceneRegistry::LoadNow(const std::string& name) {
    for (auto& s : scenes_)
        if (s.name == name) {
            World& w = world_;
            w.ClearScene();
            active_ = name;
            auto build = s.build; // the builder may re-register scenes
            w.BuildScene(build);
            // Leaves at once: if the builder registered scenes, the vector may have grown and s
            // may dangle.
            return;
        }
    Report::Error("no scene named " + name);
}

void SceneRegistry::RegisterTemplate(std::string path, std::function<GameObject*()> build) {
    // Drops the kept object so that the next load uses the new builder. The path must be read here
    // before it is moved from below.
    templates_.erase(path);
    templateBuilders_[std::move(path)] = std::move(build);
}

GameObject* SceneRegistry::LoadTemplate(std::string_view path) {
    auto it = templates_.find(path);
    if (it != templates_.end()) {
        Ref<GameObject> ref(it->second);
        if (ref) return it->second;
        // The kept object no longer exists, so the entry goes and the template is built again.
        templates_.erase(it);
    }
    auto b = templateBuilders_.find(path);
    if (b == templateBuilders_.end()) {
        Report::Error("no resource at path " + std::string(path));
        return nullptr;
    }
    auto build = b->second;
    GameObject* root = world_.BuildTemplate(build);
    // A null result is not kept, so the next load runs the builder again.
    if (root) templates_[std::string(path)] = root;
    return root;
}

bool SceneRegistry::HasTemplate(std::string_view path) const { return templateBuilders_.count(path) != 0; }

// Paths come out in the map's sorted order, including templates not built yet.
std::vector<std::string> SceneRegistry::TemplatePaths() const {
    std::vector<std::string> out;
    for (auto& [k, v] : templateBuilders_) out.push_back(k);
    return out;
}

namespace {
SceneRegistry& Scenes() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world exists");
    return w->scenes();
}
} // namespace

namespace SceneManager {
void LoadScene(std::string_view name) { Scenes().Request(name); }
void LoadScene(int buildIndex) {
    std::string name = Scenes().NameOf(buildIndex);
    if (name.empty()) {
        Report::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    Scenes().Request(name);
}
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) { return Scenes().RequestAsync(name); }
std::string GetActiveSceneName() { return Scenes().activeScene(); }
} // namespace SceneManager

namespace Resources {
GameObject* Load(std::string_view path) { return Scenes().LoadTemplate(path); }
void Register(std::string path, std::function<GameObject*()> build) {
    Scenes().RegisterTemplate(std::move(path), std::move(build));
}
} // namespace Resources
