// Hand-made summary sections for the summary engine's tests, encoded by the dictionary builder's
// encoder: a few cue words with a pattern of each kind, sentences written as blank-separated
// words and punctuation, and the small grammar dictionary (gram_dictionary.h) with a GISTS
// section of choice.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/gram_dictionary.h"
#include "tools/grambuild/gistsencode.h"
#include "word/summary/summarysection.h"

namespace velt::test {

inline std::vector<uint8_t> EncodeCues(const std::vector<gists::CuePattern>& patterns) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(gists::EncodeGists(patterns, &bytes, &error)) << error;
    return bytes;
}

// The blank-separated tokens of a text.
inline std::vector<std::string> SplitBlanks(const std::string& text) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        if (blank != at) tokens.push_back(text.substr(at, blank - at));
        at = blank == std::string::npos ? text.size() : blank + 1;
    }
    return tokens;
}

// A pattern from UTF-8 text: the tokens before the cue word, the cue word in brackets, the
// tokens after it ("в [заключение] ,").
inline gists::CuePattern Cue(const std::string& utf8, uint16_t flags) {
    gists::CuePattern pattern;
    pattern.flags = flags;
    bool afterCue = false;
    for (const std::string& token : SplitBlanks(utf8)) {
        if (token.front() == '[' && token.back() == ']') {
            pattern.cue = RusText(token.substr(1, token.size() - 2));
            afterCue = true;
        } else {
            (afterCue ? pattern.after : pattern.before).push_back(RusText(token));
        }
    }
    return pattern;
}

// The small set: one cue word with a list of three patterns, one with a single pattern, a
// one-letter cue word, a stock phrase that excludes its words, and a word only patterns use.
inline std::vector<gists::CuePattern> SmallCueSet() {
    return {
        Cue("в [заключение] ,", 0x0020),
        Cue("^ [заключение] *", 0x0010),
        Cue("[заключение] :", 0x0002),
        Cue("^ [итак]", 0x0040),
        Cue("[таким] образом", kCueExcludeWords),
        Cue("^ [однако]", 0x0001),
        Cue("[и] - *", 0x0100),
    };
}

// A sentence of blank-separated UTF-8 tokens: words, and punctuation that goes into the gap
// after the word before it.
class TextSentence : public CueSentence {
public:
    explicit TextSentence(const std::string& utf8) {
        for (const std::string& token : SplitBlanks(RusText(utf8))) {
            if (IsWord(token)) {
                words_.push_back(token);
                gaps_.emplace_back(" ");
            } else if (!gaps_.empty()) {
                gaps_.back() += token + " ";
            }
        }
    }
    uint16_t WordCount() const override { return static_cast<uint16_t>(words_.size()); }
    bool Word(uint16_t index, const char** text, uint16_t* length) const override {
        if (index >= words_.size()) return false;
        *text = words_[index].c_str();
        *length = static_cast<uint16_t>(words_[index].size());
        return true;
    }
    bool TextAfter(uint16_t index, const char** text, uint16_t* length) const override {
        if (index >= gaps_.size()) return false;
        *text = gaps_[index].c_str();
        *length = static_cast<uint16_t>(gaps_[index].size());
        return true;
    }

private:
    static bool IsWord(const std::string& token) {
        for (char c : token) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80 || std::isalnum(u)) return true;
        }
        return false;
    }
    std::vector<std::string> words_;
    std::vector<std::string> gaps_;
};

// The words of a cue scan's list.
inline std::vector<std::string> ListWords(const char* list) {
    std::vector<std::string> words;
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        words.emplace_back(p);
    return words;
}

} // namespace velt::test
