// The headless backend: no window, no sound, input left as the driver or the tests set it.
#include "platform/backend/Backend.h"

namespace {

class NullBackend final : public Backend {
public:
    void PollInput(InputState& input) override { (void)input; }
    void Present(const render::FrameData& frame) override { (void)frame; }
    AudioDevice& Audio() override { return *audio_; }

private:
    std::unique_ptr<AudioDevice> audio_ = MakeNullAudioDevice();
};

}  // namespace

std::unique_ptr<Backend> MakeNullBackend() { return std::make_unique<NullBackend>(); }
