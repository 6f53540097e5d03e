// Matches leave nothing behind: what a build of the match scene makes goes when the scene does,
// in the mesh registry and in the window renderer's GPU copies alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/backend/Backend.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/render/Meshes.h"
#include "state/AllManager.h"
#if TORNADO_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/TestWindow.h"
#endif

namespace {

struct Held {
    size_t meshes = 0;  // in the registry
    int gpuMeshes = -1, gpuTextures = -1;  // in the window renderer (-1 headless)
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << h.meshes << " meshes, " << h.gpuMeshes << " on the GPU, " << h.gpuTextures << " textures on the GPU";
}

// Loads the match `loads` times (each on the next map) and says what was held after each load.
std::vector<Held> Reloads(Engine& engine, int loads, const std::function<Held()>& held) {
    std::vector<Held> seen;
    for (int i = 0; i < loads; ++i) {
        AllManager::mapId = 1 + i % 4;
        Random::InitState(static_cast<uint64_t>(AllManager::mapId));  // each visit to a map plays the same
        engine.scenes().LoadNow("MainScene");
        engine.Frames(2);
        seen.push_back(held());
    }
    return seen;
}

// Shared models are made and uploaded the first time a map shows them, so the first round over the
// four maps may grow; each later visit to a map holds what the visit before held.
void ExpectFlat(const std::vector<Held>& seen) {
    for (size_t i = 8; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 4]) << "load " << i + 1;
}

class SceneMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
    }
    void TearDown() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(true);
    }
};

TEST_F(SceneMemoryTest, HeadlessReloadsKeepTheMeshCount) {
    Engine engine(MakeNullBackend(), 1);
    RegisterContent(engine);
    ExpectFlat(Reloads(engine, 12, [] { return Held{render::LiveMeshCount()}; }));
}

#if TORNADO_HAVE_SDL
TEST_F(SceneMemoryTest, WindowReloadsKeepTheRenderersMeshesAndTextures) {
    std::string error;
    auto backend = MakeTestWindow(error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
    SdlBackend* window = backend.get();
    Engine engine(std::move(backend), 1);
    InstallPresentation(engine);
    RegisterContent(engine);
    ExpectFlat(Reloads(engine, 12, [&] {
        const auto& stats = window->LastFrameStats();
        return Held{render::LiveMeshCount(), stats.meshesHeld, stats.texturesHeld};
    }));
}
#endif

}  // namespace
