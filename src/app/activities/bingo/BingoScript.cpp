/*
 * Holds a game's shuffled letter order and turns question templates into comma-joined sound lists.
 * newGame or setOrder must come before draw, which turns the order and leaves the answer's box and
 * letter for the caller to read. The text side is static: entryTexts reads the Audio entries,
 * expand resolves one against a Subject, and join makes the list. explanation and resultList build
 * on the same helpers, for a failed question and for the end of the game.
 */
#include "app/activities/bingo/BingoScript.h"

#include <algorithm>
#include <cctype>

#include "app/model/Model.h"
#include "app/utils/Randomizer.h"
#include "runtime/app/Runtime.h"

namespace {

// A neighbour question redraws its answer while it lands on the first or last letter; with four
// different letters in a draw at most two are excluded, so only a broken random source gets here.
constexpr int mostNeighbourDraws = 64;

void log(const std::string& line) {
    rt::Runtime::get().log(line);
}

// Lower-cased first, so A.MP3 counts as well as a.mp3; the unsigned char keeps tolower defined for
// bytes above 127.
bool isSoundPath(const std::string& entry) {
    std::string lower = entry;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return BingoScript::containsAfterFirst(lower, ".mp3");
}

// Takes numbers, for the log lines. Class members must call it as ::join, because the class's own
// join for strings hides this one.
std::string join(const std::vector<int>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(numbers[i]);
    }
    return out;
}

std::string letterText(const BingoScript::Subject& subject, const char* path) {
    return Model::text(subject.letter, path);
}

}  // namespace

bool BingoScript::containsAfterFirst(const std::string& text, const std::string& part) {
    return text.size() > part.size() && text.find(part, 1) != std::string::npos;
}

std::vector<std::string> BingoScript::entryTexts(pugi::xml_node audios) {
    std::vector<std::string> out;
    for (pugi::xml_node audio : Model::children(audios, "Audio")) out.push_back(Model::text(audio));
    return out;
}

std::string BingoScript::join(const std::vector<std::string>& parts) {
    std::string out;
    // Appended in steps: GCC 12 misreports `"," + text` in release builds.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ',';
        out += parts[i];
    }
    return out;
}

void BingoScript::newGame(int letters) {
    order_ = Randomizer::getRandomNumbers(static_cast<double>(letters) - 1);
    rt::Runtime::get().debug("bingo new game: letter order " + ::join(order_));
}

// Needs at least four letters, since the answer is read from the order at a place from 0 to 3.
// Turning before picking brings new letters to the front: 0 1 2 3 4 5 6 7 becomes 4 5 6 7 0 1 2 3.
// For a neighbour question, a draw that lands on letter 0 or N - 1 is dropped and the order turns
// again.
void BingoScript::draw(bool neighbour) {
    const int N = static_cast<int>(order_.size());
    if (N == 0) return;
    for (int draw = 1;; ++draw) {
        std::rotate(order_.begin(), order_.begin() + std::min<long>(boxCount, N), order_.end());
        answerBox_ = static_cast<int>(Randomizer::getRandom(0, boxCount - 1));
        answerLetter_ = order_[static_cast<std::size_t>(answerBox_)];
        if (!neighbour || (answerLetter_ != 0 && answerLetter_ != N - 1)) return;
        rt::Runtime::get().debug("returning due to first or last " + std::to_string(answerLetter_) + " " +
                                 ::join(order_));
        // After 64 draws the first box whose letter is at neither end becomes the answer, so the
        // game does not hang here.
        if (draw < mostNeighbourDraws) continue;
        for (int k = 0; k < boxCount; ++k) {
            const int letter = order_[static_cast<std::size_t>(k)];
            if (letter != 0 && letter != N - 1) {
                log("bingo: no answer drawn for a neighbour question in " + std::to_string(draw) +
                    " draws; box " + std::to_string(k + 1) + " answers");
                answerBox_ = k;
                answerLetter_ = letter;
                return;
            }
        }
    }
}

int BingoScript::questionCount(std::size_t available) {
    return std::min(mostQuestions, static_cast<int>(available));
}

// Wants the entries before expansion, because expand replaces these placeholders with the
// neighbour's sound.
bool BingoScript::asksNeighbour(const std::string& spoken) {
    return spoken.find(prevLetter) != std::string::npos || spoken.find(nextLetter) != std::string::npos;
}

