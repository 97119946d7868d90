/*
 * Turns a search text into words with all their forms, then rates article texts by which of those
 * words they contain and in what arrangement. The constructor parses the text and collects the
 * forms once, so Score only searches strings and one matcher can rate many lines. Each call to
 * Score replaces the match position that the getter reports.
 */
#ifndef VELT_ARTICLES_SYNONYMER

#include "dictionaries/articles/inputmatcher.h"

#include <cstdio>
#include <cstring>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"

namespace {

// The prefix that makes the search text an "R" line; word positions count past it.
constexpr char kSearchLinePrefix[] = " R 1 ";
// Must equal the length of the prefix: a word at offset 5 of the parsed line stands at cursor
// position 0 of the user's text.
constexpr int32_t kSearchLinePrefixLength = 5;
constexpr int32_t kSearchTextMax = 250;
constexpr uint16_t kRussian = 1049;

} // namespace

CInputMatcher::CInputMatcher(const char* input, CVeltBasedFormGenerator* generator,
                             int32_t cursor) {
    std::snprintf(input_, sizeof input_, "%s", input ? input : "");
    char line[kSearchLinePrefixLength + kSearchTextMax + 1];
    std::snprintf(line, sizeof line, "%s%.250s", kSearchLinePrefix, input_);
    CArticleLineParser* parser = nullptr;
    try {
        // An empty search leaves the bare prefix, which has no content to parse, so it ends in the
        // handler below.
        parser = ARTICLE_NEW(CArticleLineParser, line, kRussian, kRussian);
    } catch (const CArticleException&) {
        return; // no words
    }
    try {
        const int32_t count =
            parser->GetWordCount() < kWordsMax ? parser->GetWordCount() : kWordsMax;
        for (int32_t i = 0; i < count; ++i) {
            const CMorphWord* word = parser->GetWord(i);
            std::snprintf(entries_[i].text, sizeof entries_[i].text, "%s", word->GetText());
            if (generator && generator->IsReady())
                (void)generator->CollectAllForms(entries_[i].text, &entries_[i].forms);
            wordCount_ = i + 1;
            // Both ends count, so a cursor just behind a word still selects it. If two words
            // qualify the later one wins; if none does, the index stays 0.
            if (word->GetStart() - kSearchLinePrefixLength <= cursor &&
                cursor <= word->GetEnd() - kSearchLinePrefixLength)
                cursorWord_ = i;
        }
    } catch (...) {
        delete parser;
        // A constructor that raises runs no destructor: the forms collected so far go here.
        for (Entry& entry : entries_) {
            delete[] entry.forms;
            entry.forms = nullptr;
        }
        throw;
    }
    delete parser;
}

CInputMatcher::~CInputMatcher() {
    for (Entry& entry : entries_)
        delete[] entry.forms;
}

int32_t CInputMatcher::FindEntry(const Entry& entry, const char* text) const {
    if (!entry.forms) return -1;
    // The order of the forms decides, not the leftmost place in the text, and a form inside a
    // longer word counts as found.
    for (const char* form = entry.forms; *form; form += std::strlen(form) + 1) {
        if (const char* found = std::strstr(text, form)) return static_cast<int32_t>(found - text);
    }
    return -1;
}

bool CInputMatcher::Adjacent(const char* text, int32_t p, int32_t q) {
    // strchr also finds the terminating NUL, so the end of the text has to be excluded first.
    const auto inSet = [](char c) { return c && std::strchr(kAdjacencySet, c) != nullptr; };
    int32_t i = p;
    while (text[i] && !inSet(text[i]))
        ++i;
    for (; i < q; ++i)
        if (!inSet(text[i])) return false;
    return true;
}

float CInputMatcher::Score(const char* text) {
    matchPosition_ = -1;
    if (!text) return 0.0f;
    int32_t found[kWordsMax];
    int32_t a = 0;
    for (int32_t i = 0; i < wordCount_; ++i) {
        found[i] = FindEntry(entries_[i], text);
        if (found[i] >= 0) ++a;
    }
    // Without words found[] is never filled and must not be read.
    if (wordCount_ > 0) matchPosition_ = found[cursorWord_];
    // Without a match position the cursor word orders nothing.
    int32_t b = 0, c = 0;
    if (matchPosition_ >= 0) {
        for (int32_t i = 0; i < cursorWord_; ++i)
            if (found[i] >= 0 && found[i] < matchPosition_) ++b;
        for (int32_t i = cursorWord_ + 1; i < wordCount_; ++i)
            if (found[i] >= 0 && found[i] > matchPosition_) ++c;
    }
    int32_t d = 0;
    for (int32_t i = 0; i + 1 < wordCount_; ++i) {
        if (!entries_[i].text[0] || !entries_[i + 1].text[0]) continue;
        const int32_t p = found[i], q = found[i + 1];
        if (p >= 0 && q >= 0 && p < q && Adjacent(text, p, q)) ++d;
    }
    // Three words found in order, cursor on the middle one, both pairs adjacent: 3 + 0.7 + 0.7 + 2
    // * 0.5 = 5.4.
    const double score = 1.0 * a + 0.7 * b + 0.7 * c + 0.5 * d;
    return static_cast<float>(score);
}

#endif
