/*
 * Describes the popping game as a ScreenKind: a factory that makes a new PopView on each call,
 * together with a list of names that includes every one PopView looks up through Model::getPages.
 */
#include "app/activities/popping/PoppingActivity.h"

#include "app/activities/popping/PopView.h"

ScreenKind poppingActivity() {
    return {3,
            "popView",
            [] { return std::make_shared<PopView>(); },
            {
                "BalloonPop",
                "BalloonMiss",
                "PoppingGameHeader",
                "PoppingGameIntroductory",
                "PoppingGameInstructions",
                "LoopMusicPoppingIntro",
                "LoopMusicPopping",
                "whoosh",
                "PoppingCongratulation",
                "PoppingTada",
                "PoppingCongratulations",
                "PoppingApplause",
            },
            false};
}
