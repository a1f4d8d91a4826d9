#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A decoded sound: interleaved stereo float samples at the mixer's rate.
class SoundClip {
  public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Decodes a WAV file (any format SDL reads) and converts it to the mixer format.
    // Gives null on a missing or broken file; the error is logged.
    static std::shared_ptr<SoundClip> fromWavFile(const std::string& path);
    // Decodes WAV bytes already in memory. Gives null, with the reason in `error` when given, on a
    // broken file, a sample rate outside 1000..384000 Hz or more than kMaxSeconds of sound (a
    // tiny header must not make the converter allocate without bound).
    static std::shared_ptr<SoundClip> fromWavBytes(const uint8_t* data, size_t size,
                                                   std::string* error = nullptr);
    static constexpr double kMaxSeconds = 600;
    // Stereo frames as they are (tests, generated sounds).
    static std::shared_ptr<SoundClip> fromFrames(std::vector<float> interleavedStereo);

    const std::vector<float>& samples() const { return _samples; }
    size_t frames() const { return _samples.size() / kChannels; }
    double durationMs() const { return frames() * 1000.0 / kRate; }

  private:
    std::vector<float> _samples;
};

}  // namespace platform
