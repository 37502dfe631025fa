/*
 * Builds random filler text, with GenerateWords joining the results of GenerateWord, and registers
 * the helpers that reflection can call.
 */
#include "app/game/game_utils.h"

#include "engine/core/random.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

// The upper bound is excluded: 3 and 6 give 3, 4 or 5 characters.
std::string GameUtils::GenerateWord(int32_t minWordLength, int32_t maxWordLength) {
    const int32_t length = Engine::Random::Range(minWordLength, maxWordLength);
    std::string word;
    // A negative length cast to size_t would become a huge reservation; clamped, it leads to an
    // empty word.
    word.reserve(static_cast<size_t>(std::max(length, 0)));
    for (int32_t i = 0; i < length; ++i) word.push_back(static_cast<char>(Engine::Random::Range(32, 128)));
    return word;
}

std::string GameUtils::GenerateWords(int32_t minWordsCount, int32_t maxWordsCount, int32_t minWordLength,
                                     int32_t maxWordLength) {
    const int32_t count = Engine::Random::Range(minWordsCount, maxWordsCount);
    std::string words;
    for (int32_t i = 0; i < count; ++i) {
        // Words can contain blanks themselves (code 32), so splitting the result need not give
        // back the count.
        if (i > 0) words.push_back(' ');
        words += GenerateWord(minWordLength, maxWordLength);
    }
    return words;
}

void GameUtils::DescribeType(Engine::Reflect::Module& module) {
    // The class's other helpers are templates, with no single address to register.
    module.StaticClass<GameUtils>("Corvel.Brolt.GameUtils")
        .Method("GetLoopedIndex", &GameUtils::GetLoopedIndex)
        .Method("GenerateWord", &GameUtils::GenerateWord)
        .Method("GenerateWords", &GameUtils::GenerateWords);
}

}  // namespace Corvel::Brolt
