#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundClip.h"

namespace platform {

// Named short sounds played on the SDL audio device through our own mixer (SDL_mixer cannot
// play louder than the recording or start part-way in). Without a device — no sound hardware,
// or never opened — everything still works and nothing is heard; render() then lets a caller
// pull the mixed frames itself.
//
// Muting and the base volume are read when a playback starts: a sound already playing ends at
// its own volume.
class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the default output device (SDL_AUDIODRIVER picks the driver, "dummy" in tests).
    // False, with the reason logged, when there is none.
    bool open();
    void close();
    bool isOpen() const { return _device != 0; }

    // Registers a sound under `name`; a name already registered keeps its first sound.
    bool registerSound(const std::string& name, std::shared_ptr<const SoundClip> clip);
    bool registerWav(const std::string& name, const std::string& path);
    // Every *.wav of a folder under its file name without extension; gives how many loaded.
    int registerFolder(const std::string& folder);
    bool hasSound(const std::string& name) const { return _sounds.count(name) != 0; }
    void clearSounds();

    // Starts a new playback at volume x the current volume; gives its channel id, or 0 when
    // the name is unknown (logged) or nothing would sound.
    int play(const std::string& name, double volume = 1, double startMs = 0, int loops = 0);

    void setMuted(bool muted) { _muted = muted; }
    bool muted() const { return _muted; }
    void setVolume(double volume) { _volume = volume; }
    double volume() const { return _volume; }
    double currentVolume() const { return _muted ? 0 : _volume; }

    size_t activeChannels() const;
    void stopAll();

    // Mixes the next frames into `out` (stereo float). The device calls this from its thread.
    void render(float* out, size_t frames);

private:
    static void callback(void* self, uint8_t* stream, int len);
    void lock() const;
    void unlock() const;

    std::map<std::string, std::shared_ptr<const SoundClip>> _sounds;
    AudioMixer _mixer;
    bool _muted = false;
    double _volume = 1;
    uint32_t _device = 0;
    bool _sdlAudio = false;
};

}  // namespace platform
