/*
 * Turns dictionary articles into DOCS byte records and back, and orders articles for search
 * results. An article owns a heap array of lines, which grows through AppendLine whether a line
 * comes from a source parser (AddLine) or from stored bytes (ReadFromDocs). WriteToDocs then has
 * each line serialise itself with WriteRecord, whose layout ReadRecord mirrors field by field, so
 * the two must change together. Sorting uses searchText, score and the lines' match marks:
 * searchText has to be set before ComputeRelevance, and ComputeRelevance has to run before IsLess
 * or IsGreater is asked.
 */
#include "dictionaries/articles/documentarticle.h"

#include <cstdlib>
#include <cstring>

#include "dictionaries/articles/articleparser.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/inputmatcher.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "store/container/file.h"

using namespace articles;

namespace {

// Low byte first, so 0x1234 is stored as 34 12. Only the low 16 bits are kept, so values must stay
// below 65536.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr int32_t kLineHeadSize = 6;  // marker, type, language, text length
constexpr int32_t kLineTailSize = 18; // main word count, grammatical information

} // namespace

// ---- CDocumentLine ----

CDocumentLine::CDocumentLine(uint16_t lineLanguage) : language(lineLanguage) {}

CDocumentLine::~CDocumentLine() {
    ClearLabels();
}

// Also empties a line that is about to be refilled by ReadRecord. The pointers and the count have
// to be reset because AppendLabel copies from the old arrays and the destructor frees them again.
void CDocumentLine::ClearLabels() {
    for (int32_t i = 0; i < labelCount_; ++i)
        delete[] labels_[i];
    delete[] labels_;
    delete[] positions_;
    labels_ = nullptr;
    positions_ = nullptr;
    labelCount_ = 0;
}

// Takes at most 8191 bytes, since the terminator has to fit in the 8192-byte array as well.
void CDocumentLine::SetText(const char* value) {
    const size_t length = std::strlen(value);
    ARTICLE_ERROR_IF(length >= sizeof text, "Token too long");
    std::memcpy(text, value, length + 1);
}

// Takes over `copy` and frees it when an allocation throws. Both new arrays exist before any
// member changes, so a throw leaves the line as it was.
void CDocumentLine::AppendLabel(char* copy, uint16_t position) {
    char** labels = nullptr;
    uint16_t* positions = nullptr;
    try {
        labels = ARTICLE_NEW_ARRAY(char*, static_cast<int64_t>(labelCount_) + 1);
        positions = ARTICLE_NEW_ARRAY(uint16_t, static_cast<int64_t>(labelCount_) + 1);
    } catch (...) {
        // `positions` needs no delete: if its own allocation was the one that threw, it is still
        // null.
        delete[] labels;
        delete[] copy;
        throw;
    }
    for (int32_t i = 0; i < labelCount_; ++i) {
        labels[i] = labels_[i];
        positions[i] = positions_[i];
    }
    labels[labelCount_] = copy;
    positions[labelCount_] = position;
    delete[] labels_;
    delete[] positions_;
    labels_ = labels;
    positions_ = positions;
    ++labelCount_;
}

void CDocumentLine::AddLabel(const char* label, uint16_t wordPosition) {
    AppendLabel(CopyArticleText(label, static_cast<int32_t>(std::strlen(label))), wordPosition);
}

// A text of 10 bytes with one 3-byte label gives 6 + 10 + 2 + (4 + 3) + 18 = 43 bytes. Room is
// tested before each part is written, so -1 can leave a partly filled buffer but nothing beyond
// `size`.
int32_t CDocumentLine::WriteRecord(uint8_t* buffer, int32_t size) const {
    const int32_t textLength = static_cast<int32_t>(std::strlen(text));
    if (textLength >= kDocsTextLimit || textLength + kLineHeadSize >= size) return -1;
    buffer[0] = kDocsLineMarker;
    buffer[1] = lineType;
    Put16(buffer + 2, language);
    Put16(buffer + 4, static_cast<uint32_t>(textLength));
    std::memcpy(buffer + kLineHeadSize, text, static_cast<size_t>(textLength));
    int32_t length = kLineHeadSize + textLength;
    if (length + 2 > size) return -1;
    Put16(buffer + length, static_cast<uint32_t>(labelCount_));
    length += 2;
    for (int32_t i = 0; i < labelCount_; ++i) {
        const int32_t labelLength = static_cast<int32_t>(std::strlen(labels_[i]));
        if (labelLength >= kDocsLabelLimit || length + 4 + labelLength >= size) return -1;
        Put16(buffer + length, positions_[i]);
        Put16(buffer + length + 2, static_cast<uint32_t>(labelLength));
        std::memcpy(buffer + length + 4, labels_[i], static_cast<size_t>(labelLength));
        length += 4 + labelLength;
    }
    if (length + kLineTailSize > size) return -1;
    Put16(buffer + length, static_cast<uint32_t>(mainWordCount));
    std::memcpy(buffer + length + 2, info, sizeof info);
    return length + kLineTailSize;
}

