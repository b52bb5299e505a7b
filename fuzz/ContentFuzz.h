/*
 * Treats one buffer as the content file, installs the parsed tree in Model and then makes the
 * lookups of the app against it, adding text lengths and small flags into one count. Model's
 * content is shared state, so it is replaced before the reads and cleared after them.
 */
#pragma once

// The content file's start-up path on arbitrary bytes: parse, build the letter lists, and read
// everything start-up and the screens read from the model. Shared by the libFuzzer target and the
// replay test, so it must not need a runtime.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/Model.h"
#include "app/model/PackNames.h"
#include "app/shell/ScreenKinds.h"
#include "app/utils/Device.h"

inline std::size_t fuzzContent(const std::uint8_t* data, std::size_t size) {
    std::size_t seen = 0;
    // Each text's length goes into the returned count, so the result depends on what the reads
    // delivered.
    auto use = [&seen](const std::string& text) { seen += text.size(); };

    auto document = Model::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // Runs before the null check, so input that fails to parse also replaces whatever content
    // Model held.
    Model::setContent(document);
    if (!document) return 0;

    const pugi::xml_node root = Model::root();
    use(Model::rootText("AppTitle"));
    use(Model::language());
    for (const char* path : {"AppBackgroundImage", "AppTitleImage", "LaunchAudio"})
        use(Model::rootText(path));

    for (pugi::xml_node asset : Model::descendants(root, "Asset"))
        use(Model::getPages(Model::attribute(asset, "name")));
    // These names come from the screen table, not from the document, so names that the input does
    // not declare are looked up too.
    for (const auto& name : allPageAssets(screenKinds())) use(Model::getPages(name));

    for (const char* link : {"FeedbackURL", "RateUsURL", "FacebookURL", "TwitterURL", "BalloonValues"})
        use(Model::findText(link));
    for (pugi::xml_node app : Model::children(Model::find("Apps"), "App")) {
        use(Model::text(app, "ImageURL"));
        use(Model::text(app, "AppURL"));
    }
    for (pugi::xml_node config : Model::children(Model::find("ConfigurationValues"), "Configuration"))
        seen += static_cast<std::size_t>(Model::integer(Model::attribute(config, "value")) != 0);

    // The mask keeps the lowest bit, so a colour adds 0 or 1 whatever its value.
    for (pugi::xml_node color : Model::children(root.child("Colors"), "Color"))
        seen += Device::getColor(Model::text(color)) & 1;
    for (pugi::xml_node item : Model::children(root.child("Menu"), "MenuItem")) {
        use(Model::text(item, "Name"));
        seen += Device::getColor(Model::attribute(item.child("Name"), "bgColor")) & 1;
    }

    for (pugi::xml_node letter : Model::letterRideList) {
        for (const char* path : {"Name", "DisplayName", "Description", "ImageUrl", "NextLetter",
                                 "Audios/AudioLetter", "Audios/AudioLetterSound", "Audios/LetterDetailSound",
                                 "Audios/AudioPrevLetter", "Audios/AudioNextLetter"})
            use(Model::text(letter, path));
        seen += Model::isNonDevnagari(Model::text(letter, "Name"));
        use(Model::numberText(Model::integer(Model::attribute(letter, "id"))));
        // Descendants at all depths are visited, so the pictures of the words are read here as
        // well as in the loop below.
        for (pugi::xml_node image : Model::descendants(letter, "ImageUrl")) use(Model::text(image));
        for (pugi::xml_node word : Model::children(letter.child("Words"), "Word")) {
            for (const char* path :
                 {"Name", "ImageUrl", "Meaning", "Audios/AudioWord", "Audios/AudioWordDetail"})
                use(Model::text(word, path));
            use(Model::attribute(word.child("Name"), "img"));
        }
    }
    seen += Model::letterGameList.size();

    // Comes after the last read, because pugixml nodes are handles into the document and do not
    // keep it alive.
    Model::setContent(nullptr);
    return seen;
}
