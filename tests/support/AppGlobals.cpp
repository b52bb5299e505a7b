/*
 * Puts the static Model and Device fields back to null, empty or zero.
 */
#include "support/AppGlobals.h"

#include "app/model/Model.h"
#include "app/utils/Device.h"

void resetAppGlobals() {
    Model::setContent(nullptr);
    Model::stg.reset();
    Model::currentView.clear();
    Model::totalGuns = 0;
    Model::nextPopObj = {};
    Device::Width = Device::Height = 0;
}
