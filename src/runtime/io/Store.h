#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A named key-value record (numbers, booleans, texts) kept as JSON in the per-user data folder.
// flush() writes a temporary file of its own (created exclusively, never through a link), syncs it
// and renames it over the record, so neither a crash nor a second instance saving at the same
// moment ever leaves half a record: the record is always one whole save. A record that does not
// parse (or nests deeper than a small limit) reads as empty and is logged; the next flush first
// keeps it beside the new one as "<name>.json.refused" (then ".refused.1", ...), so nothing a user
// had is replaced unseen. A record that exists but cannot be read at all (no permission, no
// regular file, too large) is logged and never written over: flush() refuses.
class Store {
  public:
    static std::shared_ptr<Store> open(const std::string& name);

    const nlohmann::json& data() const { return data_; }
    // The value of a key, or null when absent.
    nlohmann::json get(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    void clear();
    // Returns false (and logs) when the record could not be written.
    bool flush();
    const std::string& filePath() const { return file_; }
    // False when the record on disk could not be read, so nothing may replace it.
    bool writable() const { return writable_; }

    // The record's text as an object; nothing (and why in `error`) when it is not one or nests
    // too deep. Never throws.
    static std::optional<nlohmann::json> parseRecord(std::string_view text, std::string* error = nullptr);

    // The temporary file of a save's attempt-th try (a name taken by another try, a leftover or a
    // planted link moves it on to the next).
    static std::string temporaryPath(const std::string& file, unsigned attempt);

  private:
    Store(std::string name, std::string file);
    bool keepRefusedRecord();
    void removeStaleTemporaries() const;

    std::string name_;
    std::string file_;
    nlohmann::json data_ = nlohmann::json::object();
    bool writable_ = true;
    // A refused record still on disk, known by its file identity so that a record another
    // instance saved since is not mistaken for it.
    struct Refused {
        std::uint64_t device = 0, inode = 0;
        std::string why;
    };
    std::optional<Refused> refused_;
};

}  // namespace rt
