#include "runtime/io/Store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/core/Limits.h"
#include "runtime/core/Platform.h"
#include "runtime/core/Printable.h"
#include "runtime/core/Services.h"
#include "runtime/io/RegularFile.h"

namespace rt {

namespace {

void storeLog(const std::string& line) {
    if (Services::current()) {
        Services::current()->log(line);
    } else {
        std::fprintf(stderr, "%s\n", printable(line).c_str());
    }
}

std::string dataFolder() {
    if (Services::current()) return Services::current()->platform().dataDir();
    return ".";
}

// Makes the rename itself durable; failure only weakens that, so it is not reported.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// How many names one save tries before it gives up (each taken one was left by a crash or planted).
constexpr unsigned temporaryAttempts = 64;
// A save takes milliseconds: a temporary file this old was left by a save that died.
constexpr auto staleTemporaryAge = std::chrono::minutes(10);

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string Store::temporaryPath(const std::string& file, unsigned attempt) {
    return file + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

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
        struct stat st {};
        if (!record.data.empty() && ::stat(file.c_str(), &st) == 0)
            store->refused_ =
                Refused{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), why};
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

// Keeps the refused record under a name of its own before a save replaces it. A hard link keeps it
// in place until the rename; where links are not allowed it is moved, never over another one.
bool Store::keepRefusedRecord() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != refused_->device ||
        static_cast<std::uint64_t>(st.st_ino) != refused_->inode) {
        refused_.reset();  // gone, or replaced by another instance's save since
        return true;
    }
    for (unsigned n = 0; n < temporaryAttempts; ++n) {
        std::string aside = file_ + ".refused" + (n == 0 ? std::string() : "." + std::to_string(n));
        int result = ::link(file_.c_str(), aside.c_str());
        if (result != 0 && errno != EEXIST)
            result = ::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (result == 0) {
            storeLog("store: record \"" + name_ + "\" at " + file_ + " was refused (" + refused_->why +
                     "); kept as " + aside);
            refused_.reset();
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void Store::removeStaleTemporaries() const {
    namespace fs = std::filesystem;
    const fs::path file(file_);
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        // A save never makes a link: one at such a name was planted, and goes at once.
        std::error_code timeError;
        bool stale = fs::is_symlink(fs::symlink_status(it->path(), timeError));
        if (!stale && !timeError) {
            auto written = fs::last_write_time(it->path(), timeError);
            stale = !timeError && written < now - staleTemporaryAge;
        }
        if (stale) fs::remove(it->path(), timeError);
    }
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
    // A name of this save's own, so that two instances never write into one file; O_EXCL also
    // refuses a link planted at the name instead of writing where it points.
    std::string temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < temporaryAttempts && fd < 0; ++attempt) {
        temp = temporaryPath(file_, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail("every temporary name is taken");
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return fail(std::strerror(writeErrno));
    }
    if (refused_ && !keepRefusedRecord()) {
        int keepErrno = errno;
        ::unlink(temp.c_str());
        return fail(std::string("the refused record there could not be kept aside (") +
                    std::strerror(keepErrno) + "), and stays");
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        int renameErrno = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(renameErrno));
    }
    syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    removeStaleTemporaries();
    return true;
}

}  // namespace rt
