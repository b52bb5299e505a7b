/*
 * Resolves the path on the calling thread, reads the file on a worker and posts the result back,
 * where it becomes one COMPLETE or IO_ERROR event. load() and close() both raise a generation
 * counter, and a result is dispatched only while its own number is still the current one.
 */
#include "runtime/io/TextLoader.h"

#include <cerrno>
#include <cstring>

#include "runtime/core/AppPath.h"
#include "runtime/core/Limits.h"
#include "runtime/core/Services.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/io/RegularFile.h"

namespace rt {

void TextLoader::load(const std::string& relativePath) {
    path_ = relativePath;
    refusal_.clear();
    unsigned generation = ++generation_;
    auto deliver =
        guard([this, generation](bool ok, const std::string& data, bool refused, const std::string& why) {
            // After two quick loads the first result carries 1 while generation_ is 2, so it is
            // dropped before it can touch refusal_.
            if (generation != generation_) return;
            if (refused) Services::current()->log("file refused: " + data);
            refusal_ = refused ? why : std::string();
            Event event(ok ? Event::COMPLETE : Event::IO_ERROR);
            event.data = data;
            dispatchEvent(event);
        });
    std::string why;
    auto resolved = resolveAppPath(relativePath, &why);
    Services::current()->workers().submit(
        [resolved, why, relativePath, deliver](const Poster& poster) mutable {
            RegularFile::Read file;
            // An unresolved path with a reason counts as refused; without one it is reported as a
            // missing file.
            if (!resolved) {
                file.refused = !why.empty();
                file.error = file.refused ? why : std::strerror(ENOENT);
            } else {
                file = RegularFile::read(*resolved, limits::textFileBytes);
            }
            std::string data = file.ok ? std::move(file.data) : file.error + ": " + relativePath;
            poster.post([deliver, ok = file.ok, data = std::move(data), refused = file.refused,
                         why = file.error]() mutable { deliver(ok, data, refused, why); });
        });
}

void TextLoader::close() {
    ++generation_;
}

}  // namespace rt
