/*
 * Checks a content pack on disk and collects a list of problems, each with its file, element and
 * message, instead of stopping at the first. The run method goes through the main data file, the
 * bingo file, the ride file, the library drawings and the folder links in that order. The main
 * data check comes first because it fills the letter list and the count of game letters, which
 * later checks compare against. Media files are tested through a shared checker that answers with
 * an empty string when it finds nothing to report.
 */
#include "ContentLint.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "BuildInfo.h"
#include "app/activities/tracing/StrokeFile.h"
#include "app/activities/tracing/TracingActivity.h"
#include "app/model/Model.h"
#include "app/model/PackNames.h"
#include "app/shell/ScreenKinds.h"
#include "runtime/core/AppPath.h"

namespace fs = std::filesystem;

namespace {

const char* dataFile = PackNames::contentFile;
const char* bingoFile = PackNames::bingoFile;
const char* rideFile = PackNames::rideFile;
const std::string imgPath = Model::imgPath;
const std::string sndPath = Model::sndPath;

// These may stand at any depth but must occur once in the whole document, whereas rootChildren
// below must be direct children of App.
const char* anywhereOnce[] = {"FeedbackURL", "RateUsURL",           "FacebookURL",  "TwitterURL",
                              "Apps",        "ConfigurationValues", "BalloonValues"};
const char* rootChildren[] = {"Language",      "AppTitle",    "AppBackgroundImage",
                              "AppTitleImage", "LaunchAudio", "Colors",
                              "Pages",         "Menu",        "AlphabetDataRoot"};

// Placeholders that may stand in a bingo audio list in place of a sound path. The match is exact,
// including case and both '#' signs.
const std::set<std::string> resolvedPlaceholders = {
    "#Word.Audios.AudioWord#",           "#Word.Audios.AudioWordDetail#",
    "#Letter.Audios.AudioLetter#",       "#Letter.Audios.AudioLetterSound#",
    "#Letter.Audios.LetterDetailSound#", "#Letter.Audios.AudioPrevLetter#",
    "#Letter.Audios.AudioNextLetter#"};

// Accepts '#' and six hex digits in either case: "#1a2B3c" passes, "#fff" and "1a2b3c" do not. The
// lambda takes unsigned char because isxdigit is undefined for negative values.
bool isColor(const std::string& s) {
    return s.size() == 7 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool isWebAddress(const std::string& s) {
    return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
}

// The app treats an entry as a sound path when ".mp3" appears after its first character.
bool isSoundPath(const std::string& entry) {
    // Lowered first so that "a.MP3" counts. A bare ".mp3" is found at 0 and does not.
    std::string lower = entry;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    auto at = lower.find(".mp3");
    return at != std::string::npos && at > 0;
}

// Reads the leading number as a double and cuts it to a whole one, so "3.7" gives 3 and "12 s"
// gives 12. Empty text or text that starts with a letter returns false and leaves out untouched.
bool parseInt(const std::string& s, long& out) {
    std::istringstream in(s);
    double v;
    if (!(in >> v)) return false;
    out = static_cast<long>(v);
    return true;
}

// Follows a slash-separated path of child elements. Pugixml gives empty text for a missing node,
// so a missing element and an empty one look the same to callers, and sound() or picture() then
// reports the path as empty.
std::string text(const pugi::xml_node& node, const char* path) {
    return node.first_element_by_path(path).text().get();
}

// Takes a zero-based index and writes it one-based, as XPath does: ("Letter", 0) gives
// "Letter[1]".
std::string indexed(const std::string& name, size_t i) {
    return name + "[" + std::to_string(i + 1) + "]";
}

}  // namespace

// An empty contentDir falls back to the build's source folder. That folder matters only to
// checkLinks, where it is the second place a link may lead to.
ContentLint::ContentLint(std::string appDir, std::string contentDir)
    : appDir_(std::move(appDir)),
      contentDir_(contentDir.empty() ? rt::build::sourceDir : std::move(contentDir)) {}

void ContentLint::report(const std::string& file, const std::string& element, const std::string& message) {
    problems_.push_back({file, element, message});
}

// Reports a missing or malformed file itself, so callers only need to return on false. The file is
// read in binary so that the reported offset counts the bytes on disk. load_buffer copies its
// input, which lets the local string go while doc lives on.
bool ContentLint::load(const std::string& relative, pugi::xml_document& doc) {
    std::ifstream in(fs::path(appDir_) / relative, std::ios::binary);
    if (!in) {
        report(relative, "(file)", "file not found");
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string s = buf.str();
    pugi::xml_parse_result r = doc.load_buffer(s.data(), s.size());
    if (!r) {
        report(
            relative, "(file)",
            std::string("not well-formed XML at byte ") + std::to_string(r.offset) + ": " + r.description());
        return false;
    }
    return true;
}

// The path is relative to sndPath inside the pack. An empty one is reported here, because joining
// it would test the sound folder itself; callers with an optional sound must therefore skip empty
// paths before calling.
void ContentLint::sound(const std::string& file, const std::string& element, const std::string& path) {
    if (path.empty()) {
        report(file, element, "sound path is empty");
        return;
    }
    std::string problem = media_.sound((fs::path(appDir_) / (sndPath + path)).string());
    if (!problem.empty()) report(file, element, "sound " + sndPath + path + ": " + problem);
}

// Works like sound(), but under imgPath. bitmapOnly sends the file to media_.bitmap; it is passed
// as true for the background, title, splash, app icons and question mark, while the letter glyphs,
// which are .svg files, go through media_.picture.
void ContentLint::picture(const std::string& file, const std::string& element, const std::string& path,
                          bool bitmapOnly) {
    if (path.empty()) {
        report(file, element, "picture path is empty");
        return;
    }
    std::string full = (fs::path(appDir_) / (imgPath + path)).string();
    std::string problem = bitmapOnly ? media_.bitmap(full) : media_.picture(full);
    if (!problem.empty()) report(file, element, "picture " + imgPath + path + ": " + problem);
}

// checkData must run before checkRide, which reads dataLoaded_ and letters_ to know how long the
// letter list is.
std::vector<ContentLint::Problem> ContentLint::run() {
    problems_.clear();
    checkData();
    checkBingo();
    checkRide();
    checkLibrary();
    checkLinks("Assets", 0);
    return problems_;
}

// A failed load or a wrong root element ends this check early, since every later lookup would only
// add a report about the same cause. data_ is a member because letters_ keeps node handles into it
// after this method returns.
void ContentLint::checkData() {
    dataLoaded_ = load(dataFile, data_);
    if (!dataLoaded_) return;
    pugi::xml_node root = data_.document_element();
    if (std::string(root.name()) != "App") {
        report(dataFile, root.name(), "root element must be App");
        return;
    }
    for (const char* name : rootChildren)
        if (!root.child(name)) report(dataFile, name, "missing child of App");
    for (const char* name : anywhereOnce) {
        auto found = data_.select_nodes((std::string("//") + name).c_str());
        if (found.size() != 1)
            report(dataFile, name, "must occur exactly once, found " + std::to_string(found.size()));
    }
    // A missing link reads as empty text and fails the address test too, so it is reported twice:
    // once for its count and once for its value.
    for (const char* link : {"FeedbackURL", "RateUsURL", "FacebookURL", "TwitterURL"}) {
        std::string value = data_.select_node((std::string("//") + link).c_str()).node().text().get();
        if (!isWebAddress(value)) report(dataFile, link, "not an http or https address: \"" + value + "\"");
    }

    picture(dataFile, "AppBackgroundImage", text(root, "AppBackgroundImage"), true);
    picture(dataFile, "AppTitleImage", text(root, "AppTitleImage"), true);
    sound(dataFile, "LaunchAudio", text(root, "LaunchAudio"));
    // The path is fixed here and not read from the data file, so the picture is required in every
    // pack.
    picture(dataFile, "(splash)", "AppImages/slash.jpg", true);

    for (auto texts : root.children("Texts")) {
        for (auto entry : texts.children("Text")) {
            const std::string name = entry.attribute("name").value();
            const std::string where = "Texts/Text[@name='" + name + "']";
            if (std::find(PackNames::uiTexts.begin(), PackNames::uiTexts.end(), name) ==
                PackNames::uiTexts.end()) {
                report(dataFile, where, "not a text the app shows");
            } else if (name == "Digits") {
                std::string digits = entry.text().get();
                // Counts UTF-8 characters by skipping continuation bytes, those of the form
                // 10xxxxxx. Ten Devanagari digits take 30 bytes but count as 10, the same as
                // "0123456789".
                auto characters = std::count_if(digits.begin(), digits.end(),
                                                [](unsigned char c) { return (c & 0xC0) != 0x80; });
                if (characters != 10) report(dataFile, where, "needs the ten digits 0 to 9");
            }
        }
    }

    size_t colors = 0;
    for (auto c : root.child("Colors").children("Color")) {
        if (!isColor(c.text().get()))
            report(dataFile, indexed("Colors/Color", colors),
                   std::string("not a colour: \"") + c.text().get() + "\"");
        ++colors;
    }
    if (colors == 0) report(dataFile, "Colors", "no Color: the letter grid needs at least one");

    size_t entries = 0;
    for (auto item : root.child("Menu").children("MenuItem")) {
        std::string where = indexed("Menu/MenuItem", entries++);
        if (std::string(item.child("Name").text().get()).empty()) report(dataFile, where, "Name is empty");
        // Menu colours are required only when the pack's language is not Hindi.
        if (root.child("Language").text().get() != std::string("Hindi") &&
            !isColor(item.child("Name").attribute("bgColor").value()))
            report(dataFile, where + "/Name", "bgColor is not a colour");
    }
    if (entries < 4)
        report(dataFile, "Menu", "fewer than four MenuItem entries: some activities cannot be opened");

    // Matches only an App directly under Apps, so the root App element is not taken for an entry.
    for (auto app : data_.select_nodes("//Apps/App")) {
        pugi::xml_node a = app.node();
        picture(dataFile, "Apps/App/ImageURL", a.child("ImageURL").text().get(), true);
        if (!isWebAddress(a.child("AppURL").text().get()))
            report(dataFile, "Apps/App/AppURL", "not an http or https address");
    }
    // checkLetters has to run before the two checks after it: it fills gameLetters_ for the gun
    // limit and letters_ for the strokes.
    checkPages(root);
    checkLetters(root);
    checkGameSettings(root);
    checkStrokes(root);
}

// The tracing strokes, when the pack has them: every letter in the games has a form for each
// character of its name, and every stroke runs inside its form's outline.
void ContentLint::checkStrokes(const pugi::xml_node& root) {
    const std::string file = text(root, tracingStrokesElement);
    const auto entries = static_cast<int>(root.child("Menu").select_nodes("MenuItem").size());
    if (!root.child(tracingStrokesElement)) {
        // Menu entries count by position, so an activity is offered once the menu has at least
        // menuId items. Without strokes that is a fault only if the menu reaches tracing; a
        // shorter menu returns quietly.
        if (entries >= tracingActivity().menuId)
            report(dataFile, "Menu",
                   "the menu offers tracing, but no " + std::string(tracingStrokesElement) +
                       " names its strokes");
        return;
    }
    if (file.empty()) {
        report(dataFile, tracingStrokesElement, "names no file");
        return;
    }
    // Tested before the file is opened, so the check itself never reads such a path. The search
    // for ".." is a plain substring test and also refuses a name like "a..b.xml".
    if (fs::path(file).is_absolute() || file.find("..") != std::string::npos) {
        report(dataFile, tracingStrokesElement, "\"" + file + "\" leads out of the app folder");
        return;
    }
    std::ifstream in(fs::path(appDir_) / file, std::ios::binary);
    if (!in) {
        report(file, "(file)", "file not found");
        return;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::vector<std::string> problems;
    const auto strokes = StrokeFile::parse(buf.str(), problems);
    // Reported before the null test, because parse can describe what went wrong even when it
    // returns no strokes.
    for (const std::string& problem : problems) report(file, "Strokes", problem);
    if (!strokes) return;
    // Drawn paths and outlines are both flattened; this much slack covers the difference.
    const double tolerance = strokes->em * 0.005, step = strokes->em * 0.004;
    for (const LetterForm& form : strokes->forms) {
        const std::string where = "Form '" + form.character + "'";
        const auto contours = StrokeFile::contours(form.outline);
        if (contours.empty()) {
            report(file, where, "no outline (or one that does not read)");
            // Without an outline every sampled point would count as outside, so the strokes of
            // this form are skipped after the one report.
            continue;
        }
        for (std::size_t i = 0; i < form.strokes.size(); ++i) {
            const StrokePath& path = form.strokes[i];
            int outside = 0;
            // The extra half step brings the last sample within half a step of the stroke's end
            // whatever its length. With a step of 4 and a length of 11 the samples are 0, 4, 8 and
            // 12, so pointAt can be asked for a distance slightly past the end.
            for (double s = 0; s <= path.length() + step / 2; s += step)
                outside += !StrokeFile::inside(contours, path.pointAt(s), tolerance);
            if (outside > 0)
                report(file, where + " stroke " + std::to_string(i + 1),
                       std::to_string(outside) + " points outside the letter's outline");
        }
    }
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        if (std::string(letters_[i].attribute("EligibleForGame").value()) == "0") continue;
        const std::string name = text(letters_[i], "Name");
        // Walks the name one UTF-8 character at a time. n starts at the lead byte and grows over
        // continuation bytes, so "A" takes 1 byte and a Devanagari letter 3. A combining vowel
        // sign is a character of its own here and needs its own form.
        for (std::size_t at = 0; at < name.size();) {
            std::size_t n = 1;
            while (at + n < name.size() && (static_cast<unsigned char>(name[at + n]) & 0xc0) == 0x80) ++n;
            const std::string character = name.substr(at, n);
            at += n;
            if (!strokes->form(character))
                report(file, indexed("AlphabetDataRoot/Letter", i), "no strokes for '" + character + "'");
        }
    }
}

// Collects the asset names defined under Pages, then compares them with those the offered screens
// need, and last looks for Asset elements that stand elsewhere.
void ContentLint::checkPages(const pugi::xml_node& root) {
    std::set<std::string> defined;
    for (auto group : root.child("Pages").children("PageGroup")) {
        for (auto asset : group.select_nodes(".//Asset")) {
            pugi::xml_node a = asset.node();
            std::string name = a.attribute("name").value();
            std::string where = "Asset \"" + name + "\"";
            defined.insert(name);
            std::string path = a.attribute("path").value();
            // One asset name stands for a picture; the path of any other is checked as a sound.
            if (name == PackNames::pictureAsset) {
                picture(dataFile, where, path);
            } else {
                sound(dataFile, where, path);
            }
        }
    }
    // A pack plays the shell's assets and those of each activity its menu offers.
    const auto entries = static_cast<int>(root.child("Menu").select_nodes("MenuItem").size());
    // A kind whose menuId is greater than the number of menu entries is left out, so a pack with a
    // short menu need not define assets for activities it cannot open.
    ScreenKinds offered;
    for (const auto& kind : screenKinds())
        if (kind.menuId <= entries) offered.push_back(kind);
    for (const auto& name : allPageAssets(offered))
        if (!defined.count(name))
            report(dataFile, std::string("Asset \"") + name + "\"", "page asset not defined");
    for (auto stray : data_.select_nodes("//Asset")) {
        bool inPages = false;
        // Climbs through all ancestors, so an Asset nested deeper in a PageGroup still counts, but
        // that PageGroup must be a direct child of Pages.
        for (auto p = stray.node().parent(); p; p = p.parent())
            if (std::string(p.name()) == "PageGroup" && std::string(p.parent().name()) == "Pages")
                inPages = true;
        if (!inPages)
            report(dataFile, std::string("Asset \"") + stray.node().attribute("name").value() + "\"",
                   "stands outside Pages/PageGroup and is never found");
    }
}

// Fills letters_ and gameLetters_ while checking each letter, its media and its words. The
// elements stay in document order, which the ride check relies on when it treats a first letter
// number as a position in the list.
void ContentLint::checkLetters(const pugi::xml_node& root) {
    bool hindi = std::string(root.child("Language").text().get()) == "Hindi";
    for (auto l : root.child("AlphabetDataRoot").children("Letter")) letters_.push_back(l);
    // The left side counts Letter elements at any depth, the right only direct children of
    // AlphabetDataRoot, so a difference means some stand elsewhere.
    if (data_.select_nodes("//Letter").size() != letters_.size())
        report(dataFile, "Letter",
               "Letter elements outside AlphabetDataRoot: the letter screen and the games would disagree");
    if (letters_.empty()) report(dataFile, "AlphabetDataRoot", "no Letter");

    for (size_t i = 0; i < letters_.size(); ++i) {
        pugi::xml_node l = letters_[i];
        std::string where = indexed("AlphabetDataRoot/Letter", i);
        long id;
        if (!parseInt(l.attribute("id").value(), id)) report(dataFile, where, "id is not a number");
        std::string eligible = l.attribute("EligibleForGame").value();
        if (eligible != "1" && eligible != "0")
            report(dataFile, where, "EligibleForGame must be \"1\" or \"0\"");
        // In a Hindi pack only letters marked "1" count as game letters; in other languages each
        // letter counts, whatever its mark.
        if (!hindi || eligible == "1") ++gameLetters_;
        for (const char* child : {"Name", "Description", "NextLetter"})
            if (std::string(l.child(child).text().get()).empty())
                report(dataFile, where + "/" + child, "empty");
        picture(dataFile, where + "/ImageUrl", text(l, "ImageUrl"));
        // The glyph is found by id and not by a path in the data: id 3 needs BingoImages/3.svg
        // under imgPath.
        picture(dataFile, where + " (bingo glyph)", "BingoImages/" + std::to_string(id) + ".svg");
        for (const char* a : {"AudioLetter", "AudioLetterSound", "LetterDetailSound"})
            sound(dataFile, where + "/Audios/" + a, text(l, (std::string("Audios/") + a).c_str()));
        // These two sounds are optional, so an empty path is passed over here instead of reaching
        // sound(), which would report it.
        for (const char* a : {"AudioPrevLetter", "AudioNextLetter"}) {
            std::string path = text(l, (std::string("Audios/") + a).c_str());
            if (!path.empty()) sound(dataFile, where + "/Audios/" + a, path);
        }

        // The ride game pairs the letter's ImageUrl elements by document order with its words.
        auto images = l.select_nodes(".//ImageUrl");
        if (images.empty() || images.first().node().parent() != l)
            report(dataFile, where, "the letter's own ImageUrl must come before its Words");
        size_t w = 0;
        for (auto word : l.child("Words").children("Word")) {
            std::string wwhere = where + "/" + indexed("Words/Word", w++);
            if (std::string(word.child("Name").text().get()).empty())
                report(dataFile, wwhere + "/Name", "empty");
            // Exactly one each keeps the pairing in step: with the letter's own picture at index
            // 0, word 1 is at 1 and word 2 at 2. A word with none or two would shift the pictures
            // of the words after it.
            if (word.select_nodes(".//ImageUrl").size() != 1)
                report(dataFile, wwhere, "must hold exactly one ImageUrl");
            picture(dataFile, wwhere + "/ImageUrl", text(word, "ImageUrl"));
            sound(dataFile, wwhere + "/Audios/AudioWord", text(word, "Audios/AudioWord"));
            sound(dataFile, wwhere + "/Audios/AudioWordDetail", text(word, "Audios/AudioWordDetail"));
            // The attribute is optional and names a file in the Words folder under imgPath.
            std::string img = word.child("Name").attribute("img").value();
            if (!img.empty()) picture(dataFile, wwhere + "/Name@img", "Words/" + img);
        }
        // Hindi letters kept out of the games may have no word; the ride shows them without pictures.
        if (w == 0 && !(hindi && eligible == "0"))
            report(dataFile, where + "/Words", "no Word: the games need a word for every letter");
    }
    if (gameLetters_ < 4)
        report(dataFile, "AlphabetDataRoot",
               "fewer than four letters in the game list: bingo needs four answer boxes");
}

void ContentLint::checkGameSettings(const pugi::xml_node&) {
    auto configs = data_.select_nodes("//ConfigurationValues/Configuration");
    long seconds = 0, guns = 0;
    // The size test stands first so that configs[0] and configs[1] are read only when both exist.
    // The order of the elements carries their meaning: the first is the game length, the second
    // the number of guns.
    if (configs.size() < 2 || !parseInt(configs[0].node().attribute("value").value(), seconds) ||
        !parseInt(configs[1].node().attribute("value").value(), guns)) {
        report(dataFile, "ConfigurationValues", "needs two Configuration elements with numeric values");
    } else {
        if (seconds <= 0)
            report(dataFile, "ConfigurationValues/Configuration[1]", "game length must be positive");
        if (guns < 1 || guns > 8)
            report(dataFile, "ConfigurationValues/Configuration[2]", "guns must be 1 to 8");
        // With 4 game letters 3 guns pass and 4 are reported. An empty letter list is left out,
        // since checkLetters has already reported it.
        if (static_cast<size_t>(guns) >= gameLetters_ && gameLetters_ > 0)
            report(dataFile, "ConfigurationValues/Configuration[2]",
                   "guns must be fewer than the game letters");
    }
    if (!data_.select_node("//BalloonValues/Display")) report(dataFile, "BalloonValues", "no Display child");
}

// Checks each question's picture and its audio lists, then the result sounds per score tier, and
// last the files with fixed names.
void ContentLint::checkBingo() {
    pugi::xml_document doc;
    if (!load(bingoFile, doc)) return;
    pugi::xml_node game = doc.child("Game");
    if (!game) {
        report(bingoFile, "(root)", "root element must be Game");
        return;
    }
    size_t q = 0;
    for (auto question : game.children("Question")) {
        std::string where = indexed("Question", q++);
        if (!question.child("Display")) report(bingoFile, where, "no Display");
        std::string display = question.child("Display").text().get();
        // These two values are replaced by the picture of a word or letter, so there is no file to
        // test.
        bool placeholder = display == "#Word.ImageUrl#" || display == "#Letter.ImageUrl#";
        auto qm = display.find("QuestionMark");
        // A path with "QuestionMark" after its first character is not tested per question;
        // "BingoImages/QuestionMark.png" has it at 12. The question mark picture is tested once at
        // the end of this method.
        if (!placeholder && !(qm != std::string::npos && qm > 0))
            picture(bingoFile, where + "/Display", display);

        // Each entry must be a sound path, whose file is then tested, or one of
        // resolvedPlaceholders. A missing list arrives as a null node with no children, so it is
        // reported as having no Audio entry.
        auto checkResolved = [&](const pugi::xml_node& list, const std::string& at) {
            size_t n = 0;
            for (auto a : list.children("Audio")) {
                std::string entry = a.text().get();
                std::string w = at + "/" + indexed("Audio", n++);
                if (isSoundPath(entry)) {
                    sound(bingoFile, w, entry);
                } else if (!resolvedPlaceholders.count(entry)) {
                    report(bingoFile, w, "unknown placeholder \"" + entry + "\" speaks the letter's name");
                }
            }
            if (n == 0) report(bingoFile, at, "no Audio entry");
        };
        checkResolved(question.child("Audios"), where + "/Audios");

        pugi::xml_node answer = question.child("AnswerTemplate").child("AudioTemplate");
        if (!answer) {
            report(bingoFile, where, "no AnswerTemplate/AudioTemplate");
            continue;
        }
        // With LoopAll only the first Audio of the template is used, as a lead-in, and it must be
        // a real sound, not a placeholder. The rest comes from the option templates.
        if (std::string(answer.attribute("LoopAll").value()) == "true") {
            std::string leadIn = answer.child("Audio").text().get();
            if (!isSoundPath(leadIn))
                report(bingoFile, where + "/AnswerTemplate", "lead-in must be a sound path");
            else
                sound(bingoFile, where + "/AnswerTemplate/Audio[1]", leadIn);
            std::vector<std::string> options;
            // Flattens the audio entries of all options into one list in document order. With more
            // than two entries the second must be a sound path; with two or fewer nothing is
            // tested.
            for (auto a : question.select_nodes("OptionTemplate/Option/AudioTemplate/Audio"))
                options.push_back(a.node().text().get());
            if (options.size() > 2) {
                if (!isSoundPath(options[1]))
                    report(bingoFile, where + "/OptionTemplate", "second option entry must be a sound path");
                else
                    sound(bingoFile, where + "/OptionTemplate/Audio[2]", options[1]);
            }
        } else {
            checkResolved(answer, where + "/AnswerTemplate/AudioTemplate");
        }
    }
    if (q == 0) report(bingoFile, "Game", "no Question");

    // The positions in used are one-based and ascending, because back() is taken as the highest
    // one needed.
    struct Tier {
        const char* name;
        std::vector<int> used;
    };
    const Tier tiers[] = {{"ResultScoreVHigh", {1, 2, 4, 5}},
                          {"ResultScoreHigh", {1, 2, 4, 5}},
                          {"ResultScoreMedium", {1, 2, 4, 5, 6}},
                          {"ResultScoreLow", {1, 2}}};
    for (const Tier& t : tiers) {
        std::vector<std::string> entries;
        for (auto a : game.child("Result").child(t.name).child("AudioTemplate").children("Audio"))
            entries.push_back(a.text().get());
        std::string where = std::string("Result/") + t.name;
        // The list must reach the highest used position even if some before it are not used:
        // ResultScoreHigh with four entries is reported as needing 5, although position 3 is never
        // tested. The continue keeps the loop below from reading past the end.
        if (entries.size() < static_cast<size_t>(t.used.back())) {
            report(bingoFile, where, "needs at least " + std::to_string(t.used.back()) + " Audio entries");
            continue;
        }
        // indexed() adds one, so pos - 1 gives both the list index and, in the report, the
        // position itself.
        for (int pos : t.used) sound(bingoFile, where + "/" + indexed("Audio", pos - 1), entries[pos - 1]);
    }
    // The score sounds have fixed names, N1.mp3 to N15.mp3, and do not appear in the bingo file.
    for (int n = 1; n <= 15; ++n) sound(bingoFile, "(score)", "BingoSounds/N" + std::to_string(n) + ".mp3");
    picture(bingoFile, "(question mark)", "BingoImages/QuestionMark.png", true);
}

// Each sequence covers five letters in a row, starting from FirstLetterId as a one-based position
// in letters_.
void ContentLint::checkRide() {
    pugi::xml_document doc;
    if (!load(rideFile, doc)) return;
    size_t i = 0;
    for (auto seq : doc.child("Game").children("LetterSequence")) {
        std::string where = indexed("LetterSequence", i++);
        long first;
        if (!parseInt(seq.child("FirstLetterId").text().get(), first)) {
            report(rideFile, where, "FirstLetterId is not a number");
        } else if (first < 1 || (dataLoaded_ && static_cast<size_t>(first + 4) > letters_.size())) {
            report(rideFile, where,
                   "set of five from letter " + std::to_string(first) + " leaves the ride letter list");
        }
    }
    if (i == 0) report(rideFile, "Game", "no LetterSequence");
}

// The folder is optional: a pack without it passes. Only files directly inside it whose extension
// is exactly ".svg" are tested.
void ContentLint::checkLibrary() {
    fs::path dir = fs::path(appDir_) / "Assets/Library";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".svg") continue;
        std::string problem = media_.drawing(entry.path().string());
        if (!problem.empty()) report("Assets/Library/" + entry.path().filename().string(), "(file)", problem);
    }
}

// The app opens nothing that a link leads to outside the pack and its own content, so every such
// link is a fault, wherever it sits and whether or not a content file names what lies behind it.
void ContentLint::checkLinks(const std::string& relative, int depth) {
    // Deeper than any pack; a loop of folder links ends here.
    if (depth > 32) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(appDir_) / relative, ec)) {
        const std::string inside = relative + "/" + entry.path().filename().string();
        // A link that stays within the two allowed folders falls through to the directory test
        // below, which follows links, so the content behind it is searched too. A refused one is
        // reported and not entered.
        if (entry.is_symlink(ec)) {
            std::string why;
            if (!rt::confinePackPath(entry.path().string(), appDir_, contentDir_, &why)) {
                report(inside, "(link)", why + " (to " + fs::read_symlink(entry.path(), ec).string() + ")");
                continue;
            }
        }
        // Each level adds one to depth, and this count is what ends a folder link that points back
        // to one of its own parents.
        if (entry.is_directory(ec)) checkLinks(inside, depth + 1);
    }
}
