/*
 * Checks the text side of sounds: which line belongs to a sound file, how #field# templates are
 * filled in, and which letter a typed character selects. The fixture puts one of two small XML
 * strings into the app's model and rebuilds the captions from it; the tests then query static
 * functions that work on this shared state. Each test therefore loads its content before its first
 * query, and the key test loads twice to compare both languages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/media/Captions.h"
#include "app/model/Model.h"
#include "app/utils/LetterKeys.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

// The lines captions show and the keys that name letters, read from small content of both kinds:
// English as written, Hindi fields in the legacy encoding.
namespace {

// Letters/B_name.mp3 occurs under both letters: as AudioNextLetter of the first and as AudioLetter
// of the second. The caption test depends on this, because a table that kept the first mention
// would give the sound the wrong line.
const char* english = R"(<App><Language>English</Language><Pages><PageGroup><Page><Assets>
  <Asset name="Hello" path="Learn/Hello.mp3" type="Audio" text="Let's learn!"/>
  <Asset name="Tune" path="Music/Tune.mp3" type="MusicLoop" text="A waltz."/>
  <Asset name="Pair" path="Bingo/One.mp3,Bingo/Two.mp3" type="Audio" text="One, two."/>
  </Assets></Page></PageGroup></Pages>
  <AlphabetDataRoot>
    <Letter id="1"><Name>Aa</Name><Description>Aa</Description><NextLetter>Bb</NextLetter>
      <Audios><AudioLetter>Letters/A_name.mp3</AudioLetter><LetterDetailSound>Letters/A_detail.mp3</LetterDetailSound>
        <AudioNextLetter>Letters/B_name.mp3</AudioNextLetter></Audios>
      <Words><Word><Name>apple</Name><Meaning></Meaning><Audios><AudioWord>Words/apple.mp3</AudioWord></Audios></Word></Words>
    </Letter>
    <Letter id="2"><Name>Bb</Name><Description>Bb</Description>
      <Audios><AudioLetter>Letters/B_name.mp3</AudioLetter><AudioPrevLetter>Letters/A_name.mp3</AudioPrevLetter></Audios>
    </Letter>
  </AlphabetDataRoot></App>)";

// "v" is अ and "d" is क in the legacy encoding.
const char* hindi = R"(<App><Language>Hindi</Language><AlphabetDataRoot>
    <Letter id="1" EligibleForGame="1"><Name>v</Name><Description>v</Description>
      <Audios><AudioLetter>Letters/1_name.mp3</AudioLetter></Audios>
      <Words><Word><Name>vukukl</Name><Meaning>pineapple</Meaning><Audios><AudioWord>Words/pineapple.mp3</AudioWord></Audios></Word></Words>
    </Letter>
    <Letter id="2" EligibleForGame="1"><Name>d</Name><Description>d</Description></Letter>
  </AlphabetDataRoot></App>)";

class CaptionsTest : public ::testing::Test {
  protected:
    void use(const char* content) {
        app.setContent(content);
        // Captions are built from the model's content, so this has to follow setContent; in the
        // other order the lines would still be those of the content before.
        Captions::rebuild();
    }
    AppContext app;
    TestRuntime t;
};

// Turns a sound without a caption, for which forSound gives a null pointer, into "(none)", so that
// the tables can list such sounds beside the others.
std::string lineOf(const std::string& file) {
    const Captions::Caption* caption = Captions::forSound(file);
    return caption ? caption->line() : "(none)";
}

}  // namespace

TEST_F(CaptionsTest, EachSoundHasTheLineOfWhatItSays) {
    use(english);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Learn/Hello.mp3", "Let's learn!"},
        {"Music/Tune.mp3", "(none)"},    // music says nothing
        {"Bingo/One.mp3", "One, two."},  // a list's text goes with its first file
        {"Letters/A_detail.mp3", "Aa"},
        // A letter's name is its own, not the "next letter" of the letter before.
        {"Letters/B_name.mp3", "Bb"},
        {"Words/apple.mp3", "apple"},
        {"Words/missing.mp3", "(none)"},
    };
    for (const auto& [file, line] : cases) EXPECT_EQ(lineOf(file), line) << file;
}

TEST_F(CaptionsTest, HindiLinesAreUnicodeWithTheWordsMeaningBelow) {
    use(hindi);
    EXPECT_EQ(lineOf("Letters/1_name.mp3"), "अ");
    const Captions::Caption* word = Captions::forSound("Words/pineapple.mp3");
    // A null caption has to end the test here, since the next lines dereference it.
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text, "अनानास");
    EXPECT_EQ(word->detail, "pineapple");
}

TEST_F(CaptionsTest, TemplatesResolveFromTheLetterAndTheLetterBefore) {
    use(english);
    const auto letters = Model::letterRideList;
    ASSERT_EQ(letters.size(), 2u);
    const auto word = letters[0].child("Words").child("Word");
    // The letter passed in is the second one and the word belongs to the first, hence "apple
    // starts with Bb". The second letter has no PrevLetter element, so "Aa" has to come from the
    // entry before it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Tap the letter #Letter.Name#", "Tap the letter Bb"},
        {"Which letter comes after #Letter.PrevLetter#?", "Which letter comes after Aa?"},
        {"#Word.Name# starts with #Letter.Name#", "apple starts with Bb"},
        {"No fields", "No fields"},
        {"An open # stays", "An open # stays"},
        {"#Letter.Missing# is empty", " is empty"},
    };
    for (const auto& [text, resolved] : cases) EXPECT_EQ(Captions::resolve(text, letters[1], word), resolved);
}

TEST_F(CaptionsTest, ALetterKeyIsTheFirstCharacterOfItsName) {
    use(english);
    const auto& letters = Model::letterRideList;
    // Results are positions in the list, with -1 for no match: "a" finds "Aa" at 0 whatever its
    // case, while a blank, an empty string or a letter the content lacks finds nothing.
    const std::vector<std::pair<std::string, int>> cases = {
        {"a", 0}, {"B", 1}, {"c", -1}, {" ", -1}, {"", -1}};
    for (const auto& [typed, at] : cases) EXPECT_EQ(LetterKeys::find(letters, typed), at) << typed;
    use(hindi);
    EXPECT_EQ(LetterKeys::find(Model::letterRideList, "क"), 1);
    EXPECT_EQ(LetterKeys::find(Model::letterRideList, "अ"), 0);
    EXPECT_EQ(LetterKeys::find(Model::letterRideList, "v"), -1) << "the legacy code is no key";
}
