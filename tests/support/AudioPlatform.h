#pragma once

#include <string>
#include <utility>

#include "runtime/audio/AudioBackend.h"
#include "runtime/core/Platform.h"
#include "runtime/time/Clock.h"

// A platform around a real mixer, for tests and benchmarks that drive it with a runtime of their
// own: a real clock, the app folder given, nothing else. Set `audio_` before the runtime starts.
class AudioPlatform : public rt::Platform {
  public:
    explicit AudioPlatform(std::string appDir = "/tmp") : appDir_(std::move(appDir)) {}
    const rt::Clock& clock() const override { return clock_; }
    void log(const std::string&) override {}
    void setIdleMode(rt::IdleMode) override {}
    void exit() override {}
    void openURL(const std::string&) override {}
    void urlRefused(const std::string&) override {}
    rt::DeviceInfo deviceInfo() const override { return {}; }
    rt::AudioBackend& audio() override { return *audio_; }
    std::string appDir() const override { return appDir_; }
    std::string dataDir() const override { return "/tmp"; }
    std::string contentDir() const override { return ABCPLAY_SOURCE_DIR; }
    double random() override { return 0; }

    rt::RealClock clock_;
    rt::AudioBackend* audio_ = nullptr;

  private:
    std::string appDir_;
};
