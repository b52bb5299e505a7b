#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A named key-value record (numbers, booleans, texts) kept as JSON in the per-user data folder.
// flush() writes a temporary file, syncs it and renames it over the record, so a crash never
// leaves half a record. A record that does not parse (or nests deeper than a small limit) reads as
// empty, is logged, and stays on disk untouched until the next flush. A record that exists but
// cannot be read at all (no permission, no regular file, too large) is logged and never written
// over: flush() refuses, so values it may hold are not lost.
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

  private:
    Store(std::string name, std::string file);
    std::string name_;
    std::string file_;
    nlohmann::json data_ = nlohmann::json::object();
    bool writable_ = true;
};

}  // namespace rt
