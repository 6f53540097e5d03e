#pragma once
// Where clip files live and what the audio devices read from them.
#include <string>

namespace audio {

/// The file a clip stands for: absolute paths as they are, others under the content folder.
std::string ClipFilePath(const std::string& clip);
/// Sets the content folder clips are found in (default: the build's content folder).
void SetContentRoot(std::string folder);

/// Length in seconds of the PCM WAV file in `bytes`; false when the bytes are not one.
bool WavDuration(const std::string& bytes, double& seconds);

}  // namespace audio
