#pragma once

#include <functional>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>

// The text of what is being said, for children who are hard of hearing and parents in a noisy
// room. Each sound file of the content has its line (a page asset its `text`, a letter's sounds its
// description, a word's its name and meaning); a sequencer shows the line of the file it plays and
// takes it away when the file ends or is cut. Texts are Unicode: legacy-encoded Hindi fields are
// converted. Static, like the content it reads.
class Captions {
  public:
    struct Caption {
        std::string text;    // in the pack's script
        std::string detail;  // a second line in Latin script (a Hindi word's English meaning), or ""
        // One line, as the driver prints it.
        std::string line() const { return detail.empty() ? text : text + " (" + detail + ")"; }
    };
    // Shows a caption, or "nothing" for null.
    using View = std::function<void(const Caption*)>;

    // Whether captions show at all; turning them off takes the current one away.
    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }

    // Reads every sound's line from the content now set in Model.
    static void rebuild();
    // The line of a sound file (its path below the sound folder); null when it has none.
    static const Caption* forSound(const std::string& file);
    // A template's "#Letter.Name#"-style fields filled from `letter` and `word`, converted to
    // Unicode like every caption.
    static std::string resolve(const std::string& text, pugi::xml_node letter, pugi::xml_node word = {});
    // A content text in the script it shows in (Hindi fields converted from the legacy encoding).
    static std::string unicode(const std::string& contentText);

    // `owner` shows `caption` in place of whatever showed; hide() takes it away only while it is
    // still the owner's, so a sequencer that ends late does not clear another's line.
    static void show(const void* owner, const Caption& caption);
    static void hide(const void* owner);
    // The strip that draws captions (one at a time; null when none draws).
    static void setView(View view);

  private:
    static inline bool enabled_ = false;
    static inline const void* owner_ = nullptr;
    static inline Caption shown_;
    static inline View view_;
    static inline std::unordered_map<std::string, Caption> bySound_;
};
