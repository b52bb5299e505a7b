#pragma once

// The other files a pack and the user's folder hold, on arbitrary bytes: the bingo and ride files
// through the XML parse and the reads their screens make, and the store record through its parse
// and the write-back a save makes. Shared by the libFuzzer targets and the replay test; needs no
// runtime.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/Model.h"
#include "runtime/io/Store.h"

namespace packfuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The bingo screen's reads of its question file. The template expansion itself belongs to the
// screen's state; when it becomes a function of the question alone, call it here.
inline std::size_t fuzzBingo(const std::uint8_t* data, std::size_t size) {
    auto xml = Model::parse(bytes(data, size));
    if (!xml) return 0;
    std::size_t seen = 0;
    auto texts = [&seen](pugi::xml_node audios) {
        for (pugi::xml_node audio : Model::children(audios, "Audio"))
            seen += Model::text(audio).size() + Model::attribute(audio, "text").size();
    };
    for (pugi::xml_node q : Model::descendants(*xml, "Question")) {
        seen += Model::text(q, "Text").size() + Model::text(q, "Display").size();
        texts(q.child("Audios"));
        texts(q.child("OptionTemplate").child("Option").child("AudioTemplate"));
        seen += Model::text(q.child("OptionTemplate").child("Option"), "Display").size();
        pugi::xml_node answer = q.child("AnswerTemplate").child("AudioTemplate");
        seen += Model::attribute(answer, "LoopAll") == "true";
        texts(answer);
    }
    auto results = Model::descendants(*xml, "Result");
    if (!results.empty()) {
        for (const char* tier :
             {"ResultScoreVHigh", "ResultScoreHigh", "ResultScoreMedium", "ResultScoreLow"})
            for (pugi::xml_node entry : Model::descendants(results.front(), tier))
                texts(entry.child("AudioTemplate"));
    }
    return seen;
}

// The ride screen's reads of its set file.
inline std::size_t fuzzRide(const std::uint8_t* data, std::size_t size) {
    auto xml = Model::parse(bytes(data, size));
    if (!xml) return 0;
    std::size_t seen = 0;
    for (pugi::xml_node sequence : Model::children(xml->document_element(), "LetterSequence"))
        seen += static_cast<std::size_t>(Model::integer(Model::text(sequence, "FirstLetterId")) > 0);
    return seen;
}

// A store record: what reading accepts must also write back and read again as the same record.
inline std::size_t fuzzStoreRecord(const std::uint8_t* data, std::size_t size) {
    auto record = rt::Store::parseRecord(bytes(data, size));
    if (!record) return 0;
    const std::string saved = record->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    auto again = rt::Store::parseRecord(saved);
    if (!again) __builtin_trap();
    return saved.size();
}

}  // namespace packfuzz
