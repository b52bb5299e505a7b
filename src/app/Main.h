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
    // Splash, main menu, screen switching, menu bar, info panel and the back key's routing are the
    // shell half of this class. It fills in initScreen() and onBack(), and adds its members below.
    void initScreen();
};
