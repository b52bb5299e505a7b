#include "app/service/SO.h"

#include <cmath>

#include "app/model/Model.h"
#include "runtime/app/Runtime.h"
#include "runtime/io/Store.h"

namespace {

// Stored values of any type convert rather than fail: a counter that holds no number is 0.
double counter(const nlohmann::json& value) {
    if (value.is_number()) return Model::integer(value.get<double>());
    if (value.is_string()) return Model::integer(Model::number(value.get<std::string>()));
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    return 0;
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
        letterId = counter(store->get("letterId"));
        completedLetter = counter(store->get("completedLetter"));
        feedbacked = truth(store->get("feedbacked"));
    }
    rt::Runtime::get().log(summary("got SO savedData"));
}

void SO::saveData() {
    rt::Store* store = record();
    if (store) {
        store->set("letterId", letterId);
        store->set("completedLetter", completedLetter);
        store->set("feedbacked", feedbacked);
    }
    rt::Runtime::get().log(summary("saving Data"));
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
    rt::Runtime::get().log("data cleaned");
}
