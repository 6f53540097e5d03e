#pragma once
// The OpenAL Soft sound output: WAV clips loaded once per path, a fixed pool of sources.
#include <memory>
#include <string>
#include "platform/audio/AudioDevice.h"

/// Opens the default sound device; nullptr (and the reason in `error`) when there is none.
std::unique_ptr<AudioDevice> MakeOpenAlAudioDevice(std::string* error = nullptr);
