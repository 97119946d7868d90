// The XML article writer: one "article" element per article, its lines as "synonym",
// "definition" and "example" elements with their labels, parts of speech, priorities and the
// stressed letters of the headword lines.
#ifndef VELT_ARTICLES_SYNONYMER

#include "dictionaries/articles/articlexml.h"

#include <cstring>

#include "base/codepages.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"

namespace articles {

namespace {

constexpr char16_t kStressOpen[] = u"<font class=\"stress_letter\">";
constexpr char16_t kStressClose[] = u"</font>";
// Each sizeof includes a terminator, hence the two subtractions: 28 units for the opening tag and
// 7 for the closing one, 35 for each stressed letter.
constexpr int32_t kStressMarkupUnits = static_cast<int32_t>(
    sizeof kStressOpen / sizeof(char16_t) - 1 + sizeof kStressClose / sizeof(char16_t) - 1);
// The longest entity text a character becomes («&amp;»).
constexpr int32_t kEntityUnitsMax = 5;
// A number of more than this many digits marks nothing.
constexpr int32_t kStressDigitsMax = 9;
// A described part of speech is cut to this many characters.
constexpr int32_t kDescriptionMax = 31;
constexpr int32_t kPriorityMax = 99;

bool IsLabelDigitOrMark(char c) {
    return IsDigit(c) || c == ',' || c == 'A';
}

// The byte position of letter n (from 1) of the text, or -1 when the text has fewer letters.
int32_t LetterPosition(const char* text, int64_t n) {
    int64_t letter = 0;
    for (int32_t i = 0; text[i]; ++i) {
        // Separators and joiners do not use up a number, so the label counts letters while the
        // answer is a byte index: in "ab cd", with the space as a separator, letter 3 is at
        // position 3.
        if (IsSeparator(text[i]) || IsJoiner(text[i])) continue;
        if (++letter == n) return i;
    }
    return -1;
}

} // namespace

// True for the given letter followed only by digits, commas and "A", with kYoByte accepted solely
// as the last character. The letter alone also qualifies, so callers must handle a label without a
// number.
bool IsCodedLabel(const char* label, char letter) {
    if (!label || label[0] != letter) return false;
    for (const char* c = label + 1; *c; ++c) {
        if (IsLabelDigitOrMark(*c)) continue;
        if (*c == kYoByte && c[1] == 0) continue;
        return false;
    }
    return true;
}

int32_t PriorityLabelValue(const char* label) {
    if (!label || !IsDigit(label[1])) return -1;
    int32_t value = 0;
    for (const char* c = label + 1; IsDigit(*c); ++c) {
        value = value * 10 + (*c - '0');
        // Stopping here keeps a long run of digits from overflowing. "P12" gives 12, "P100" gives
        // 100, which callers see as out of range, and "P" alone gives -1.
        if (value > kPriorityMax) return kPriorityMax + 1;
    }
    return value;
}

// Appends to the list, so several labels of one line can add up. "A3,A5" is read as letter 3,
// then, after the comma is skipped and the second "A" is stepped over, as letter 5.
void ReadStressLabel(const char* label, const char* text, StressPositions* list) {
    if (!label || !text || !list) return;
    const char* c = label;
    while (*c) {
        ++c; // the «A», later the character before each further number
        int32_t digits = 0;
        int64_t n = 0;
        // Digits beyond the ninth are counted but not added to n, so the whole number is consumed
        // and can be rejected below without overflow.
        for (; IsDigit(*c); ++c, ++digits)
            if (digits < kStressDigitsMax) n = n * 10 + (*c - '0');
        // A missing number or a zero ends the reading; positions found before it stay in the list.
        if (digits == 0 || (digits <= kStressDigitsMax && n < 1)) return;
        const bool yo = *c == kYoByte;
        if (yo) ++c;
        while (*c == ' ' || *c == ',')
            ++c;
        // An oversized number or a full list skips only this entry. The label is still read to its
        // end, and each pass moves at least one character, so the loop ends.
        if (digits > kStressDigitsMax || list->count == kStressPositionsMax) continue;
        const int32_t position = LetterPosition(text, n);
        if (position < 0) continue;
        list->position[list->count] = position;
        list->yo[list->count] = yo;
        ++list->count;
    }
}

// The first entry for a position decides, so a later duplicate with another yo mark has no effect.
// `yo` is set to false when nothing is found.
bool FindStressPosition(int32_t position, const StressPositions& list, bool* yo) {
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.position[i] != position) continue;
        if (yo) *yo = list.yo[i];
        return true;
    }
    if (yo) *yo = false;
    return false;
}