// Works in two passes: the first only measures, the second replaces the line's contents. An
// accepted record uses at least 6 + 2 + 18 = 26 bytes, which is why 0 is free to mean rejection.
int32_t CDocumentLine::ReadRecord(const uint8_t* bytes, int64_t size) {
    if (!bytes || size < kLineHeadSize || bytes[0] != kDocsLineMarker) return 0;
    const int32_t textLength = Get16(bytes + 4);
    int64_t at = kLineHeadSize;
    // The extra 2 bytes cover the label count, which is read straight after the text.
    if (textLength >= kDocsTextLimit || at + textLength + 2 > size) return 0;
    const uint8_t* textBytes = bytes + at;
    at += textLength;
    const int32_t labels = Get16(bytes + at);
    at += 2;
    // Every label checked before anything is kept, so a rejected record changes nothing.
    int64_t scan = at;
    for (int32_t i = 0; i < labels; ++i) {
        if (scan + 4 > size) return 0;
        const int32_t labelLength = Get16(bytes + scan + 2);
        if (labelLength >= kDocsLabelLimit || scan + 4 + labelLength > size) return 0;
        scan += 4 + labelLength;
    }
    // The tail belongs to the check too; past this point no read can pass the end of the buffer.
    if (scan + kLineTailSize > size) return 0;

    ClearLabels();
    lineType = bytes[1];
    language = Get16(bytes + 2);
    std::memcpy(text, textBytes, static_cast<size_t>(textLength));
    // The record has no terminator. The length is below 8192, so this index is at most 8191.
    text[textLength] = 0;
    for (int32_t i = 0; i < labels; ++i) {
        const uint16_t position = Get16(bytes + at);
        const int32_t labelLength = Get16(bytes + at + 2);
        // Label bytes are not terminated in the record either, so their length is passed along
        // instead of being measured.
        AppendLabel(CopyArticleText(reinterpret_cast<const char*>(bytes + at + 4), labelLength),
                    position);
        at += 4 + labelLength;
    }
    mainWordCount = Get16(bytes + at);
    std::memcpy(info, bytes + at + 2, sizeof info);
    return static_cast<int32_t>(at + kLineTailSize);
}

// The caller owns the result. A throw while labels are being copied deletes the half-made copy.
CDocumentLine* CDocumentLine::Clone() const {
    CDocumentLine* copy = ARTICLE_NEW(CDocumentLine, language);
    try {
        copy->lineType = lineType;
        std::memcpy(copy->text, text, sizeof text);
        for (int32_t i = 0; i < labelCount_; ++i)
            copy->AddLabel(labels_[i], positions_[i]);
    } catch (...) {
        delete copy;
        throw;
    }
    copy->mainWordCount = mainWordCount;
    return copy;
}

// ---- CDocumentArticle ----

CDocumentArticle::CDocumentArticle(CVeltBasedFormGenerator* generator1,
                                   CVeltBasedFormGenerator* generator2)
    : generator1_(generator1), generator2_(generator2) {}

#ifndef VELT_ARTICLES_SYNONYMER
// Without a source the article starts with no lines and IsValid stays false.
CDocumentArticle::CDocumentArticle(CArticleParser* source, CVeltBasedFormGenerator* generator1,
                                   CVeltBasedFormGenerator* generator2)
    : source_(source), generator1_(generator1), generator2_(generator2) {
    if (source_) BuildFromParser();
}

