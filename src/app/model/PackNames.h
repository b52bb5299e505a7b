#pragma once

#include <array>

// The names by which the app finds its content: the three content files and every page asset it
// looks up. The app, the content checker and the fuzz target read them from here, so a name the app
// needs is a name the checker checks.
namespace PackNames {

inline constexpr const char* contentFile = "Assets/xml/data.xml";
inline constexpr const char* bingoFile = "Assets/xml/bingo.xml";
inline constexpr const char* rideFile = "Assets/xml/ride.xml";

// "PoppingCongratulation" names a picture; every other page asset a sound or a list of sounds.
inline constexpr const char* pictureAsset = "PoppingCongratulation";
inline constexpr std::array pageAssets = {"LoopMusicLetterRide",
                                          "PageInstructions",
                                          "GridBackgroundMusic",
                                          "BingoGameHeader",
                                          "BingoGameIntroductory",
                                          "BingoGameInstructions",
                                          "LoopMusicBingoIntro",
                                          "QuestStartMusic",
                                          "TappedCorrect",
                                          "CorrectSelection_1",
                                          "CorrectSelection_2",
                                          "CorrectSelection_3",
                                          "CorrectSelection_4",
                                          "CorrectSelection_5",
                                          "CorrectSelection_6",
                                          "CorrectSelection_7",
                                          "CorrectSelection_8",
                                          "TappedIncorrect",
                                          "WrongSelection_1",
                                          "WrongSelection_2",
                                          "WrongSelection_3",
                                          "WrongSelection_4",
                                          "WrongSelection_5",
                                          "LetMeExplain",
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
                                          "LetterRideApplause"};

}  // namespace PackNames