char16_t MultiByteToWide1251(char c) {
    char16_t wide = 0;
    // A byte that cannot be converted becomes the Unicode replacement character, so every byte
    // still yields exactly one unit, which the buffer size in SetTextAttribute relies on.
    if (AnsiToUnicodeN(&wide, &c, 1, 1, 1251) != 1) return 0xFFFD;
    // XML holds no control character but the tab, the line feed and the carriage return.
    if (wide < 0x20 && wide != 0x09 && wide != 0x0A && wide != 0x0D) return 0xFFFD;
    return wide;
}

} // namespace articles

using namespace articles;

namespace {

// Appends the character to out at *at, its «&», «<» and «>» as entity texts.
void AppendEscaped(char16_t c, char16_t* out, int64_t* at) {
    const char16_t* entity = c == u'&'   ? u"&amp;"
                             : c == u'<' ? u"&lt;"
                             : c == u'>' ? u"&gt;"
                                         : nullptr;
    if (!entity) {
        out[(*at)++] = c;
        return;
    }
    for (; *entity; ++entity)
        out[(*at)++] = *entity;
}

void AppendMarkup(const char16_t* markup, char16_t* out, int64_t* at) {
    for (; *markup; ++markup)
        out[(*at)++] = *markup;
}

} // namespace

bool CDocumentArticle::SetTextAttribute(CArticleXmlNode* element, const char16_t* name,
                                        const char* text, const StressPositions* stress) {
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    const int64_t markup = stress ? static_cast<int64_t>(stress->count) * kStressMarkupUnits : 0;
    // This is the worst case: every byte an entity and every stress entry marked up. Four bytes
    // with one stress reserve 4 * 5 + 35 + 1 = 56 units. Duplicate entries cannot exceed it, since
    // a position is marked once.
    char16_t* value = ARTICLE_NEW_ARRAY(char16_t, length* kEntityUnitsMax + markup + 1);
    int64_t at = 0;
    for (int64_t i = 0; i < length; ++i) {
        bool yo = false;
        const bool stressed = stress && FindStressPosition(static_cast<int32_t>(i), *stress, &yo);
        if (stressed && yo) {
            // Here the letter itself is replaced by U+0451, without any markup.
            value[at++] = u'\u0451';
        } else if (stressed) {
            // The markup goes in raw while the letter inside it is escaped, so a "<" from the
            // article text cannot be mistaken for a tag.
            AppendMarkup(kStressOpen, value, &at);
            AppendEscaped(MultiByteToWide1251(text[i]), value, &at);
            AppendMarkup(kStressClose, value, &at);
        } else {
            AppendEscaped(MultiByteToWide1251(text[i]), value, &at);
        }
    }
    value[at] = 0;
    const bool set = xmlDocument_->SetAttribute(element, name, value);
    delete[] value;
    return set;
}

bool CDocumentArticle::SetIntAttribute(CArticleXmlNode* element, const char16_t* name,
                                       int32_t value) {
    // Twelve units hold the longest value, "-2147483648", and its terminator. The digits are
    // written from the end backwards.
    char16_t digits[12];
    int32_t at = sizeof digits / sizeof digits[0] - 1;
    digits[at] = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest int32_t defined, as its positive
    // counterpart does not fit the signed type.
    uint32_t rest = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so 0 is written as "0".
    do {
        digits[--at] = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative) digits[--at] = u'-';
    return xmlDocument_->SetAttribute(element, name, digits + at);
}

// Returns an element whose reference the caller must release, or null. When the text attribute
// cannot be set the element is released here, also on an exception.
CArticleXmlNode* CDocumentArticle::CreateTextElement(const char16_t* name, const char* text,
                                                     const StressPositions* stress) {
    CArticleXmlNode* element = xmlDocument_->CreateElement(name);
    if (!element) return nullptr;
    try {
        if (SetTextAttribute(element, u"text", text, stress)) return element;
    } catch (...) {
        xmlDocument_->Release(element);
        throw;
    }
    xmlDocument_->Release(element);
    return nullptr;
}

bool CDocumentArticle::AppendLabelElement(CArticleXmlNode* parent, const char16_t* name,
                                          const char* text) {
    CArticleXmlNode* child = CreateTextElement(name, text, nullptr);
    if (!child) return false;
    const bool appended = xmlDocument_->AppendChild(parent, child);
    // The reference from CreateTextElement is given back whether or not the append succeeded.
    xmlDocument_->Release(child);
    return appended;
}

