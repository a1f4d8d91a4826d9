#include "platform/audio/SoundClip.h"

#include <SDL.h>

#include <iostream>

namespace platform {

namespace {

// Loads one WAV from `rw` (closed here) and converts it to the mixer format; null with the reason
// on failure.
std::shared_ptr<SoundClip> decode(SDL_RWops* rw, std::string& error) {
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // Loading needs no device, but SDL must have its audio format tables: plain SDL_Init(0) is enough.
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len)) {
        error = std::string("not a readable WAV: ") + SDL_GetError();
        return nullptr;
    }
    if (wavFormat.freq < 1000 || wavFormat.freq > 384000 || wavFormat.channels == 0) {
        SDL_FreeWAV(buf);
        error = "unsupported sample rate " + std::to_string(wavFormat.freq) + " Hz";
        return nullptr;
    }
    const double frameBytes = double(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
    if (frameBytes <= 0 || len / frameBytes / wavFormat.freq > SoundClip::kMaxSeconds) {
        SDL_FreeWAV(buf);
        error = "sound longer than " + std::to_string(int(SoundClip::kMaxSeconds)) + " s";
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq,
                                                 AUDIO_F32SYS, SoundClip::kChannels, SoundClip::kRate);
    if (!stream) {
        error = std::string("cannot convert: ") + SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL 2.26's resampler keeps its last block back even on a flush: feed a tail of silence
    // and cut the output to the length the input makes.
    const size_t inFrames = size_t(len / frameBytes);
    const size_t wantFrames = size_t(double(inFrames) * SoundClip::kRate / wavFormat.freq + 0.5);
    std::vector<Uint8> tail(size_t(frameBytes) * size_t(wavFormat.freq / 10 + 4096),
                            wavFormat.format == AUDIO_U8 ? 0x80 : 0);
    std::vector<float> out;
    bool ok = SDL_AudioStreamPut(stream, buf, int(len)) == 0 &&
              SDL_AudioStreamPut(stream, tail.data(), int(tail.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(buf);
    // SDL_AudioStreamAvailable can report 0 while the last resampled block is still waiting, so
    // read until SDL_AudioStreamGet itself gives nothing.
    float chunk[4096];
    while (ok) {
        int got = SDL_AudioStreamGet(stream, chunk, int(sizeof chunk));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        out.insert(out.end(), chunk, chunk + size_t(got) / sizeof(float));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) {
        error = std::string("conversion failed: ") + SDL_GetError();
        return nullptr;
    }
    if (out.size() > wantFrames * SoundClip::kChannels) out.resize(wantFrames * SoundClip::kChannels);
    return SoundClip::fromFrames(std::move(out));
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::fromFrames(std::vector<float> interleavedStereo) {
    auto c = std::make_shared<SoundClip>();
    interleavedStereo.resize(interleavedStereo.size() / kChannels * kChannels);
    c->_samples = std::move(interleavedStereo);
    return c;
}

std::shared_ptr<SoundClip> SoundClip::fromWavFile(const std::string& path) {
    std::string error;
    auto clip = decode(SDL_RWFromFile(path.c_str(), "rb"), error);
    if (!clip) std::cerr << "[audio] cannot load " << path << ": " << error << "\n";
    return clip;
}

std::shared_ptr<SoundClip> SoundClip::fromWavBytes(const uint8_t* data, size_t size, std::string* error) {
    std::string why;
    std::shared_ptr<SoundClip> clip;
    if (!data || size == 0 || size > 0x7fffffff) {
        why = "empty or oversized WAV data";
    } else {
        clip = decode(SDL_RWFromConstMem(data, int(size)), why);
    }
    if (!clip && error) *error = why;
    return clip;
}

}  // namespace platform
