#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SoundClip;
class SoundPlayer;
}  // namespace platform

namespace common {

// The game's short sounds by name and their playback. Sounds come from the class space of the
// loaded asset libraries as "<sound prefix>.<name>" (GlobeConfigUtils.soundClassPrefix; "sound"
// here); playback goes to the platform sound player at volume x the current volume, which is 0
// while muted and the base volume otherwise.
//
// One object per sound player; start-up makes it current, and the static game sound catalogue
// plays through the current one.
class SoundUtils {
  public:
    // Finds a decoded sound by qualified class name (null when no library defines it).
    using SoundSource =
        std::function<std::shared_ptr<const platform::SoundClip>(const std::string& qualifiedName)>;
    // Error lines; stderr when not set.
    using ErrorLog = std::function<void(const std::string&)>;

    SoundUtils(platform::SoundPlayer& player, SoundSource sounds, ErrorLog errorLog = {});
    ~SoundUtils();
    SoundUtils(const SoundUtils&) = delete;
    SoundUtils& operator=(const SoundUtils&) = delete;

    static SoundUtils* current();
    static void setCurrent(SoundUtils* utils);

    // Entries are "<name>,<flag>" ("BBCollision,1"). Sets the base volume and the mute switch,
    // drops every sound registered before, then registers each name once (a later entry of the
    // same name is skipped). A sound no library defines stays silent: its name is logged and
    // left out. Gives how many sounds are registered.
    size_t initInnerSounds(const std::vector<std::string>& sources, bool mute = false, double volume = 1);

    void setMute(bool mute);
    bool mute() const { return _mute; }
    // The base volume only; the current volume follows at the next setMute.
    void setVolume(double volume) { _volume = volume; }
    double volume() const { return _volume; }
    double currentVolume() const { return _currentVolume; }

    // Starts a new playback `startTime` ms into the sound, repeated `loops` times. An unknown
    // name plays nothing and writes the call to the debug trace. Gives the player's channel, 0 when nothing
    // sounds.
    int playSound(const std::string& name, double volume = 1, double startTime = 0, int loops = 0);

    bool hasSound(const std::string& name) const { return _sounds.count(name) != 0; }
    // The registered sound object of a name (null when none), so callers can tell it apart.
    std::shared_ptr<const platform::SoundClip> sound(const std::string& name) const;
    size_t size() const { return _sounds.size(); }

  private:
    void logError(const std::string& line) const;

    platform::SoundPlayer& _player;
    SoundSource _source;
    ErrorLog _errorLog;
    std::map<std::string, std::shared_ptr<const platform::SoundClip>> _sounds;
    bool _mute = false;
    double _volume = 1;
    double _currentVolume = 1;
};

}  // namespace common
