/*
 * Describes the ride as a screen: its name, a factory that makes a new RideView at each call, and
 * the keys of its sounds. RideView passes these same keys to Model::getPages, so a key renamed
 * here must change there too.
 */
#include "app/activities/ride/RideActivity.h"

#include "app/activities/ride/RideView.h"

ScreenKind rideActivity() {
    return {4,
            "rideView",
            [] { return std::make_shared<RideView>(); },
            {
                "LoopMusicLetterRide",
                "LetterRideLaunch",
                "LetterRideHorn",
                "LetterRideIntro1",
                "LoopMusicLetterRideIntro",
                "LetterRideConsignment",
                "LetterRideWatchOut",
                "LetterRideTobbiSad",
                "LetterRidePoke",
                "CorrectBox",
                "InCorrectBox",
                "LetterRideTada",
                "LetterRideGoodJob",
                "LetterRideThanks",
                "LetterRideApplause",
            },
            false};
}
