// The article document model: CDocumentLine (one article line as DOCS stores it) and
// CDocumentArticle (an article of such lines, built from parsed source lines or read from DOCS,
// with the ordering the dictionary server sorts its results by).
//
// DOCS article record: 4 bytes line count L (a reader accepts at most 100), then L line records:
//   0    1  marker 0xAA
//   1    1  line type
//   2    2  language (LANGID)
//   4    2  text length T (a reader accepts less than 8192)
//   6    T  display text (no terminator)
//   6+T  2  label count N
//   8+T  …  N labels: 2 bytes word position, 2 bytes length M (below 256), M bytes text
//   …    2  main word count
//   …    16 grammatical information (zero unless the line has exactly one main word)
// A line record is T + 8 + Σ(M + 4) + 18 bytes long. Little-endian throughout. Readers take
// the end of their buffer: a record that would pass it is rejected.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/headwordrecord.h"

class CVELT_IFile;
class CArticleLineParser;
class CArticleParser;
class CVeltBasedFormGenerator;
class CArticleXmlNode;
class IArticleXmlDocument;
namespace articles {
struct StressPositions;
}

inline constexpr uint8_t kDocsLineMarker = 0xAA;
inline constexpr int32_t kDocsLinesMax = 100;
inline constexpr int32_t kDocsTextLimit = 8192;
inline constexpr int32_t kDocsLabelLimit = 256;
inline constexpr int32_t kDocsLineRecordRoom = 4096;
// A label position that the reader leaves for the record to give.
inline constexpr uint16_t kNoLabelPosition = 0xFFFF;
// Match marks: the line the search matched (and every new line), another synonym line.
inline constexpr int32_t kMatchedLine = 1;
inline constexpr int32_t kOtherSynonymLine = 2;

class CDocumentLine : public IClonable<CDocumentLine> {
public:
    explicit CDocumentLine(uint16_t language);
    ~CDocumentLine() override;
    CDocumentLine(const CDocumentLine&) = delete;
    CDocumentLine& operator=(const CDocumentLine&) = delete;

    // The line record into buffer[0, size): its length, or -1 when it does not fit.
    int32_t WriteRecord(uint8_t* buffer, int32_t size) const;
    // Fills the line from the record in bytes[0, size): the bytes used, or 0 when the record
    // is rejected (wrong marker, a length out of range or past the end).
    int32_t ReadRecord(const uint8_t* bytes, int64_t size);
    void AddLabel(const char* text, uint16_t wordPosition);
    void SetText(const char* text);
    CDocumentLine* Clone() const override;

    const char* GetLabel(int32_t index) const {
        return index >= 0 && index < labelCount_ ? labels_[index] : nullptr;
    }
    uint16_t GetLabelPosition(int32_t index) const {
        return index >= 0 && index < labelCount_ ? positions_[index] : kNoLabelPosition;
    }
    int32_t GetLabelCount() const { return labelCount_; }

    uint16_t language;
    uint8_t lineType = 0;
    char text[kDocsTextLimit] = {};
    int32_t mainWordCount = 0;
    uint8_t info[kArticleInfoSize] = {};
    int32_t matchMark = kMatchedLine;

private:
    void ClearLabels();
    void AppendLabel(char* copy, uint16_t position);

    int32_t labelCount_ = 0;
    char** labels_ = nullptr;
    uint16_t* positions_ = nullptr;
};

class CDocumentArticle : public ICompareable<CDocumentArticle> {
public:
    CDocumentArticle(CVeltBasedFormGenerator* generator1, CVeltBasedFormGenerator* generator2);
#ifndef VELT_ARTICLES_SYNONYMER
    // Built from the source parser's lines when one is given.
    CDocumentArticle(CArticleParser* source, CVeltBasedFormGenerator* generator1,
                     CVeltBasedFormGenerator* generator2);
    void BuildFromParser();
#endif
    ~CDocumentArticle() override;
    CDocumentArticle(const CDocumentArticle&) = delete;
    CDocumentArticle& operator=(const CDocumentArticle&) = delete;

    // A new line in the parsed line's language with its display text and, for one main word,
    // its grammatical information; without a parser an empty line of language 0. False when
    // the line's text cannot be built.
    bool AddLine(CArticleLineParser* parser);
    // The article record of bytes[0, size); false when it or one of its lines is rejected.
    bool ReadFromDocs(const uint8_t* bytes, int64_t size);
    // At the file's position: the DOCS offset, or -1 when a line does not fit or the file
    // takes fewer bytes.
    int64_t WriteToDocs(CVELT_IFile* file);

    // The override, else 99 replaced by each line's first «P<digits>» label in turn.
    int32_t GetPriority() const;
    bool IsAntonymPair() const;
    bool IsValid() const {
        return valid_;
    }
    bool IsEqual(const CDocumentArticle&) const override {
        return true;
    }
#ifndef VELT_ARTICLES_SYNONYMER
    // The relevance of the article's first matched line to the search text.
    void ComputeRelevance(int32_t cursor);
    bool IsLess(const CDocumentArticle& other) const override;
    bool IsGreater(const CDocumentArticle& other) const override;

    // The article as an "article" element of the document, one child per line of type 2 to 5
    // (articlexml.cpp); none when the document cannot make it. The caller appends it to
    // "articles" and releases it.
    CArticleXmlNode* WriteXml(IArticleXmlDocument* document);
    // The line's element in the document WriteXml remembered; none for lines of types 0, 1
    // and 6, and for an element the document cannot make whole.
    CArticleXmlNode* WriteLineXml(const CDocumentLine& line);
#endif

    int32_t GetLineCount() const {
        return lineCount_;
    }
    CDocumentLine* GetLine(int32_t index) const {
        return index >= 0 && index < lineCount_ ? lines_[index] : nullptr;
    }
    int64_t GetDocsOffset() const {
        return docsOffset_;
    }
    // The server names the article by the offset it read it from.
    void SetDocsOffset(int64_t offset) {
        docsOffset_ = offset;
    }

    int32_t priorityOverride = 0;
    float score = 0.0f;
    // Not owned; the server sets it before scoring and sorting.
    const char* searchText = nullptr;

private:
    CDocumentLine* AppendLine(uint16_t language);
    bool ExactMatch(const char* search) const;
    bool UncontainedMatch(const char* search) const;
#ifndef VELT_ARTICLES_SYNONYMER
    CArticleXmlNode* CreateTextElement(const char16_t* name, const char* text,
                                       const articles::StressPositions* stress);
    bool SetTextAttribute(CArticleXmlNode* element, const char16_t* name, const char* text,
                          const articles::StressPositions* stress);
    bool SetIntAttribute(CArticleXmlNode* element, const char16_t* name, int32_t value);
    // Appends a "partofspeech" or "label" child; false when the document cannot make it.
    bool AppendLabelElement(CArticleXmlNode* parent, const char16_t* name, const char* text);
    // Applies the label rule to each label of the line, noting whether one made a part of
    // speech; false when the element's priority cannot be set.
    bool WriteLabels(CArticleXmlNode* element, const CDocumentLine& line, bool* partOfSpeech);
#endif

    CArticleParser* source_ = nullptr;
    bool valid_ = false;
    CVeltBasedFormGenerator* generator1_;
    CVeltBasedFormGenerator* generator2_;
    int32_t lineCount_ = 0;
    CDocumentLine** lines_ = nullptr;
    int64_t docsOffset_ = -1;
    // The document the article is being written into (not owned).
    IArticleXmlDocument* xmlDocument_ = nullptr;
};
