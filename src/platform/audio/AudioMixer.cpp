/*
 * Turns play requests into channels, each a shared clip with a read position, and sums them into
 * the caller's buffer one block at a time. Positions carry over from one mix call to the next, so
 * consecutive blocks join into continuous sound. Being in the channel list is what counts as
 * playing: a channel leaves it when stopped or when its clip and repeats run out.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

int AudioMixer::play(std::shared_ptr<const SoundClip> clip, double volume, double startMs, int loops) {
    if (!clip || clip->frames() == 0) return 0;
    double start = std::max(0.0, startMs) * SoundClip::kRate / 1000.0;
    // At 44100 frames a second, 500 ms is frame 22050, so a clip of 22050 frames is refused. A
    // start that passes leaves at least one frame to play, so a repeat in mix() moves forward.
    if (!std::isfinite(start) || start >= double(clip->frames())) return 0;
    if (!std::isfinite(volume) || volume < 0) volume = 0;
    volume = std::min(volume, kMaxVolume);  // louder than this only clips; keeps the float cast defined
    size_t startFrame = size_t(start);
    int id = _nextId++;
    if (_nextId <= 0) _nextId = 1;
    _channels.push_back({id, std::move(clip), float(volume), startFrame, startFrame, std::max(0, loops)});
    return id;
}

void AudioMixer::stop(int channel) {
    _channels.erase(std::remove_if(_channels.begin(), _channels.end(), [&](const Channel& c) { return c.id == channel; }),
                    _channels.end());
}

void AudioMixer::stopAll() { _channels.clear(); }

bool AudioMixer::isPlaying(int channel) const {
    return std::any_of(_channels.begin(), _channels.end(), [&](const Channel& c) { return c.id == channel; });
}

void AudioMixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * SoundClip::kChannels, 0.0f);
    for (Channel& c : _channels) {
        const std::vector<float>& s = c.clip->samples();
        size_t total = c.clip->frames();
        size_t done = 0;
        while (done < frames && c.pos < total) {
            size_t n = std::min(frames - done, total - c.pos);
            const float* src = s.data() + c.pos * SoundClip::kChannels;
            float* dst = out + done * SoundClip::kChannels;
            for (size_t i = 0; i < n * SoundClip::kChannels; ++i) dst[i] += src[i] * c.volume;
            done += n;
            c.pos += n;
            // Rewinding inside the block lets the repeat follow without a gap. A 100-frame clip
            // started at frame 40 with one loop gives 60 + 60 frames.
            if (c.pos >= total && c.loopsLeft > 0) {
                --c.loopsLeft;
                c.pos = c.startFrame;
            }
        }
    }
    _channels.erase(std::remove_if(_channels.begin(), _channels.end(),
                                   [](const Channel& c) { return c.pos >= c.clip->frames(); }),
                    _channels.end());
    // Clamped only after all channels are added: 0.8 + 0.7 - 0.6 keeps its 0.9, where clamping the
    // running sum would give 0.4.
    for (size_t i = 0; i < frames * SoundClip::kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    _scratch.resize(frames * SoundClip::kChannels);
    mix(_scratch.data(), frames);
    for (size_t i = 0; i < _scratch.size(); ++i) out[i] = int16_t(std::lround(_scratch[i] * 32767.0f));
}

}  // namespace platform
