/*
 * Keeps the shown frame and the selected flag in step by sending both clicks and callers' changes
 * through setSelected.
 */
#include "app/view/icons/ToggleButton.h"

ToggleButton::ToggleButton(int frames) : rt::Clip(frames) {
    stop();
    // Attached first, so the flip happens before any handler a user of the button adds.
    addEventListener(rt::Event::CLICK, guard([this](rt::Event& click) {
                         // Only clicks are held back here; setSelected still changes a disabled
                         // button.
                         if (!enabled) return;
                         setSelected(!selected_);
                         rt::Event clicked(CLICKED, true);
                         clicked.stageX = click.stageX;
                         clicked.stageY = click.stageY;
                         // Local coordinates are worked out afresh for this button from the stage
                         // point, not copied from the click.
                         rt::Point local = globalToLocal({click.stageX, click.stageY});
                         clicked.localX = local.x;
                         clicked.localY = local.y;
                         dispatchEvent(clicked);
                     }));
}

void ToggleButton::setSelected(bool value) {
    selected_ = value;
    gotoAndStop(value ? 2 : 1);
}
