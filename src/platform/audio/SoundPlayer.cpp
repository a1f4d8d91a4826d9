/*
 * Keeps clips by name and feeds the mixer's output to an SDL device, which pulls it from its own
 * thread. play() looks up the name and applies the current volume, then the mixer holds the clip
 * until it ends. The mixer is the state shared with the callback, so the other methods that use it
 * take the device lock first.
 */
#include "platform/audio/SoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace platform {

SoundPlayer::~SoundPlayer() { close(); }

// Calling it again while open does nothing. A failure leaves no device and no subsystem reference
// behind, so a later call can try again.
bool SoundPlayer::open() {
    if (_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "[audio] no audio: " << SDL_GetError() << "\n";
        return false;
    }
    _sdlAudio = true;
    SDL_AudioSpec want{}, have{};
    want.freq = SoundClip::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = SoundClip::kChannels;
    want.samples = 1024;
    want.callback = &SoundPlayer::callback;
    want.userdata = this;
    // SDL converts if the device wants another format, so the callback always sees ours.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        std::cerr << "[audio] cannot open an audio device: " << SDL_GetError() << "\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudio = false;
        return false;
    }
    // SDL opens a device paused; the callback starts running only after this.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

// The device goes before the subsystem it belongs to. Once it is closed no callback can run, so
// the destructor can let the mixer go. A second call finds both flags cleared and does nothing.
void SoundPlayer::close() {
    if (_device) {
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudio = false;
    }
}

void SoundPlayer::lock() const {
    // Without a device there is no callback thread to hold off.
    if (_device) SDL_LockAudioDevice(_device);
}

void SoundPlayer::unlock() const {
    if (_device) SDL_UnlockAudioDevice(_device);
}

bool SoundPlayer::registerSound(const std::string& name, std::shared_ptr<const SoundClip> clip) {
    if (!clip || name.empty()) return false;
    return _sounds.emplace(name, std::move(clip)).second;
}

bool SoundPlayer::registerWav(const std::string& name, const std::string& path) {
    // Checked before loading, so a taken name costs no file read or decoding.
    if (hasSound(name)) return false;
    return registerSound(name, SoundClip::fromWavFile(path));
}

int SoundPlayer::registerFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "[audio] no sound folder " << folder << "\n";
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".wav") files.push_back(e.path());
    // Directory order is unspecified; sorting makes files load, and failures get logged, in the
    // same order on each run.
    std::sort(files.begin(), files.end());
    int n = 0;
    for (const auto& f : files) n += registerWav(f.stem().string(), f.string()) ? 1 : 0;
    return n;
}

void SoundPlayer::clearSounds() {
    lock();
    // Channels hold their own references to clips, so emptying the map alone would leave sounds
    // playing.
    _mixer.stopAll();
    unlock();
    _sounds.clear();
}

int SoundPlayer::play(const std::string& name, double volume, double startMs, int loops) {
    auto it = _sounds.find(name);
    if (it == _sounds.end()) {
        std::cerr << "[audio] no sound named \"" << name << "\" (volume " << volume << ", start " << startMs
                  << " ms, loops " << loops << ")\n";
        return 0;
    }
    lock();
    // The two volumes multiply: 1.5 at a base of 0.5 plays at 0.75. When muted the product is 0,
    // yet the channel still runs its length and counts as active.
    int id = _mixer.play(it->second, volume * currentVolume(), startMs, loops);
    unlock();
    return id;
}

size_t SoundPlayer::activeChannels() const {
    lock();
    size_t n = _mixer.activeChannels();
    unlock();
    return n;
}

void SoundPlayer::stopAll() {
    lock();
    _mixer.stopAll();
    unlock();
}

void SoundPlayer::render(float* out, size_t frames) {
    lock();
    _mixer.mix(out, frames);
    unlock();
}

void SoundPlayer::callback(void* self, uint8_t* stream, int len) {
    // SDL holds the device lock around the callback.
    auto* p = static_cast<SoundPlayer*>(self);
    // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    p->_mixer.mix(reinterpret_cast<float*>(stream), size_t(len) / (sizeof(float) * SoundClip::kChannels));
}

}  // namespace platform