std::string BingoScript::expand(const std::string& entry, const Subject& subject) {
    if (isSoundPath(entry)) return entry;
    if (entry == "#Word.Audios.AudioWord#") return subject.word;
    if (entry == "#Word.Audios.AudioWordDetail#") return subject.wordDetail;
    if (entry == "#Letter.Audios.AudioLetterSound#") return letterText(subject, "Audios/AudioLetterSound");
    if (entry == "#Letter.Audios.LetterDetailSound#") return letterText(subject, "Audios/LetterDetailSound");
    if (entry == prevLetter) return letterText(subject, "Audios/AudioPrevLetter");
    if (entry == nextLetter) return letterText(subject, "Audios/AudioNextLetter");
    // "#Letter.Audios.AudioLetter#" and anything unknown speak the letter's name.
    return letterText(subject, "Audios/AudioLetter");
}

std::string BingoScript::expandAll(pugi::xml_node audios, const Subject& subject) {
    std::vector<std::string> out;
    for (const auto& entry : entryTexts(audios)) out.push_back(expand(entry, subject));
    return join(out);
}

// Walks the boxes in the given order. More than two option entries give the letter, the second
// option entry as written, then the letter sound (in Hindi the letter again), so four boxes make
// 12 entries. The other forms give the lead-in plus a word or letter, 8 entries. The caller needs
// perBox to time its markers.
std::string BingoScript::explanation(pugi::xml_node question, const std::vector<BoxVoice>& boxes, bool hindi,
                                     int* perBox) {
    const auto options = entryTexts(question.child("OptionTemplate").child("Option").child("AudioTemplate"));
    const auto answers = entryTexts(question.child("AnswerTemplate").child("AudioTemplate"));
    const std::string leadIn = answers.empty() ? std::string() : answers[0];
    std::vector<std::string> out;
    for (const auto& box : boxes) {
        if (options.size() > 2) {
            out.push_back(box.letter);
            out.push_back(options[1]);
            out.push_back(hindi ? box.letter : box.letterSound);
        } else if (options.size() == 1 && options[0] == "#Word.Audios.AudioWord#") {
            out.push_back(leadIn);
            out.push_back(box.word);
        } else {
            out.push_back(leadIn);
            out.push_back(box.letter);
        }
    }
    if (perBox) *perBox = options.size() > 2 ? 3 : 2;
    return join(out);
}

// Tested from the top down, so each bound is the lowest score of its tier: 10, 6, 1, and 0 falls
// through.
std::string BingoScript::tierFor(int correctAnswers) {
    if (correctAnswers >= 10) return "ResultScoreVHigh";
    if (correctAnswers >= 6) return "ResultScoreHigh";
    if (correctAnswers >= 1) return "ResultScoreMedium";
    return "ResultScoreLow";
}

// Reads the first Result and the first element of the tier in it; a null file counts as one
// without results. The score file stands in for the third entry: 7 correct gives entries 1 and 2,
// BingoSounds/N7.mp3, then 4 and 5. Positions past the end are left out and reported once, so a
// short file still speaks what it has.
std::string BingoScript::resultList(const pugi::xml_document* file, const std::string& tier, int k) {
    // Positions from 1; 0 stands for the score file, which no entry of the file names.
    std::vector<int> positions = {1, 2, 0, 4, 5};
    if (tier == "ResultScoreMedium") positions.push_back(6);
    if (tier == "ResultScoreLow") positions = {1, 2};

    const auto results = file ? Model::descendants(*file, "Result") : std::vector<pugi::xml_node>();
    const auto tiers = results.empty() ? results : Model::descendants(results.front(), tier);
    if (tiers.empty()) {
        Model::track(std::string(bingoFile) + " has no " + tier + "; the result is not spoken");
        return "";
    }
    const auto entries = entryTexts(tiers.front().child("AudioTemplate"));
    std::vector<std::string> out;
    int missing = 0;
    for (int p : positions) {
        if (p == 0) {
            out.push_back("BingoSounds/N" + std::to_string(k) + ".mp3");
        } else if (p <= static_cast<int>(entries.size())) {
            out.push_back(entries[static_cast<std::size_t>(p - 1)]);
        } else {
            ++missing;
        }
    }
    if (missing > 0) {
        Model::track(std::string(bingoFile) + ": " + tier + " has " + std::to_string(entries.size()) +
                     " entries and uses " + std::to_string(positions.back()) + "; " +
                     std::to_string(missing) + " left out");
    }
    return join(out);
}
