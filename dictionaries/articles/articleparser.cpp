/*
 * Reads an article from a source text into an owned array of line parsers and derives word copies
 * and headword records from them. ReadArticle repeats ReadLine until a "#" line, the end of the
 * source or an error; ReadLine passes each line that has text to AddLine, which extends the array.
 * CollectWords and BuildAdditionalInformation work on the lines held at the time of the call, so
 * the article has to be read first. Both free what they have gathered before an exception leaves
 * them.
 */
#ifndef VELT_ARTICLES_SYNONYMER

#include "dictionaries/articles/articleparser.h"

#include <cstring>

#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"

using namespace articles;

namespace {

// Reads one line of at most max characters into buffer (max + 2 bytes); false at the end of
// the source. A longer line is read to its end and reported through `tooLong`.
bool ReadSourceLine(std::FILE* source, char* buffer, int32_t max, bool* tooLong) {
    *tooLong = false;
    // The size leaves room for max characters, the line feed and the terminator. With max 10, ten
    // characters and a line feed just fill the 12 bytes, while an eleventh character in place of
    // the line feed marks the line as too long.
    if (!std::fgets(buffer, max + 2, source)) return false;
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') {
        buffer[--length] = 0;
    } else if (static_cast<int32_t>(length) > max) {
        *tooLong = true;
        // The rest of the long line is consumed so that the next call starts at a new line and not
        // in the middle of this one.
        for (int c = std::fgetc(source); c != EOF && c != '\n'; c = std::fgetc(source)) {
        }
    }
    // Every line end inside the line ends its text.
    if (char* end = std::strchr(buffer, '\n')) *end = 0;
    // Removes the carriage return of a CR LF line end; anything after an earlier carriage return
    // in the line is dropped with it.
    if (char* end = std::strchr(buffer, '\r')) *end = 0;
    return true;
}

} // namespace

CArticleParser::CArticleParser(uint16_t language1, uint16_t language2, uint16_t unused)
    : language1_(language1), language2_(language2), unused_(unused) {}

CArticleParser::~CArticleParser() {
    for (int32_t i = lineCount_ - 1; i >= 0; --i)
        delete lines_[i];
    delete[] lines_;
}

// The line is parsed and the larger array allocated before any member changes, so a throw from
// either leaves the parser as it was.
void CArticleParser::AddLine(const char* text) {
    CArticleLineParser* line = ARTICLE_NEW(CArticleLineParser, text, language1_, language2_);
    CArticleLineParser** grown = nullptr;
    try {
        grown = ARTICLE_NEW_ARRAY(CArticleLineParser*, static_cast<int64_t>(lineCount_) + 1);
    } catch (...) {
        // No array holds the new line yet, so it must be freed here.
        delete line;
        throw;
    }
    for (int32_t i = 0; i < lineCount_; ++i)
        grown[i] = lines_[i];
    grown[lineCount_] = line;
    delete[] lines_;
    lines_ = grown;
    ++lineCount_;
}

CArticleParser::LineResult CArticleParser::ReadLine(std::FILE* source) {
    char text[kLineTextMax + 2];
    bool tooLong = false;
    if (!ReadSourceLine(source, text, kLineTextMax, &tooLong)) return kSourceEnd;
    if (tooLong) {
        JoinCut(errorText_, sizeof errorText_, {"Line too long -!!!- ", text, "\n"});
        return kLineError;
    }
    // An empty line is skipped without being stored and does not end the article.
    if (!text[0]) return kLineTaken;
    if (text[0] == '#') return kArticleEnd;
    try {
        AddLine(text);
    } catch (const CArticleException& error) {
        JoinCut(errorText_, sizeof errorText_, {error.GetText(), " -!!!- ", text, "\n"});
        return kLineError;
    }
    return kLineTaken;
}

bool CArticleParser::ReadArticle(std::FILE* source) {
    LineResult result;
    while ((result = ReadLine(source)) == kLineTaken) {
    }
    if (result == kLineError) {
        // The skipped lines are not parsed, so the error text of the first fault survives. Only
        // the first character matters here, and an overlong line is consumed whole by the reader.
        char skipped[kErrorTextMax + 2];
        bool tooLong = false;
        while (ReadSourceLine(source, skipped, kErrorTextMax, &tooLong) && skipped[0] != '#') {
        }
        return false;
    }
    // With lines held, the end of the source closes the article just as "#" does, so the last
    // article needs no closing line.
    if (result == kSourceEnd && lineCount_ == 0) {
        sourceEnd_ = true;
        return false;
    }
    return true;
}

int32_t CArticleParser::CollectWords(CMorphWord*** out) const {
    *out = nullptr;
    int32_t total = 0;
    for (int32_t l = 0; l < lineCount_; ++l)
        if (lines_[l]->GetLineType() != kLineWordText) total += lines_[l]->GetWordCount();
    // An empty result must return before the allocation, because NewArticleArray treats a count of
    // 0 as an exhausted heap and throws.
    if (total == 0) return 0;
    CMorphWord** words = ARTICLE_NEW_ARRAY(CMorphWord*, total);
    int32_t made = 0;
    try {
        for (int32_t l = 0; l < lineCount_; ++l) {
            const CArticleLineParser* line = lines_[l];
            // This filter must match the one in the counting loop above, since the array has room
            // for exactly the words counted there.
            if (line->GetLineType() == kLineWordText) continue;
            for (int32_t w = 0; w < line->GetWordCount(); ++w) {
                words[made] = line->GetWord(w)->Clone();
                // `made` advances only after the clone exists, so the handler below deletes
                // exactly the finished copies.
                words[made++]->SetLineIndex(l);
            }
        }
    } catch (...) {
        for (int32_t i = 0; i < made; ++i)
            delete words[i];
        delete[] words;
        throw;
    }
    *out = words;
    return total;
}

int32_t CArticleParser::BuildAdditionalInformation(CAdditionalInformation*** out,
                                                   CVeltBasedFormGenerator* generator1,
                                                   CVeltBasedFormGenerator* generator2) const {
    *out = nullptr;
    int32_t leading = 0, total = 0;
    // Counting stops at the first line of another type: for types language 1, language 2, pair,
    // language 1 only the first two lines are used.
    for (; leading < lineCount_; ++leading) {
        const int32_t type = lines_[leading]->GetLineType();
        if (type != kLineLanguage1 && type != kLineLanguage2) break;
        total += lines_[leading]->CountMainWords();
    }
    if (total == 0) return 0;
    CAdditionalInformation** records = ARTICLE_NEW_ARRAY(CAdditionalInformation*, total);
    int32_t made = 0;
    try {
        for (int32_t l = 0; l < leading; ++l) {
            const CArticleLineParser* line = lines_[l];
            CVeltBasedFormGenerator* generator =
                line->GetLineType() == kLineLanguage1 ? generator1 : generator2;
            CAdditionalInformation** lineRecords = nullptr;
            const int32_t n = line->MakeAdditionalInformation(generator, &lineRecords);
            for (int32_t i = 0; i < n; ++i) {
                lineRecords[i]->lineIndex = static_cast<uint8_t>(l);
                records[made++] = lineRecords[i];
            }
            // The records now belong to `records`, so only the array that carried them is freed.
            delete[] lineRecords;
        }
    } catch (...) {
        for (int32_t i = 0; i < made; ++i)
            delete records[i];
        delete[] records;
        throw;
    }
    *out = records;
    return total;
}

#endif
