#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace rt {

// A named key-value record (numbers, booleans, texts) kept as JSON in the per-user data folder.
// flush() writes a temporary file, syncs it and renames it over the record, so a crash never
// leaves half a record. A record that does not parse reads as empty, is logged, and stays on disk
// untouched until the next flush.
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

private:
    Store(std::string name, std::string file);
    std::string name_;
    std::string file_;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace rt
