/*
 * Registers named sounds and starts their playback. initInnerSounds resolves each name to a clip
 * through the source callback and stores it both in the local map and in the player; playSound
 * then checks the map before it passes the name on. Volume and mute meet in _currentVolume, which
 * setMute alone recomputes. The current instance is a plain pointer that owns nothing.
 */
#include "common/sound/SoundUtils.h"

#include <iostream>

#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/GlobeUtil.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundPlayer.h"

namespace common {

namespace {
SoundUtils* g_current = nullptr;
}

SoundUtils::SoundUtils(platform::SoundPlayer& player, SoundSource sounds, ErrorLog errorLog)
    : _player(player), _source(std::move(sounds)), _errorLog(std::move(errorLog)) {}

SoundUtils::~SoundUtils() {
    // Destroying an instance that has already been replaced leaves the newer one current.
    if (g_current == this) g_current = nullptr;
}

SoundUtils* SoundUtils::current() {
    return g_current;
}

void SoundUtils::setCurrent(SoundUtils* utils) {
    g_current = utils;
}

void SoundUtils::logError(const std::string& line) const {
    if (_errorLog) {
        _errorLog(line);
    } else {
        std::cerr << "[sound] " << line << "\n";
    }
}

size_t SoundUtils::initInnerSounds(const std::vector<std::string>& sources, bool mute, double volume) {
    _volume = volume;
    // Must follow the line above, since setMute derives the current volume from _volume.
    setMute(mute);
    _sounds.clear();
    _player.clearSounds();
    for (const std::string& entry : sources) {
        // Without a comma, find gives npos and the whole entry is the name.
        const std::string name = entry.substr(0, entry.find(','));
        if (name.empty() || _sounds.count(name)) continue;
        const std::string className = GlobeConfigUtils::soundClassName(name);
        // An unset source counts as finding no clip, so every name is then logged and skipped.
        std::shared_ptr<const platform::SoundClip> clip = _source ? _source(className) : nullptr;
        if (!clip) {
            logError("SoundUtils.initInnerSounds: no sound class " + className + "; " + name +
                     " stays silent");
            continue;
        }
        _sounds[name] = clip;
        _player.registerSound(name, clip);
    }
    return _sounds.size();
}

void SoundUtils::setMute(bool mute) {
    _mute = mute;
    _currentVolume = mute ? 0 : _volume;
}

int SoundUtils::playSound(const std::string& name, double volume, double startTime, int loops) {
    if (!_sounds.count(name)) {
        // Missing sounds were reported once at registration; a contact sound would repeat it
        // many times a shot, so this goes to the debug trace only.
        GlobeUtil::debugTrace("SoundUtils.playSound no sound", name, volume, startTime, loops);
        return 0;
    }
    // The volumes multiply: 0.5 at a current volume of 0.8 plays at 0.4. While muted the player is
    // still called, with volume 0.
    return _player.play(name, volume * _currentVolume, startTime, loops);
}

std::shared_ptr<const platform::SoundClip> SoundUtils::sound(const std::string& name) const {
    auto it = _sounds.find(name);
    return it == _sounds.end() ? nullptr : it->second;
}

}  // namespace common
