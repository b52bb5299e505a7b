/*
 * Describes the bingo screen as one table row: menu id 2, its name, a maker and a list of asset
 * names.
 */
#include "app/activities/bingo/BingoActivity.h"

#include "app/activities/bingo/BingoView.h"

ScreenKind bingoActivity() {
    // The maker is a lambda, so building the row creates no view; each call to it returns a new
    // one.
    return {2,
            "bingoView",
            [] { return std::make_shared<BingoView>(); },
            {
                "BingoGameHeader",    "BingoGameIntroductory", "BingoGameInstructions", "LoopMusicBingoIntro",
                "QuestStartMusic",    "TappedCorrect",         "CorrectSelection_1",    "CorrectSelection_2",
                "CorrectSelection_3", "CorrectSelection_4",    "CorrectSelection_5",    "CorrectSelection_6",
                "CorrectSelection_7", "CorrectSelection_8",    "TappedIncorrect",       "WrongSelection_1",
                "WrongSelection_2",   "WrongSelection_3",      "WrongSelection_4",      "WrongSelection_5",
                "LetMeExplain",
            },
            false};
}
