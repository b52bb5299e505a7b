#pragma once

#include <string>

// What a parent sets in the parents' corner, kept in the record "flash" beside the progress:
// three volumes, the mute, captions, fullscreen and the content pack chosen. load() reads them
// (values of the wrong kind or out of range are logged and left at their defaults), save() writes
// and flushes them at once.
class Settings {
  public:
    static inline double speechVolume = 1;
    static inline double musicVolume = 1;
    static inline double effectsVolume = 1;
    static inline bool muted = false;
    static inline bool captions = false;
    static inline bool fullscreen = false;
    // The pack's folder relative to the home pack's ("" for the home pack itself).
    static inline std::string pack;

    static void load();
    static void save();
    // Hands the sound and caption settings to the sequencers and the caption strip.
    static void apply();
};
