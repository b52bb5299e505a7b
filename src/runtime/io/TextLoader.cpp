#include "runtime/io/TextLoader.h"

#include <cerrno>
#include <cstring>

#include "runtime/app/Runtime.h"
#include "runtime/app/WorkerPool.h"
#include "runtime/io/AppPath.h"
#include "runtime/io/Limits.h"
#include "runtime/io/RegularFile.h"

namespace rt {

void TextLoader::load(const std::string& relativePath) {
    path_ = relativePath;
    unsigned generation = ++generation_;
    auto deliver = guard([this, generation](bool ok, const std::string& data, bool refused) {
        if (generation != generation_) return;
        if (refused) Runtime::get().log("file refused: " + data);
        Event event(ok ? Event::COMPLETE : Event::IO_ERROR);
        event.data = data;
        dispatchEvent(event);
    });
    auto resolved = resolveAppPath(relativePath);
    Runtime::get().workers().submit([resolved, relativePath, deliver](const Poster& poster) mutable {
        RegularFile::Read file;
        if (!resolved) {
            file.error = std::strerror(ENOENT);
        } else {
            file = RegularFile::read(*resolved, limits::textFileBytes);
        }
        std::string data = file.ok ? std::move(file.data) : file.error + ": " + relativePath;
        poster.post([deliver, ok = file.ok, data = std::move(data), refused = file.refused]() mutable {
            deliver(ok, data, refused);
        });
    });
}

void TextLoader::close() {
    ++generation_;
}

}  // namespace rt
