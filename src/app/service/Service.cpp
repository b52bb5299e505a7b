/*
 * Turns the three ways a text load can end into two events of its own. The constructor hooks up
 * the loader and then starts it, report() passes on the text or the reason, and the destructor
 * closes the loader. Variables decide the method and feed body(), but load() is given the url
 * alone.
 */
#include "app/service/Service.h"

#include <cctype>

#include "runtime/app/Runtime.h"
#include "runtime/io/TextLoader.h"

namespace {

std::string formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum() and the table lookups below must not get a negative value.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: "&" is 0x26, so digits 2 and 6 give "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

// method_ is declared before variables_, so it is set while the argument still holds its pairs;
// swapping the members would make it test a moved-from list.
Service::Service(std::string url, Variables variables)
    : url_(std::move(url)),
      method_(variables.empty() ? "GET" : "POST"),
      variables_(std::move(variables)),
      loader_(std::make_shared<rt::TextLoader>()) {
    loader_->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event& e) { report(LOADED, e.data); }));
    loader_->addEventListener(rt::Event::IO_ERROR, guard([this](rt::Event&) {
                                  // A refused file says why, after the line a missing one gives.
                                  const std::string& why = loader_->refusal();
                                  report(SERVICE_ERROR,
                                         "URL not found: " + url_ + (why.empty() ? "" : " (" + why + ")"));
                              }));
    loader_->addEventListener(rt::Event::SECURITY_ERROR, guard([this](rt::Event&) {
                                  rt::Runtime::get().log("Service security error");
                                  report(SERVICE_ERROR, "Service security error: " + url_);
                              }));
    // Started last, when a listener for each ending is in place.
    loader_->load(url_);
}

Service::~Service() {
    loader_->close();
}

// Pairs keep their order and repeated names stay: a = "1 2" and b = "x&y" give "a=1+2&b=x%26y".
std::string Service::body() const {
    std::string out;
    for (const auto& [name, value] : variables_) {
        if (!out.empty()) out += '&';
        out += formEncode(name) + "=" + formEncode(value);
    }
    return out;
}

void Service::report(const std::string& type, const std::string& data) {
    rt::Event event(type, true, true);
    event.data = data;
    dispatchEvent(event);
}
