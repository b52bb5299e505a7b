#include "app/service/SO.h"

#include <cmath>

#include "app/model/Model.h"
#include "runtime/app/Runtime.h"
#include "runtime/io/Store.h"

namespace {

// Past 2^53 a real no longer holds every integer: adding one to such a counter leaves it as it was.
constexpr double counterLimit = 9007199254740991.0;  // 2^53 - 1

// Stored values of any type convert rather than fail: a counter that holds no number is 0, and so
// is one too large to count on from.
double counter(const char* key, const nlohmann::json& value) {
    double number = 0;
    if (value.is_number()) number = Model::integer(value.get<double>());
    if (value.is_string()) number = Model::integer(Model::number(value.get<std::string>()));
    if (value.is_boolean()) number = value.get<bool>() ? 1 : 0;
    if (std::abs(number) > counterLimit) {
        rt::Runtime::get().log(std::string("SO: ") + key + " " + Model::numberText(number) +
                               " is beyond the counter's range; read as 0");
        return 0;
    }
    return number;
}

bool truth(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        const double number = value.get<double>();
        return number != 0 && !std::isnan(number);
    }
    if (value.is_string()) return !value.get<std::string>().empty();
    return !value.is_null();
}

std::string summary(const char* what) {
    return std::string(what) + " " + Model::numberText(SO::letterId) + " " +
           (SO::feedbacked ? "true" : "false");
}

}  // namespace

rt::Store* SO::record() {
    if (!so) so = rt::Store::open("flash");
    return so.get();
}

void SO::getData() {
    if (rt::Store* store = record()) {
        letterId = counter("letterId", store->get("letterId"));
        completedLetter = counter("completedLetter", store->get("completedLetter"));
        feedbacked = truth(store->get("feedbacked"));
    }
    rt::Runtime::get().debug(summary("got SO savedData"));
}

void SO::saveData() {
    rt::Store* store = record();
    if (store) {
        store->set("letterId", letterId);
        store->set("completedLetter", completedLetter);
        store->set("feedbacked", feedbacked);
    }
    rt::Runtime::get().debug(summary("saving Data"));
    if (store) store->flush();
}

void SO::clean() {
    if (rt::Store* store = record()) {
        store->clear();
        store->flush();
    }
    letterId = 0;
    completedLetter = 0;
    feedbacked = false;
    rt::Runtime::get().debug("data cleaned");
}
