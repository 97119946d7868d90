// CArticleParser: one article of a dictionary source text, read line by line into line parsers;
// the dictionary builder's reader. A notation error of a line becomes the parser's error text
// and the rest of the article is skipped, so one bad article never stops a build. Not part of
// synonymer's variant.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dictionaries/articles/articlebase.h"

class CArticleLineParser;
class CMorphWord;
class CAdditionalInformation;
class CVeltBasedFormGenerator;

class CArticleParser {
public:
    // Answers of ReadLine.
    enum LineResult : int32_t { kLineTaken = 0, kArticleEnd = 1, kSourceEnd = 2, kLineError = 3 };
    static constexpr int32_t kErrorTextMax = 1023;

    CArticleParser(uint16_t language1, uint16_t language2, uint16_t unused);
    virtual ~CArticleParser();
    CArticleParser(const CArticleParser&) = delete;
    CArticleParser& operator=(const CArticleParser&) = delete;

    // The next article of the source (its lines up to a "#" line or the end); false for an
    // article with an error (then skipped up to the next "#" line) and at the end of the
    // source (IsSourceEnd).
    bool ReadArticle(std::FILE* source);
    LineResult ReadLine(std::FILE* source);
    void AddLine(const char* text);
    CArticleLineParser* GetLine(int32_t index) const {
        return index >= 0 && index < lineCount_ ? lines_[index] : nullptr;
    }
    int32_t GetLineCount() const { return lineCount_; }
    bool IsSourceEnd() const { return sourceEnd_; }
    const char* GetErrorText() const { return errorText_; }

    // Copies of the words of the lines other than "^" lines, each with its line's index; the
    // count. The caller owns the array and the words.
    int32_t CollectWords(CMorphWord*** out) const;
    // Headword records of the main words of the leading "E" and "R" lines; the count. The
    // caller owns the array and the records.
    int32_t BuildAdditionalInformation(CAdditionalInformation*** out,
                                       CVeltBasedFormGenerator* generator1,
                                       CVeltBasedFormGenerator* generator2) const;

private:
    char errorText_[kErrorTextMax + 1] = {};
    bool sourceEnd_ = false;
    CArticleLineParser** lines_ = nullptr;
    int32_t lineCount_ = 0;
    uint16_t language1_;
    uint16_t language2_;
    uint16_t unused_;
};
