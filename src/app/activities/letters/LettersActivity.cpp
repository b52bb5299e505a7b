/*
 * Describes the letters screen as a record, with a factory that builds a new AlphabetsView on each
 * call.
 */
#include "app/activities/letters/LettersActivity.h"

#include "app/activities/letters/AlphabetsView.h"

ScreenKind lettersActivity() {
    return {1,
            "alphabetsView",
            [] { return std::make_shared<AlphabetsView>(); },
            {
                "GridBackgroundMusic",
                "PageInstructions",
            },
            true};
}
