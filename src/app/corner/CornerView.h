#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/view/Screen.h"
#include "app/view/ScreenKind.h"

namespace rt {
class Shape;
class TextField;
}  // namespace rt
class AlertView;
class CornerButton;
class SoundPlayer;
enum class SoundGroup;

// The parents' corner: the volumes of speech, music and effects, a mute for all sound, the
// content pack, captions, fullscreen and resetting the progress. Each setting takes effect at once
// and is kept. Opened only past the grown-up check; leaves by its close button or the back key.
class CornerView : public Screen {
  public:
    CornerView();
    bool onBack() override;

  private:
    struct VolumeRow {
        SoundGroup group;
        double* level;
        std::shared_ptr<rt::Shape> bar;
        std::shared_ptr<rt::TextField> percent;
    };

    void addTitle();
    std::shared_ptr<rt::TextField> addLabel(const std::string& text, double y);
    void addVolume(const std::string& name, const std::string& label, SoundGroup group, double* level,
                   double y);
    void addToggles(double y);
    void addPacks(double y);
    void addReset(double y);
    void changeVolume(std::size_t row, double step);
    void showVolume(const VolumeRow& row);
    void refreshToggles();
    void askReset();
    void closeDialog();

    double rowHeight_ = 80;
    std::vector<VolumeRow> volumes_;
    std::shared_ptr<CornerButton> muteBtn_, captionsBtn_, fullscreenBtn_;
    std::vector<std::shared_ptr<CornerButton>> packBtns_;
    std::shared_ptr<AlertView> dialog_;
    std::shared_ptr<SoundPlayer> sample_;
    std::shared_ptr<SoundPlayer> effectSample_;
    rt::ListenerId keyListener_ = 0;
};

// The corner's row in the table of screens; it has no menu entry of its own.
inline constexpr int cornerMenuId = 100;
ScreenKind cornerScreen();
