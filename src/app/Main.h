#pragma once

#include <memory>
#include <pugixml.hpp>

#include "runtime/display/Container.h"

namespace rt {
class Event;
}
class Service;

// The shell: the app's root container. Construction prepares the platform and loads the content
// file; once it has arrived the shell shows the splash, then the main menu and the screens.
class Main : public rt::Container {
  public:
    Main();

  private:
    void onActivate();
    void onDeactivate();
    void onBack(rt::Event& event);
    void initData();
    void dataLoaded(rt::Event& event);

    std::shared_ptr<pugi::xml_document> xml_;
    std::shared_ptr<Service> dataService_;

    // ---- shell half ----------------------------------------------------------------------------
    // Splash, main menu, screen switching, menu bar, info panel and the back key's routing. Start-up
    // ends in initScreen(); onBack() above so far only keeps the back key from closing the app.
    // The operations below are the shell half's to define (and to reshape as it needs); its state
    // (splash box, music player, logo, title and menu boxes, menu bar, current and last screens,
    // the one dialog, the info panel) goes here too.
    void initScreen();
    void loadAlphabets();
    void loadBingo();
    void loadPopping();
    void loadRide();
    void onMenuSelect(rt::Event& event);
    void checkFeedback();
    void showFeedbackAlert();
    void onOK(rt::Event& event);
    void onLater(rt::Event& event);
};
