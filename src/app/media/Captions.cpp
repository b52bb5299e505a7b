/*
 * Maps sound files to their spoken lines and keeps track of the one caption on show. rebuild()
 * fills the map from Model's content, so it has to run again after that content changes;
 * forSound() looks a file up and resolve() fills templates. show() and hide() pass changes to the
 * view and, as plain text, to the application. The state is static, and a null owner_ means that
 * nothing is showing.
 */
#include "app/media/Captions.h"

#include "app/model/Model.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/text/KrutiDev.h"

namespace {

// Without a Runtime the line is dropped, so captions can be used before one exists. An empty line
// means that none is showing.
void announce(const std::string& line) {
    if (rt::Runtime::exists()) rt::Runtime::get().application().captionChanged(line);
}

// Later entries do not replace earlier ones: a sound shared by a page asset and a letter keeps
// the first line found.
void add(std::unordered_map<std::string, Captions::Caption>& map, const std::string& file,
         Captions::Caption caption) {
    if (file.empty() || caption.text.empty()) return;
    map.emplace(file, std::move(caption));
}

}  // namespace

void Captions::setEnabled(bool on) {
    enabled_ = on;
    // Passing the current owner makes hide() accept the call whoever is showing. Turning captions
    // on again does not bring the line back.
    if (!on && owner_) hide(owner_);
}

std::string Captions::unicode(const std::string& contentText) {
    return Model::isHindi() ? rt::krutiDevToUnicode(contentText) : contentText;
}

void Captions::rebuild() {
    bySound_.clear();
    for (pugi::xml_node asset : Model::descendants(Model::root().child("Pages"), "Asset")) {
        // Music is not a spoken line.
        if (Model::attribute(asset, "type") == "MusicLoop") continue;
        const std::string path = Model::attribute(asset, "path");
        // A list of sounds in one asset speaks its text once, with its first file.
        add(bySound_, path.substr(0, path.find(',')), {Model::attribute(asset, "text"), ""});
    }
    for (pugi::xml_node letter : Model::letterRideList) {
        const Caption said{unicode(Model::text(letter, "Description")), ""};
        for (pugi::xml_node sound : letter.child("Audios").children()) {
            if (std::string(sound.name()) == "AudioPrevLetter" ||
                std::string(sound.name()) == "AudioNextLetter")
                continue;
            add(bySound_, Model::text(sound), said);
        }
        for (pugi::xml_node word : Model::children(letter.child("Words"), "Word")) {
            const Caption named{unicode(Model::text(word, "Name")), Model::text(word, "Meaning")};
            for (pugi::xml_node sound : word.child("Audios").children())
                add(bySound_, Model::text(sound), named);
        }
    }
}

// The pointer leads into the map and is good until the next rebuild() clears it.
const Captions::Caption* Captions::forSound(const std::string& file) {
    auto it = bySound_.find(file);
    return it == bySound_.end() ? nullptr : &it->second;
}

// Walks the text one pair of # at a time: "Say #Letter.Name#!" becomes "Say ", the letter's name,
// then "!". A # without a partner stays as text, and a field such as #Name#, with neither prefix,
// adds nothing.
std::string Captions::resolve(const std::string& text, pugi::xml_node letter, pugi::xml_node word) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find('#', at);
        const std::size_t close = open == std::string::npos ? open : text.find('#', open + 1);
        if (close == std::string::npos) {
            out += text.substr(at);
            return out;
        }
        out += text.substr(at, open - at);
        std::string field = text.substr(open + 1, close - open - 1);
        pugi::xml_node from;
        if (field.rfind("Letter.", 0) == 0) {
            from = letter;
            field.erase(0, 7);
        } else if (field.rfind("Word.", 0) == 0) {
            from = word;
            field.erase(0, 5);
        }
        if (field == "PrevLetter" && from == letter && !letter.child("PrevLetter")) {
            // The letter before is the one whose next letter this is.
            const std::string name = Model::text(letter, "Name");
            for (pugi::xml_node other : Model::letterRideList)
                if (Model::text(other, "NextLetter") == name) out += unicode(Model::text(other, "Name"));
        } else if (from) {
            // Dots become slashes to form a path below the node, so "Word.A.B" is looked up as
            // "A/B".
            for (char& c : field)
                if (c == '.') c = '/';
            out += unicode(Model::text(from, field));
        }
        at = close + 1;
    }
}

void Captions::show(const void* owner, const Caption& caption) {
    if (!enabled_) return;
    // The next file of a list with the same line: it stays up, once.
    if (owner_ == owner && shown_.text == caption.text && shown_.detail == caption.detail) return;
    owner_ = owner;
    // A copy, so the line on show outlives a rebuild() that empties the map.
    shown_ = caption;
    if (view_) view_(&shown_);
    announce(shown_.line());
}

void Captions::hide(const void* owner) {
    if (!owner_ || owner != owner_) return;
    owner_ = nullptr;
    if (view_) view_(nullptr);
    announce("");
}

void Captions::setView(View view) {
    view_ = std::move(view);
    // A view set while a line is up gets it at once; otherwise null makes it start empty.
    if (view_) view_(owner_ ? &shown_ : nullptr);
}
