#include "platform/audio/SoundClip.h"

#include <SDL.h>

#include <iostream>

namespace platform {

std::shared_ptr<SoundClip> SoundClip::fromFrames(std::vector<float> interleavedStereo) {
    auto c = std::make_shared<SoundClip>();
    interleavedStereo.resize(interleavedStereo.size() / kChannels * kChannels);
    c->_samples = std::move(interleavedStereo);
    return c;
}

std::shared_ptr<SoundClip> SoundClip::fromWavFile(const std::string& path) {
    // Loading needs no device, but SDL must have its audio format tables: plain SDL_Init(0) is enough.
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) {
        std::cerr << "[audio] cannot load " << path << ": " << SDL_GetError() << "\n";
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, kChannels, kRate);
    if (!stream) {
        std::cerr << "[audio] cannot convert " << path << ": " << SDL_GetError() << "\n";
        SDL_FreeWAV(buf);
        return nullptr;
    }
    std::vector<float> out;
    bool ok = SDL_AudioStreamPut(stream, buf, int(len)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(buf);
    while (ok) {
        int avail = SDL_AudioStreamAvailable(stream);
        if (avail <= 0) break;
        size_t at = out.size();
        out.resize(at + size_t(avail) / sizeof(float));
        int got = SDL_AudioStreamGet(stream, out.data() + at, avail);
        if (got < 0) {
            ok = false;
            break;
        }
        out.resize(at + size_t(got) / sizeof(float));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) {
        std::cerr << "[audio] conversion of " << path << " failed: " << SDL_GetError() << "\n";
        return nullptr;
    }
    return fromFrames(std::move(out));
}

}  // namespace platform
