#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace platform {

// Sums the playing sounds into stereo float frames. Volumes may exceed 1 (a hard strike plays
// louder than the recording); the sum is clamped to full scale. Not thread-safe: the owner locks.
class AudioMixer {
public:
    // Volumes above 1 are louder; beyond this every sample clips anyway.
    static constexpr double kMaxVolume = 1000;

    // Starts a playback `startMs` into the clip, played once and then `loops` more times, each
    // repeat from the same start point. Gives the channel id, or 0 when nothing would sound
    // (no clip, start at or past its end).
    int play(std::shared_ptr<const SoundClip> clip, double volume, double startMs = 0, int loops = 0);
    void stop(int channel);
    void stopAll();
    bool isPlaying(int channel) const;
    size_t activeChannels() const { return _channels.size(); }

    // Writes `frames` stereo frames; channels that run out are dropped.
    void mix(float* out, size_t frames);
    void mix(int16_t* out, size_t frames);

private:
    struct Channel {
        int id;
        std::shared_ptr<const SoundClip> clip;
        float volume;
        size_t startFrame;
        size_t pos;
        int loopsLeft;
    };
    std::vector<Channel> _channels;
    std::vector<float> _scratch;
    int _nextId = 1;
};

}  // namespace platform
