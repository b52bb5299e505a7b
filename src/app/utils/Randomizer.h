#pragma once

#include <cmath>
#include <pugixml.hpp>
#include <utility>
#include <vector>

// Uniform random whole numbers and random orders over the runtime's random source.
class Randomizer {
  public:
    // A whole number from min to max, both included.
    static double getRandom(double min = 0, double max = 9);
    // min, min + 1, ... up to max, in random order. The upper bound comes first.
    static std::vector<int> getRandomNumbers(double max = 9, int min = 0);

    // Shuffles in place and returns the same vector.
    template <class T>
    static std::vector<T>& getRandomArray(std::vector<T>& array) {
        shuffle(array);
        return array;
    }
    static std::vector<pugi::xml_node>& getRandomList(std::vector<pugi::xml_node>& list) {
        shuffle(list);
        return list;
    }

  private:
    static double draw();

    // Fisher-Yates from the end; a single item takes no draw.
    template <class T>
    static void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.empty() ? 0 : items.size() - 1; i > 0; --i) {
            auto j = static_cast<std::size_t>(std::floor(draw() * static_cast<double>(i + 1)));
            if (j > i) j = i;
            using std::swap;
            swap(items[i], items[j]);
        }
    }
};
