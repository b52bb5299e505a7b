/*
 * Builds a new Main on each call, which Main::changePack() uses to replace the old shell.
 */
#include "app/shell/AppEntry.h"

#include "app/shell/Main.h"

std::shared_ptr<rt::DisplayObject> createApp() {
    return std::make_shared<Main>();
}
