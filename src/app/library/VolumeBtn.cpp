/*
 * Layers an icon over a background that callers can reach through bg.
 */
#include "app/library/VolumeBtn.h"

#include "runtime/display/Drawing.h"

VolumeBtn::VolumeBtn() {
    bg = addChild(rt::Drawing::fromLibrary("Assets/Library/VolumeBtn_bg.svg"));
    bg->setName("bg");
    addChild(rt::Drawing::fromLibrary("Assets/Library/VolumeBtn_icon.svg"));
}