bool CDocumentArticle::WriteLabels(CArticleXmlNode* element, const CDocumentLine& line,
                                   bool* partOfSpeech) {
    *partOfSpeech = false;
    for (int32_t i = 0; i < line.GetLabelCount(); ++i) {
        const char* label = line.GetLabel(i);
        // The coded labels are tested before the generator is asked, so neither kind can end up as
        // a "label" or "partofspeech" element. A priority outside 0 to 99 is dropped without
        // failing the line.
        if (IsCodedLabel(label, 'P')) {
            const int32_t value = PriorityLabelValue(label);
            if (value >= 0 && value <= kPriorityMax &&
                !SetIntAttribute(element, u"priority", value))
                return false;
        } else if (IsCodedLabel(label, 'A')) {
            continue; // read with the line's stress positions
        } else if (generator1_ && generator1_->IsPartOfSpeechLabel(label, nullptr)) {
            // A child the document cannot make is left out; the line still shows.
            if (AppendLabelElement(element, u"partofspeech", label)) *partOfSpeech = true;
        } else {
            (void)AppendLabelElement(element, u"label", label); // left out as above
        }
    }
    return true;
}

namespace {

int32_t InfoValue(const uint8_t* info, int32_t index) {
    const uint8_t* b = info + 4 * index;
    // Assembles the value byte by byte, lowest first, so neither alignment nor the machine's byte
    // order matters: bytes 1, 2, 0, 0 give 513.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
}

} // namespace

// Null means either a line type that has no element or a failure; WriteXml skips the line in both
// cases. The caller releases an element it gets.
CArticleXmlNode* CDocumentArticle::WriteLineXml(const CDocumentLine& line) {
    if (!xmlDocument_) return nullptr;
    const bool synonym = line.lineType == kLineLanguage1 || line.lineType == kLineLanguage2;
    if (line.lineType == kLineText) return CreateTextElement(u"definition", line.text, nullptr);
    if (!synonym && line.lineType != kLinePair) return nullptr;

    // The stress labels must be gathered before the element is created, because its text attribute
    // is written at once with the markup in it.
    StressPositions stress;
    if (synonym)
        for (int32_t i = 0; i < line.GetLabelCount(); ++i)
            if (IsCodedLabel(line.GetLabel(i), 'A'))
                ReadStressLabel(line.GetLabel(i), line.text, &stress);
    CArticleXmlNode* element = CreateTextElement(synonym ? u"synonym" : u"example", line.text,
                                                 synonym ? &stress : nullptr);
    if (!element) return nullptr;
    try {
        bool partOfSpeech = false;
        // The && chain stops at the first attribute that cannot be set, and the element is then
        // released instead of being returned incomplete.
        bool whole = (!synonym || SetIntAttribute(element, u"match", line.matchMark)) &&
                     WriteLabels(element, line, &partOfSpeech);
        // Only a headword line without a part-of-speech child gets a description derived from its
        // article information, and only when the first value is positive and the second is not
        // zero.
        if (whole && synonym && !partOfSpeech && InfoValue(line.info, 0) > 0 &&
            InfoValue(line.info, 1) != 0 && generator1_) {
            char description[kFormRoom];
            if (generator1_->DescribeArticleInfo(line.info, description) && description[0]) {
                description[kDescriptionMax] = 0;
                (void)AppendLabelElement(element, u"partofspeech", description); // as a label
            }
        }
        if (whole) return element;
    } catch (...) {
        xmlDocument_->Release(element);
        throw;
    }
    xmlDocument_->Release(element);
    return nullptr;
}

CArticleXmlNode* CDocumentArticle::WriteXml(IArticleXmlDocument* document) {
    if (!document) return nullptr;
    CArticleXmlNode* article = document->CreateElement(u"article");
    if (!article) return nullptr;
    // The helpers reach the document through this member. It is set only for the duration of the
    // walk and cleared on every way out, so no pointer to the caller's document remains.
    xmlDocument_ = document;
    try {
        for (int32_t l = 0; l < lineCount_; ++l) {
            CArticleXmlNode* element = WriteLineXml(*lines_[l]);
            if (!element) continue;
            const bool appended = document->AppendChild(article, element);
            document->Release(element);
            // A line without an element is merely left out, but a failed append gives up the whole
            // article, releasing it with the children it already has.
            if (!appended) {
                document->Release(article);
                xmlDocument_ = nullptr;
                return nullptr;
            }
        }
    } catch (...) {
        document->Release(article);
        xmlDocument_ = nullptr;
        throw;
    }
    xmlDocument_ = nullptr;
    return article;
}

#endif
