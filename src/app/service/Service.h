#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/event/EventDispatcher.h"

namespace rt {
class TextLoader;
}

// Loads one text file by path relative to the app folder, starting at construction, and reports
// once: LOADED with the text in Event::data, or SERVICE_ERROR with the reason. Keep the instance
// until its event has arrived; it is never reused.
class Service : public rt::EventDispatcher {
  public:
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* SERVICE_ERROR = "ioErrors";

    using Variables = std::vector<std::pair<std::string, std::string>>;

    // With variables the request is a POST carrying them form-encoded; a file read by relative
    // path has no server to send them to, so they are only recorded in the request.
    explicit Service(std::string url, Variables variables = {});
    ~Service() override;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    // The form-encoded body of a POST request, "" for a GET.
    std::string body() const;

  private:
    void report(const std::string& type, const std::string& data);

    std::string url_;
    std::string method_;
    Variables variables_;
    std::shared_ptr<rt::TextLoader> loader_;
};
