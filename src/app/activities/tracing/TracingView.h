#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/activities/tracing/StrokeFile.h"
#include "app/activities/tracing/StrokeJudge.h"
#include "app/view/Screen.h"
#include "runtime/core/Geometry.h"

namespace rt {
class Container;
class Drawing;
class Event;
class Shape;
}  // namespace rt
class AppLogo;
class InkLayer;
class Service;
class SoundPlayer;

// The letter-tracing screen: a grid of the pack's letters, each with a star for every form traced,
// and a page per letter form (capital, then small) where the child traces the strokes in writing
// order, each judged as it is drawn. Progress is kept in the store. Reports to the shell only by
// events.
class TracingView : public Screen {
  public:
    // The store key holding the forms traced, as a list of characters.
    static constexpr const char* progressKey = "tracedLetters";

    TracingView();
    ~TracingView() override;

    bool onBack() override;

    // Where a form's em box lies on a page of a stage this size: em units to stage pixels. All
    // forms of a file share one scale, so a small letter shows smaller than its capital.
    static rt::Matrix formPlacement(const StrokeFile& file, const LetterForm& form, double stageWidth,
                                    double stageHeight);

  private:
    void loadStrokes();
    void strokesLoaded(const std::string& text);
    void readProgress();
    void saveProgress();

    void showGrid();
    void clearPage();
    // The letter's forms, in page order; empty when one of them has no strokes.
    std::vector<const LetterForm*> formsOf(const pugi::xml_node& letter) const;
    void openPage(std::size_t letter, std::size_t form);
    void showStroke();
    void startArrow(double pxPerSecond, int passes, bool inking);
    void onArrowFrame();
    void stopArrow();

    void onPress(rt::Event& e);
    void onMove(rt::Event& e);
    void onRelease(rt::Event& e);
    void judged(StrokeJudge::Verdict verdict);
    void strokeDone();
    void strokeFailed();
    void formDone();
    void onNext();

    void showExitConfirmation();
    void silence();
    rt::Point toEm(const rt::Event& e) const;

    std::shared_ptr<AppLogo> appLogo_;
    std::shared_ptr<rt::Container> homeBtn_;
    std::shared_ptr<SoundPlayer> speech_;
    std::shared_ptr<SoundPlayer> effects_;
    std::shared_ptr<Service> strokesService_;
    std::optional<StrokeFile> strokes_;
    std::vector<pugi::xml_node> letters_;
    std::set<std::string> traced_;

    std::shared_ptr<rt::Container> grid_;

    // The page.
    std::shared_ptr<rt::Container> page_;
    std::shared_ptr<rt::Container> form_;  // in em units
    std::shared_ptr<InkLayer> guides_;
    std::shared_ptr<InkLayer> done_;
    std::shared_ptr<InkLayer> ink_;
    std::shared_ptr<rt::Container> startDot_;
    std::shared_ptr<rt::DisplayObject> arrow_;
    std::shared_ptr<rt::DisplayObject> next_;
    std::size_t letter_ = 0, formIndex_ = 0;
    std::vector<const LetterForm*> forms_;
    std::size_t stroke_ = 0;
    std::optional<StrokeJudge> judge_;
    int pointer_ = -1;  // the pointer drawing, or -1
    int fails_ = 0;
    bool demo_ = false;
    bool finished_ = false;
    bool instructed_ = false;
    double emScale_ = 1;
    // The arrow along the current stroke.
    rt::ListenerId arrowFrames_ = 0;
    double arrowStart_ = 0, arrowSpeed_ = 0;
    int arrowPasses_ = 0;
    bool arrowInks_ = false;

    rt::ListenerId moveListener_ = 0;
    rt::ListenerId upListener_ = 0;
};
