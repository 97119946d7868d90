// The XML article writer's side of the engine (full engine only): the small document interface
// it writes through, the stress and label reading of a line's labels and the conversion of the
// lines' code page 1251 text into attribute values.
//
// lexhost puts MSXML's DOM behind IArticleXmlDocument; natively CXmlTextDocument
// (xmltextdocument.h) serialises the same elements. What must stay true: every dictionary text
// reaches its attribute with its "&", "<" and ">" written as entity texts, so a stylesheet that
// copies a value unescaped shows the dictionary's characters and never its markup; the only
// markup inside a value is the stress font the writer makes itself.
#pragma once

#ifndef VELT_ARTICLES_SYNONYMER

#include <cstdint>

// An element of the document, as the document hands it out (opaque to the writer).
class CArticleXmlNode;

class IArticleXmlDocument {
public:
    virtual ~IArticleXmlDocument() = default;
    // A new element of the name in no namespace, held by the caller until Release; none when it
    // cannot be made.
    virtual CArticleXmlNode* CreateElement(const char16_t* name) = 0;
    // Sets (or replaces) the attribute; false when the document refuses it.
    virtual bool SetAttribute(CArticleXmlNode* element, const char16_t* name,
                              const char16_t* value) = 0;
    virtual bool AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) = 0;
    // Drops the caller's hold; an appended element stays in its parent.
    virtual void Release(CArticleXmlNode* element) = 0;
};

namespace articles {

// Stress positions of one line: byte positions of its display text, at most 32 of them.
inline constexpr int32_t kStressPositionsMax = 32;
struct StressPositions {
    int32_t count = 0;
    int32_t position[kStressPositionsMax] = {};
    bool yo[kStressPositionsMax] = {};
};

// The byte 0xB8, «ё» in code page 1251.
inline constexpr char kYoByte = '\xB8';

// True when the label's first character is the letter and every further one is a digit, "," or
// "A", save that «ё» may stand last («A1ё», «P5», «A1,A3»).
bool IsCodedLabel(const char* label, char letter);
// The number after the «P» of a priority label, read bounded: -1 when it has no digits, 100 for
// anything above 99.
int32_t PriorityLabelValue(const char* label);
// Adds the letters a stress label marks to the list, as byte positions of the display text. A
// letter is a character that is neither a separator nor a joiner, counted from 1; a number of
// more than 9 digits, or one past the text, marks nothing; positions past 32 are ignored.
void ReadStressLabel(const char* label, const char* text, StressPositions* list);
// Whether the byte position is in the list, and whether it marks «ё».
bool FindStressPosition(int32_t position, const StressPositions& list, bool* yo);

// The code page 1251 byte as UTF-16 (0x98 as the system converts it, U+0098). A control
// character an XML document cannot hold becomes U+FFFD: a damaged text still loads.
char16_t MultiByteToWide1251(char c);

} // namespace articles

#endif
