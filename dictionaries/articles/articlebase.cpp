#include "dictionaries/articles/articlebase.h"

#include <cstdio>
#include <cstring>

namespace {

// The unit names the engine's checks pass are source paths; the file name is enough to find
// the check.
const char* UnitName(const char* unit) {
    if (!unit) return "";
    const char* name = unit;
    // Both separators count, so "a/b\c.cpp" gives "c.cpp"; a text without a separator is kept
    // whole.
    for (const char* p = unit; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

void CopyCut(char* out, size_t room, const char* text) {
    std::snprintf(out, room, "%s", text ? text : "");
}

} // namespace

#ifndef VELT_ARTICLES_SYNONYMER

CArticleException::CArticleException(const char* description, const char* unit, int32_t line)
    : line_(line) {
    CopyCut(description_, sizeof description_, description);
    CopyCut(unit_, sizeof unit_, UnitName(unit));
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(line_));
    // The full text is composed here once, so GetText can hand out a pointer into the object that
    // stays valid as long as the exception does. unit_ must be filled before this call reads it.
    JoinCut(text_, sizeof text_,
            {"ArticleException was thrown at line", number, " file ", unit_, " description ",
             description_});
}

CArticleException::CArticleException(const CArticleException& other) {
    *this = other;
}

CArticleException& CArticleException::operator=(const CArticleException& other) {
    if (this != &other) {
        std::memcpy(description_, other.description_, sizeof description_);
        std::memcpy(unit_, other.unit_, sizeof unit_);
        std::memcpy(text_, other.text_, sizeof text_);
        line_ = other.line_;
    }
    return *this;
}

const char* CArticleException::GetText() const {
    return text_;
}
const char* CArticleException::GetDescription() const {
    return description_;
}
int32_t CArticleException::GetLine() const {
    return line_;
}

#else

CArticleException::CArticleException(const char*, const char*, int32_t) {}
CArticleException::CArticleException(const CArticleException&) {}
CArticleException& CArticleException::operator=(const CArticleException&) {
    return *this;
}
const char* CArticleException::GetText() const {
    return "";
}
const char* CArticleException::GetDescription() const {
    return "";
}
int32_t CArticleException::GetLine() const {
    return 0;
}

#endif

CContext_OutOfMemoryException::CContext_OutOfMemoryException(int32_t line, const char* unit)
    : line_(line) {
    CopyCut(unit_, sizeof unit_, UnitName(unit));
}

CContext_OutOfMemoryException::CContext_OutOfMemoryException(
    const CContext_OutOfMemoryException& other) {
    *this = other;
}

CContext_OutOfMemoryException&
CContext_OutOfMemoryException::operator=(const CContext_OutOfMemoryException& other) {
    if (this != &other) {
        line_ = other.line_;
        std::memcpy(unit_, other.unit_, sizeof unit_);
    }
    return *this;
}

char* CContext_OutOfMemoryException::GetText() const {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(line_));
    char text[1024];
    JoinCut(text, sizeof text, {"Out Of Memory Exception at line  ", number, ",  file  ", unit_});
    const size_t length = std::strlen(text);
    // The non-throwing new is used without CheckAllocation, which would raise a second
    // out-of-memory exception while the first is being reported.
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void CheckAllocation(const void* pointer, int32_t line, const char* unit, int raise) {
    // With raise 0 a null pointer passes silently and the caller has to test it.
    if (!pointer && raise) throw CContext_OutOfMemoryException(line, unit);
}

bool ThrowArticleErrorIf(bool condition, const char* description, int32_t line, const char* unit) {
    if (condition) throw CArticleException(description, unit, line);
    return condition;
}

char* CopyArticleText(const char* text, int32_t length) {
    if (length < 0) length = 0;
    // The size is computed in 64 bits so that adding the terminator cannot overflow the largest
    // length. A length of zero or less gives an empty text, and `text` is then not read.
    char* copy = ARTICLE_NEW_ARRAY(char, static_cast<int64_t>(length) + 1);
    if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}

void JoinCut(char* out, size_t room, std::initializer_list<const char*> texts) {
    if (room == 0) return;
    size_t used = 0;
    // One byte stays reserved for the terminator: with room 8, "abcde" and "fgh" give "abcdefg". A
    // null entry counts as empty.
    for (const char* text : texts)
        for (const char* p = text ? text : ""; *p && used + 1 < room; ++p)
            out[used++] = *p;
    out[used] = 0;
}
