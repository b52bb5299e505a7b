/*
 * Writes the app's static Model and Device fields for a test. The object itself holds nothing, so
 * two contexts alive at once would share that state, and the first to go would clear it for both.
 */
#include "support/AppContext.h"

#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Stage.h"

AppContext::~AppContext() {
    Model::setContent(nullptr);
    Model::stg.reset();
    Model::currentView.clear();
    Model::totalGuns = 0;
    Model::nextPopObj = {};
    Device::Width = Device::Height = 0;
}

void AppContext::useStage(rt::Runtime& runtime) {
    Model::stg = runtime.stagePtr();
    Device::Width = runtime.stage().stageWidth();
    Device::Height = runtime.stage().stageHeight();
}

void AppContext::setContent(const std::string& content) {
    Model::setContent(Model::parse(content));
}

void AppContext::setCurrentView(const std::string& name) {
    Model::currentView = name;
}
