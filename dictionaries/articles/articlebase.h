// Base types of the article engine: the comparison and cloning interfaces of its objects, its
// two exceptions and the allocation check that raises the second.
//
// Inside the engine failures are exceptions; every deliverable that links the engine catches
// them at its boundary, so none leaves a DLL. Every allocation of the engine is made with the
// non-throwing new and handed to CheckAllocation at once, so an exhausted heap surfaces as
// CContext_OutOfMemoryException and never as a half-changed object.
//
// The engine is built twice from these sources: the full engine, and synonymer's smaller variant
// (VELT_ARTICLES_SYNONYMER defined), whose exceptions carry no text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

#ifdef VELT_ARTICLES_SYNONYMER
inline constexpr bool kArticlesSynonymer = true;
#else
inline constexpr bool kArticlesSynonymer = false;
#endif

// Comparisons of an engine object with another of its type. A comparison a class does not
// override answers false; the collections use only IsGreater, IsLess and IsEqual.
template <class T> class ICompareable {
public:
    virtual ~ICompareable() = default;
    virtual bool IsGreater(const T&) const { return false; }
    virtual bool IsLess(const T&) const { return false; }
    virtual bool IsEqual(const T&) const { return false; }
    virtual bool IsGreaterOrEqual(const T&) const { return false; }
    virtual bool IsLessOrEqual(const T&) const { return false; }
    virtual bool IsIdentical(const T&) const { return false; }
};

// A new, independent copy on the heap (raises CContext_OutOfMemoryException when none fits).
template <class T> class IClonable {
public:
    virtual ~IClonable() = default;
    virtual T* Clone() const = 0;
};

// A notation or record error. The full text reads
// "ArticleException was thrown at line<line> file <unit> description <description>".
class CArticleException {
public:
    static constexpr int32_t kDescriptionMax = 255;
    static constexpr int32_t kUnitMax = 255;
    static constexpr int32_t kTextMax = 1023;

    // Texts longer than their fields are cut (they are messages, not data).
    CArticleException(const char* description, const char* unit, int32_t line);
    CArticleException(const CArticleException& other);
    CArticleException& operator=(const CArticleException& other);

    // The full text; empty in synonymer's variant, whose exceptions carry nothing.
    const char* GetText() const;
    const char* GetDescription() const;
    int32_t GetLine() const;

private:
#ifndef VELT_ARTICLES_SYNONYMER
    char description_[kDescriptionMax + 1];
    char unit_[kUnitMax + 1];
    char text_[kTextMax + 1];
    int32_t line_;
#endif
};

// The heap is exhausted.
class CContext_OutOfMemoryException {
public:
    static constexpr int32_t kUnitMax = 1023;

    CContext_OutOfMemoryException(int32_t line, const char* unit);
    CContext_OutOfMemoryException(const CContext_OutOfMemoryException& other);
    CContext_OutOfMemoryException& operator=(const CContext_OutOfMemoryException& other);

    // "Out Of Memory Exception at line  <line>,  file  <unit>" as a new heap text the caller
    // frees with delete[]; none when even that does not fit.
    char* GetText() const;
    int32_t GetLine() const { return line_; }

private:
    int32_t line_;
    char unit_[kUnitMax + 1];
};

// Raises CContext_OutOfMemoryException when the pointer is none and `raise` is set.
void CheckAllocation(const void* pointer, int32_t line, const char* unit, int raise);

// Raises CArticleException (description, unit, line) when the condition holds; otherwise
// answers it.
bool ThrowArticleErrorIf(bool condition, const char* description, int32_t line, const char* unit);

// The engine's own checks name the place they stand.
#define ARTICLE_CHECK_ALLOCATION(pointer) CheckAllocation((pointer), __LINE__, __FILE__, 1)
#define ARTICLE_ERROR_IF(condition, description)                                                   \
    ThrowArticleErrorIf((condition), (description), __LINE__, __FILE__)

// A new T[count] of the engine: raises CContext_OutOfMemoryException when it does not fit.
template <class T> T* NewArticleArray(int64_t count, int32_t line, const char* unit) {
    T* array = count > 0 ? new (std::nothrow) T[static_cast<size_t>(count)]() : nullptr;
    CheckAllocation(array, line, unit, 1);
    return array;
}
#define ARTICLE_NEW_ARRAY(T, count) NewArticleArray<T>((count), __LINE__, __FILE__)

// A new object of the engine: raises CContext_OutOfMemoryException when it does not fit (the
// constructor's own exceptions pass through).
template <class T, class... Args>
T* NewArticleObject(int32_t line, const char* unit, Args&&... args) {
    T* object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    CheckAllocation(object, line, unit, 1);
    return object;
}
#define ARTICLE_NEW(T, ...) NewArticleObject<T>(__LINE__, __FILE__ __VA_OPT__(, ) __VA_ARGS__)

// A heap copy of the first `length` bytes of a text, terminated.
char* CopyArticleText(const char* text, int32_t length);

// Joins texts into out[0, room), cut at the room: for messages only.
void JoinCut(char* out, size_t room, std::initializer_list<const char*> texts);
