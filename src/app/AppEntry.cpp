/*
 * Supplies the app's root display object, a new Main per call.
 */
#include "app/AppEntry.h"

#include "app/Main.h"

std::shared_ptr<rt::DisplayObject> createApp() {
    return std::make_shared<Main>();
}