// One line that cannot be built marks the whole article invalid, but the remaining lines are still
// added.
void CDocumentArticle::BuildFromParser() {
    valid_ = true;
    for (int32_t l = 0; l < source_->GetLineCount(); ++l) {
        CArticleLineParser* parser = source_->GetLine(l);
        if (!AddLine(parser)) {
            valid_ = false;
            continue;
        }
        // AddLine appends at the end, so the last line is the one just built. On failure it has
        // removed its line again, so this index must only be used after success.
        CDocumentLine* line = lines_[lineCount_ - 1];
        line->lineType = static_cast<uint8_t>(parser->GetLineType());
        line->mainWordCount = parser->CountMainWords();
        for (int32_t w = 0; w < parser->GetWordCount(); ++w) {
            const CMorphWord* word = parser->GetWord(w);
            // The label's position is the index of its word in the line: a label of the third word
            // gets 2.
            for (int32_t i = 0; i < word->GetLabelCount(); ++i)
                line->AddLabel(word->GetLabel(i), static_cast<uint16_t>(w));
        }
    }
}
#endif

CDocumentArticle::~CDocumentArticle() {
    for (int32_t i = 0; i < lineCount_; ++i)
        delete lines_[i];
    delete[] lines_;
}

// The article owns the returned line. The line is allocated first and deleted if the array cannot
// grow, so a throw changes nothing.
CDocumentLine* CDocumentArticle::AppendLine(uint16_t language) {
    CDocumentLine* line = ARTICLE_NEW(CDocumentLine, language);
    CDocumentLine** grown = nullptr;
    try {
        grown = ARTICLE_NEW_ARRAY(CDocumentLine*, static_cast<int64_t>(lineCount_) + 1);
    } catch (...) {
        delete line;
        throw;
    }
    for (int32_t i = 0; i < lineCount_; ++i)
        grown[i] = lines_[i];
    grown[lineCount_] = line;
    delete[] lines_;
    lines_ = grown;
    ++lineCount_;
    return line;
}

bool CDocumentArticle::AddLine(CArticleLineParser* parser) {
    if (!parser) {
        AppendLine(0);
        return true;
    }
    const uint16_t language = parser->GetLanguage();
    // The second generator serves only its own language; a line in some other language falls to
    // the first.
    CVeltBasedFormGenerator* generator =
        generator2_ && language == generator2_->GetLanguage() ? generator2_ : generator1_;
    CDocumentLine* line = AppendLine(language);
    const int32_t built = parser->BuildText(generator, line->text, sizeof line->text, nullptr);
    if (built != kTextWritten && built != kNoText) {
        // The line sits last, so lowering the count is enough: the next AppendLine copies only the
        // counted entries.
        delete lines_[--lineCount_];
        return false;
    }
    // With no main word or several, `info` keeps the zeros it was initialised with.
    if (parser->CountMainWords() == 1) (void)parser->GetHeadWordInfo(generator, 0, line->info);
    return true;
}

// Lines are appended to those already held. On false, the lines read so far stay in the article,
// the rejected one among them.
bool CDocumentArticle::ReadFromDocs(const uint8_t* bytes, int64_t size) {
    if (!bytes || size < 4) return false;
    const int32_t count = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    // A stored count with its top bit set comes out negative here.
    if (count < 0 || count > kDocsLinesMax) return false;
    int64_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        CDocumentLine* line = AppendLine(0);
        const int32_t used = line->ReadRecord(bytes + at, size - at);
        if (used == 0) return false;
        at += used;
    }
    return true;
}

int64_t CDocumentArticle::WriteToDocs(CVELT_IFile* file) {
    if (!file) return -1;
    // A move by 0 from the current position only asks where the file stands; that is where the
    // article's record begins.
    const uint32_t position = file->Seek(0, 1);
    if (position == 0xFFFFFFFFu) return -1;
    docsOffset_ = position;
    uint8_t count[4];
    for (int i = 0; i < 4; ++i)
        count[i] = static_cast<uint8_t>(static_cast<uint32_t>(lineCount_) >> (8 * i));
    if (file->Write(count, 4) != 4) return -1;
    // One buffer serves all the lines in turn. At 4096 bytes it sets a tighter limit than the text
    // array: without labels a text may have at most 4096 - 26 = 4070 bytes.
    uint8_t* buffer = ARTICLE_NEW_ARRAY(uint8_t, kDocsLineRecordRoom);
    for (int32_t i = 0; i < lineCount_; ++i) {
        const int32_t length = lines_[i]->WriteRecord(buffer, kDocsLineRecordRoom);
        if (length < 0 || file->Write(buffer, length) != length) {
            delete[] buffer;
            return -1;
        }
    }
    delete[] buffer;
    return docsOffset_;
}

