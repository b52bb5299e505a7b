#pragma once

// The names by which the app finds its content files. The page assets each screen looks up are
// declared by its row of the table of screens (allPageAssets), so a name the app needs is a name the
// checker checks.
namespace PackNames {

inline constexpr const char* contentFile = "Assets/xml/data.xml";
inline constexpr const char* bingoFile = "Assets/xml/bingo.xml";
inline constexpr const char* rideFile = "Assets/xml/ride.xml";

// "PoppingCongratulation" names a picture; every other page asset a sound or a list of sounds.
inline constexpr const char* pictureAsset = "PoppingCongratulation";
}  // namespace PackNames
