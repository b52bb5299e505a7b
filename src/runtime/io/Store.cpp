#include "runtime/io/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/app/Runtime.h"
#include "runtime/io/Limits.h"
#include "runtime/io/RegularFile.h"

namespace rt {

namespace {

void storeLog(const std::string& line) {
    if (Runtime::exists()) {
        Runtime::get().log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string dataFolder() {
    if (Runtime::exists()) return Runtime::get().platform().dataDir();
    return ".";
}

// Makes the rename itself durable; failure only weakens that, so it is not reported.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Store::Store(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

std::optional<nlohmann::json> Store::parseRecord(std::string_view text, std::string* error) {
    // Nesting is measured before parsing: a deep record parses, but writing it back recurses once
    // per level and overflows the stack.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits::storeRecordDepth) {
                if (error)
                    *error = "nested deeper than " + std::to_string(limits::storeRecordDepth) + " levels";
                return std::nullopt;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "not JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        if (error) *error = "not an object";
        return std::nullopt;
    }
    return parsed;
}

std::shared_ptr<Store> Store::open(const std::string& name) {
    std::filesystem::path file = std::filesystem::path(dataFolder()) / (name + ".json");
    std::shared_ptr<Store> store(new Store(name, file.string()));

    RegularFile::Read record = RegularFile::read(file.string(), limits::storeRecordBytes);
    if (!record.ok && record.errnum == ENOENT) return store;  // first run: an empty record
    if (!record.ok) {
        store->writable_ = false;
        storeLog("store: record \"" + name + "\" at " + file.string() + " cannot be read (" + record.error +
                 "); reading it as empty and never saving over it");
        return store;
    }
    // The file stays as it is: only a flush replaces it.
    std::string why;
    auto parsed = parseRecord(record.data, &why);
    if (!parsed) {
        storeLog("store: record \"" + name + "\" at " + file.string() + " is unreadable (" + why +
                 "); reading it as empty");
        return store;
    }
    store->data_ = std::move(*parsed);
    return store;
}

nlohmann::json Store::get(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? nlohmann::json() : *it;
}

void Store::set(const std::string& key, nlohmann::json value) {
    data_[key] = std::move(value);
}

void Store::clear() {
    data_ = nlohmann::json::object();
}

bool Store::flush() {
    std::filesystem::path file(file_);
    std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    auto fail = [&](const std::string& what) {
        storeLog("store: cannot save record \"" + name_ + "\" to " + file_ + ": " + what);
        return false;
    };
    if (!writable_) return fail("the record there could not be read, and is kept");

    std::string text = data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::filesystem::path temp = file;
    temp += ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return fail(std::strerror(errno));
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
                   ::fsync(fileno(out)) == 0;
    int writeErrno = errno;
    if (std::fclose(out) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        std::filesystem::remove(temp, ec);
        return fail(std::strerror(writeErrno));
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        int renameErrno = errno;
        std::filesystem::remove(temp, ec);
        return fail(std::strerror(renameErrno));
    }
    syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

}  // namespace rt
