#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class DisplayObject;
class Stage;
class TextField;
}  // namespace rt

// The content file and what every screen shares about it: the parsed document, the letter lists,
// the asset folders, page-asset lookup, placement by keyword and the debug line. Static only; set
// up once at start-up and kept for the whole run.
class Model {
  public:
    static inline std::shared_ptr<pugi::xml_document> xml;
    static inline std::vector<pugi::xml_node> pageList;
    // The stage, recorded at start-up. The live size comes from stage().
    static inline std::weak_ptr<rt::Stage> stg;
    static inline std::vector<pugi::xml_node> letterGameList;
    static inline std::vector<pugi::xml_node> letterRideList;
    static inline std::string currentView;
    static inline double totalGuns = 0;
    static inline pugi::xml_node nextPopObj;
    static inline const std::string imgPath = "Assets/Images/";
    static inline const std::string sndPath = "Assets/Audios/";

    // Content beyond these is left out (and logged) when the content is set: far more than any
    // real alphabet needs, few enough that no screen stalls building what it shows.
    static constexpr std::size_t maxLetters = 256;
    static constexpr std::size_t maxWordsPerLetter = 32;
    // The menu shows its entries stacked up from the bottom and the more-apps list side by side:
    // a few fill the stage, and each one kept is built when they open.
    static constexpr std::size_t maxMenuItems = 16;
    static constexpr std::size_t maxApps = 64;
    static constexpr std::size_t maxTextBytes = 4096;
    // A document nested deeper than this does not parse.
    static constexpr int maxDepth = 64;

    // The `path` of the last page asset called `name`, "" when that asset has no path, "NA" when
    // there is none.
    static std::string getPages(const std::string& name);
    static void align(rt::DisplayObject& object, const std::string& horizontal,
                      const std::string& vertical = "bottom", double dx = 0, double dy = 0);
    // True for the conjuncts (and the words starting with them) that Hindi content draws from a clip.
    static bool isNonDevnagari(const std::string& text);
    // A "track: " line: a problem with the content (shown always), or where the app is (shown by
    // the driver and with --verbose).
    static void track(const std::string& text);
    static void trackProgress(const std::string& text);

    // Parses content text; nullptr (and the parser's complaint in `error`) when it is not
    // well-formed XML or nests deeper than maxDepth. Never throws.
    static std::shared_ptr<pugi::xml_document> parse(std::string_view text, std::string* error = nullptr);
    // Makes `document` the content (nullptr clears it), trims it to the limits above, and rebuilds
    // both letter lists from it.
    static void setContent(std::shared_ptr<pugi::xml_document> document);

    // The root element of the content file (an empty node before start-up).
    static pugi::xml_node root();
    static rt::Stage& stage();
    // The text of the element at `path` ("Audios/AudioLetter") below `node`; the node's own text
    // for an empty path; "" when anything on the way is missing.
    static std::string text(pugi::xml_node node, std::string_view path = {});
    // Root-relative shorthand: rootText("AppTitle").
    static std::string rootText(std::string_view path) { return text(root(), path); }
    // The first element called `name` anywhere in the content file, and its text.
    static pugi::xml_node find(const std::string& name);
    static std::string findText(const std::string& name) { return text(find(name)); }
    // Every element called `name` below `node`, at any depth, in document order.
    static std::vector<pugi::xml_node> descendants(pugi::xml_node node, const std::string& name);
    static std::vector<pugi::xml_node> children(pugi::xml_node node, const std::string& name);
    static std::string attribute(pugi::xml_node node, const char* name);
    static std::string language() { return rootText("Language"); }

    // A text of the app's own (a dialog's title, a caption): the content file's `Texts` / `Text`
    // whose `name` attribute is `name`, or `english` when the pack gives none (or an empty one).
    static std::string uiText(std::string_view name, std::string english);
    // `text` put into `field`; a text in Devanagari gets the Devanagari face, since the field's own
    // face may have no such glyphs.
    static void showText(rt::TextField& field, std::string text);
    static void showUiText(rt::TextField& field, std::string_view name, std::string english) {
        showText(field, uiText(name, std::move(english)));
    }
    // A whole number in the pack's digits: `Texts` / `Text` "Digits" holds the ten characters for
    // 0 to 9 ("0123456789" when the pack gives none, or gives other than ten).
    static std::string digits(long long value);
    // `typed` with every digit of the pack's own read as its ASCII digit, so an answer may be typed
    // in either set.
    static std::string asciiDigits(std::string_view typed);
    static bool isHindi() { return language() == "Hindi"; }

    // Texts read as numbers the way content values are meant: surrounding white space ignored,
    // "" is 0, "0x" introduces hexadecimal, anything else that is not a decimal number is NaN.
    static double number(std::string_view text);
    // A number cut toward zero; NaN and infinities give 0.
    static double integer(double value);
    static double integer(std::string_view text) { return integer(number(text)); }
    // The shortest text that reads back as the same double ("2", "1.7777777777777777").
    static std::string numberText(double value);
};
