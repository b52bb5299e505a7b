#pragma once

// The names by which the app finds its content files. The page assets each screen looks up are
// declared by its row of the table of screens (allPageAssets), so a name the app needs is a name the
// checker checks.
#include <array>

namespace PackNames {

inline constexpr const char* contentFile = "Assets/xml/data.xml";
inline constexpr const char* bingoFile = "Assets/xml/bingo.xml";
inline constexpr const char* rideFile = "Assets/xml/ride.xml";

// "PoppingCongratulation" names a picture; every other page asset a sound or a list of sounds.
inline constexpr const char* pictureAsset = "PoppingCongratulation";

// The app's own texts a pack may give in Hindi or any other language (`Texts` / `Text` by name,
// read with Model::uiText); "Digits" holds the ten digits numbers are shown in, "LanguageName" the
// pack's language as its own script writes it (the parents' corner's choice of packs).
inline constexpr std::array uiTexts = {"ExitTitle",     "ExitMessage",     "ParentsTitle", "ParentsQuestion",
                                       "FeedbackTitle", "FeedbackMessage", "FeedbackOk",   "Seconds",
                                       "Digits",        "LanguageName"};

}  // namespace PackNames
