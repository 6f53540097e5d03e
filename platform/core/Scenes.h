#pragma once
// Scenes and templates ("resources") by name.
//
// A scene is a function that builds its objects; it is registered with a name and a build index.
// Loading replaces every object except those kept across loads, at the end of the frame. An
// asynchronous load reports progress that stops at 0.9 while its activation is held back, and
// completes at the end of the first frame in which activation is allowed.
// A template is built once, on first load, and instantiated as often as needed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class World;

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// The scene could not be loaded (no scene of that name): the load never progresses. It was
    /// logged; whoever shows its progress takes the loading screen away.
    bool failed() const { return failed_; }
    /// While false the load waits at 0.9.
    bool allowSceneActivation = true;

private:
    friend class SceneRegistry;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::string scene;
    long long startFrame = 0;
};

/// The scenes and templates of one world.
class SceneRegistry {
public:
    explicit SceneRegistry(World& world) : world_(world) {}
    void Register(std::string name, int buildIndex, std::function<void()> build);
    bool Has(std::string_view name) const;
    std::string NameOf(int buildIndex) const;
    /// Loads at the end of the frame. False (and logged) for an unknown scene.
    bool Request(std::string_view name);
    std::shared_ptr<AsyncOperation> RequestAsync(std::string_view name);
    const std::string& activeScene() const { return active_; }
    /// End of frame: performs a requested load.
    void EndOfFrame(long long frame);
    /// Builds a scene now (start-up and tests).
    void LoadNow(const std::string& name);

    void RegisterTemplate(std::string path, std::function<GameObject*()> build);
    GameObject* LoadTemplate(std::string_view path);
    bool HasTemplate(std::string_view path) const;
    std::vector<std::string> TemplatePaths() const;

private:
    struct SceneEntry {
        std::string name;
        int buildIndex;
        std::function<void()> build;
    };
    World& world_;
    std::vector<SceneEntry> scenes_;
    std::string active_;
    std::string requested_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    std::map<std::string, std::function<GameObject*()>, std::less<>> templateBuilders_;
    std::map<std::string, GameObject*, std::less<>> templates_;
};

// The current world's scenes and templates (World::Current()).
namespace SceneManager {
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
std::string GetActiveSceneName();
} // namespace SceneManager

namespace Resources {
/// The template at `path`, or nullptr (logged) when there is none.
GameObject* Load(std::string_view path);
void Register(std::string path, std::function<GameObject*()> build);
} // namespace Resources