// A later line overrides an earlier one: with "P3" on the first line and "P12" on the second the
// result is 12.
int32_t CDocumentArticle::GetPriority() const {
    if (priorityOverride != 0) return priorityOverride;
    int32_t priority = 99;
    for (int32_t l = 0; l < lineCount_; ++l) {
        const CDocumentLine* line = lines_[l];
        for (int32_t i = 0; i < line->GetLabelCount(); ++i) {
            const char* label = line->GetLabel(i);
            // A label of just "P" is rejected by its terminator, which is not a digit.
            if (label[0] != 'P' || !IsDigit(label[1])) continue;
            const char* digit = label + 1;
            while (IsDigit(*digit))
                ++digit;
            if (*digit) continue; // «P» and digits only
            priority = static_cast<int32_t>(std::strtol(label + 1, nullptr, 10));
            break;
        }
    }
    return priority;
}

bool CDocumentArticle::IsAntonymPair() const {
    if (lineCount_ != 2) return false;
    const uint8_t first = lines_[0]->lineType;
    if (first != kLineLanguage1 && first != kLineLanguage2) return false;
    if (lines_[1]->lineType != kLineWordText) return false;
    for (int32_t i = 0; i < lines_[1]->GetLabelCount(); ++i)
        if (std::strstr(lines_[1]->GetLabel(i), "\xEF\xF0\xEE\xF2\xE8\xE2\xEE\xEF")) return true;
    return false;
}

#ifndef VELT_ARTICLES_SYNONYMER

// The score stays 0 without a search text or when the search has no more than one word; such
// articles are then ordered by the other criteria. Only the first matched headword line is scored.
void CDocumentArticle::ComputeRelevance(int32_t cursor) {
    score = 0.0f;
    if (!searchText) return;
    CInputMatcher matcher(searchText, generator1_, cursor);
    if (matcher.GetWordCount() <= 1) return;
    for (int32_t l = 0; l < lineCount_; ++l) {
        const CDocumentLine* line = lines_[l];
        if ((line->lineType == kLineLanguage1 || line->lineType == kLineLanguage2) &&
            line->matchMark == kMatchedLine) {
            score = matcher.Score(line->text);
            return;
        }
    }
}

bool CDocumentArticle::ExactMatch(const char* search) const {
    if (!search) return false;
    for (int32_t l = 0; l < lineCount_; ++l) {
        const CDocumentLine* line = lines_[l];
        if ((line->lineType == kLineLanguage1 || line->lineType == kLineLanguage2) &&
            line->matchMark == kMatchedLine && std::strcmp(line->text, search) == 0)
            return true;
    }
    return false;
}

// For the search "big house", a matched line "house" is contained and does not count, while "big
// houses" is not contained and makes this true.
bool CDocumentArticle::UncontainedMatch(const char* search) const {
    if (!search) return false;
    for (int32_t l = 0; l < lineCount_; ++l) {
        const CDocumentLine* line = lines_[l];
        if ((line->lineType == kLineLanguage1 || line->lineType == kLineLanguage2) &&
            line->matchMark == kMatchedLine && !std::strstr(search, line->text))
            return true;
    }
    return false;
}

// Less means earlier in the results. The criteria apply in turn, each only when the one before
// ties: an exact match, the higher score, no matched line outside the search text, the lower
// priority number. Both articles should carry the same searchText, as each is tested against its
// own.
bool CDocumentArticle::IsLess(const CDocumentArticle& other) const {
    const bool exact = ExactMatch(searchText), otherExact = other.ExactMatch(searchText);
    if (exact != otherExact) return exact;
    if (score != other.score) return score > other.score;
    const bool outside = UncontainedMatch(searchText),
               otherOutside = other.UncontainedMatch(searchText);
    if (outside != otherOutside) return !outside;
    return GetPriority() < other.GetPriority();
}

// The mirror of IsLess, criterion by criterion; a change of order in one must be made in the
// other. Full ties give false in both.
bool CDocumentArticle::IsGreater(const CDocumentArticle& other) const {
    const bool exact = ExactMatch(searchText), otherExact = other.ExactMatch(searchText);
    if (exact != otherExact) return otherExact;
    if (score != other.score) return score < other.score;
    const bool outside = UncontainedMatch(searchText),
               otherOutside = other.UncontainedMatch(searchText);
    if (outside != otherOutside) return outside;
    return GetPriority() > other.GetPriority();
}

#endif
