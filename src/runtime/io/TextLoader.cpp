#include "runtime/io/TextLoader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/app/Runtime.h"
#include "runtime/app/WorkerPool.h"
#include "runtime/io/AppPath.h"

namespace rt {

void TextLoader::load(const std::string& relativePath) {
    path_ = relativePath;
    unsigned generation = ++generation_;
    auto deliver = guard([this, generation](bool ok, const std::string& data) {
        if (generation != generation_) return;
        Event event(ok ? Event::COMPLETE : Event::IO_ERROR);
        event.data = data;
        dispatchEvent(event);
    });
    auto resolved = resolveAppPath(relativePath);
    Runtime::get().workers().submit([resolved, relativePath, deliver]() mutable {
        bool ok = false;
        std::string data;
        std::error_code ec;
        if (!resolved) {
            data = std::string(std::strerror(ENOENT)) + ": " + relativePath;
        } else if (std::filesystem::is_directory(*resolved, ec)) {
            // A folder opens as a stream on Linux and reads as empty text; it is no file.
            data = std::string(std::strerror(EISDIR)) + ": " + relativePath;
        } else {
            errno = 0;
            std::ifstream in(*resolved, std::ios::binary);
            if (in) {
                std::ostringstream text;
                text << in.rdbuf();
                ok = !in.bad();
                data =
                    ok ? text.str() : std::string(std::strerror(errno ? errno : EIO)) + ": " + relativePath;
            } else {
                data = std::string(std::strerror(errno ? errno : ENOENT)) + ": " + relativePath;
            }
        }
        Runtime::get().post([deliver, ok, data = std::move(data)]() mutable { deliver(ok, data); });
    });
}

void TextLoader::close() {
    ++generation_;
}

}  // namespace rt
