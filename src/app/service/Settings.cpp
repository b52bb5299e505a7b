/*
 * Moves the parents' settings between static members, the shared record and the players. load()
 * fills the members, apply() pushes them to sound and captions, and save() writes them back, so a
 * change is heard only after apply() and kept only after save(). Without a record, load() and
 * save() do nothing and the members stay as they are.
 */
#include "app/service/Settings.h"

#include <cmath>

#include "app/media/Captions.h"
#include "app/media/SoundPlayer.h"
#include "app/service/SO.h"
#include "runtime/app/Runtime.h"
#include "runtime/io/Store.h"

namespace {

void complain(const std::string& key, const nlohmann::json& value) {
    rt::Runtime::get().log("settings: " + key + " ignored (" + value.dump() + ")");
}

// A missing key is normal and passes silently; a bad value is logged. Either way `out` keeps what
// it held, so 1.5 leaves a volume of 1 at 1, while 0 and 1 themselves are accepted.
void readVolume(const rt::Store& store, const std::string& key, double& out) {
    const nlohmann::json value = store.get(key);
    if (value.is_null()) return;
    // The type is tested first because get<double>() throws on a string. NaN needs its own test,
    // as it is neither below 0 nor above 1.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
        value.get<double>() > 1) {
        complain(key, value);
        return;
    }
    out = value.get<double>();
}

void readFlag(const rt::Store& store, const std::string& key, bool& out) {
    const nlohmann::json value = store.get(key);
    if (value.is_null()) return;
    if (!value.is_boolean()) {
        complain(key, value);
        return;
    }
    out = value.get<bool>();
}

}  // namespace

void Settings::load() {
    rt::Store* store = SO::record();
    if (!store) return;
    readVolume(*store, "speechVolume", speechVolume);
    readVolume(*store, "musicVolume", musicVolume);
    readVolume(*store, "effectsVolume", effectsVolume);
    readFlag(*store, "muted", muted);
    readFlag(*store, "captions", captions);
    readFlag(*store, "fullscreen", fullscreen);
    const nlohmann::json chosen = store->get("pack");
    // Only the type is checked here; whether the folder still holds a pack is found out when Main
    // asks Packs::folderFor().
    if (chosen.is_string()) {
        pack = chosen.get<std::string>();
    } else if (!chosen.is_null()) {
        complain("pack", chosen);
    }
}

void Settings::save() {
    rt::Store* store = SO::record();
    if (!store) return;
    store->set("speechVolume", speechVolume);
    store->set("musicVolume", musicVolume);
    store->set("effectsVolume", effectsVolume);
    store->set("muted", muted);
    store->set("captions", captions);
    store->set("fullscreen", fullscreen);
    store->set("pack", pack);
    store->flush();
}

// Leaves out fullscreen and the pack, which Main::applySettings() puts into effect itself.
void Settings::apply() {
    SoundPlayer::setGroupVolume(SoundGroup::speech, speechVolume);
    SoundPlayer::setGroupVolume(SoundGroup::music, musicVolume);
    SoundPlayer::setGroupVolume(SoundGroup::effects, effectsVolume);
    SoundPlayer::setMuted(muted);
    Captions::setEnabled(captions);
}
