#include "runtime/io/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/app/Runtime.h"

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

std::shared_ptr<Store> Store::open(const std::string& name) {
    std::filesystem::path file = std::filesystem::path(dataFolder()) / (name + ".json");
    std::shared_ptr<Store> store(new Store(name, file.string()));

    std::ifstream in(file, std::ios::binary);
    if (!in) return store;  // first run: an empty record
    std::stringstream text;
    text << in.rdbuf();
    // The file stays as it is: only a flush replaces it.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        storeLog("store: record \"" + name + "\" at " + file.string() +
                 " is unreadable; reading it as empty");
        return store;
    }
    store->data_ = std::move(parsed);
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
