#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

// The rules of one bingo game, apart from how it is shown: the shuffled letter order, each
// question's answer, the spoken templates resolved for it, the explanation that walks through the
// four boxes, and the spoken result by tier.
class BingoScript {
  public:
    static constexpr const char* bingoFile = "Assets/xml/bingo.xml";
    static constexpr const char* prevLetter = "#Letter.Audios.AudioPrevLetter#";
    static constexpr const char* nextLetter = "#Letter.Audios.AudioNextLetter#";
    static constexpr int boxCount = 4;
    // A game asks at most this many questions: the stars and monsters have no more frames.
    static constexpr int mostQuestions = 15;

    // What one answer box says of its letter and word.
    struct BoxVoice {
        std::string letter, letterSound, word;
    };
    // What a question's templates speak of: the answer's letter record, and the word of the
    // centre picture when it shows one, otherwise the word of the answer's box.
    struct Subject {
        pugi::xml_node letter;
        std::string word, wordDetail;
    };

    // A new game over `letters` letters: a fresh shuffle, logged.
    void newGame(int letters);
    // Sets the order as it stands (a replayed game, a test).
    void setOrder(std::vector<int> order) { order_ = std::move(order); }
    const std::vector<int>& order() const { return order_; }

    // The next question's draw: the order turns by four and one of its first four is the answer;
    // a question about a letter's neighbour never answers with the first or last letter.
    void draw(bool neighbour);
    int answerBox() const { return answerBox_; }
    int answerLetter() const { return answerLetter_; }
    // The letter the box at `k` shows (the order's k-th).
    int letterOfBox(int k) const { return order_.at(static_cast<std::size_t>(k)); }

    // The number of questions a game with `available` questions asks.
    static int questionCount(std::size_t available);
    // Whether the spoken text of a question names a neighbour of the answer.
    static bool asksNeighbour(const std::string& spoken);

    // Template expansion: one entry, and the `Audio` entries below `audios` joined with ",".
    static std::string expand(const std::string& entry, const Subject& subject);
    static std::string expandAll(pugi::xml_node audios, const Subject& subject);
    // The explanation over the boxes in order; `perBox` gets 3 (mixed form) or 2.
    static std::string explanation(pugi::xml_node question, const std::vector<BoxVoice>& boxes, bool hindi,
                                   int* perBox = nullptr);

    static std::string tierFor(int correctAnswers);
    // The spoken result of `tier` for `k` correct answers, from the bingo file's results.
    static std::string resultList(const pugi::xml_document* file, const std::string& tier, int k);

    // Whether `part` stands in `text` after its first character (a match at 0 does not count).
    static bool containsAfterFirst(const std::string& text, const std::string& part);
    static std::vector<std::string> entryTexts(pugi::xml_node audios);
    static std::string join(const std::vector<std::string>& parts);

  private:
    std::vector<int> order_;
    int answerBox_ = 0;
    int answerLetter_ = 0;
};
