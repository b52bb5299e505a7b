#include "app/Main.h"

#include "app/model/Model.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Stage.h"

namespace {
constexpr const char* contentFile = "Assets/xml/data.xml";
}

Main::Main() {
    rt::Runtime& runtime = rt::Runtime::get();
    rt::Stage& stage = runtime.stage();
    stage.setInputMode(rt::InputMode::gesture);
    stage.addEventListener(rt::Event::ACTIVATE, guard([this](rt::Event&) { onActivate(); }));
    stage.addEventListener(rt::Event::DEACTIVATE, guard([this](rt::Event&) { onDeactivate(); }));
    runtime.application().addEventListener(rt::Event::KEY_DOWN, guard([this](rt::Event& e) { onBack(e); }));
    Model::stg = runtime.stagePtr();
    Device::Width = stage.stageWidth();
    Device::Height = stage.stageHeight();
    initData();
}

void Main::onActivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::keepAwake);
    rt::SoundMixer::setGlobalVolume(1);
}

void Main::onDeactivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::normal);
    rt::SoundMixer::setGlobalVolume(0);
}

void Main::onBack(rt::Event& event) {
    if (event.key != rt::Event::KEY_BACK) return;
    event.preventDefault();
    event.stopImmediatePropagation();
}

void Main::initData() {
    dataService_ = std::make_shared<Service>(contentFile);
    dataService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { dataLoaded(e); }));
}

void Main::dataLoaded(rt::Event& event) {
    std::string error;
    xml_ = Model::parse(event.data, &error);
    if (!xml_) {
        // Nothing is shown without content; say why once and stop here.
        rt::Runtime::get().log(std::string(contentFile) + " is not well-formed XML: " + error);
        return;
    }
    Model::setContent(xml_);
    Model::track(Model::rootText("AppTitle") + rt::Runtime::get().application().versionNumber() +
                 " DEVICE=" + Device::getDevice() + " RES=" + Device::Resolutions());
    initScreen();
}

void Main::initScreen() {}
