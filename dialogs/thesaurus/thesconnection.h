// The thesaurus dialog's connection to synonymer: the library loaded by its full path (a bare
// name or a relative path is refused), the five entries it needs bound by name, one thesaurus
// id with its dictionary open, and the query and result records of the checks.
#pragma once

#include <cstdint>
#include <string>

#include "engines/locator/api/syslibrary.h"
#include "engines/thesaurus/api/thesfunctionset.h"

class ThesaurusConnection {
public:
    static constexpr int32_t kBufferBytes = 2122;
    static constexpr int32_t kTextSize = 1061;
    static constexpr int32_t kCodeCount = 128;

    enum class CheckAnswer { Found, NotFound, Failed };

    ThesaurusConnection() = default;
    ~ThesaurusConnection() { Close(); }
    ThesaurusConnection(const ThesaurusConnection&) = delete;
    ThesaurusConnection& operator=(const ThesaurusConnection&) = delete;

    // Both paths in the ANSI code page; false leaves the connection closed.
    bool Open(const char* enginePath, const char* dictionaryPath);
    // ThesaurusTerminate, the buffers freed, the library unloaded. Never ThesaurusCloseLex.
    void Close();
    bool IsOpen() const { return id_ != nullptr && text_ != nullptr; }

    // The word (terminated, at most 259 characters) in the mode with the selector.
    CheckAnswer Check(const char16_t* word, int32_t mode, int32_t selector);
    int32_t ItemCount() const;
    // Item i of the last check: its text and its code (-1 counts as the related item).
    std::u16string ItemText(int32_t index) const;
    uint32_t ItemCode(int32_t index) const;
    std::u16string Caption(uint32_t code) const;

private:
    CSYS_ILibrary* library_ = nullptr;
    thesset::InitFn init_ = nullptr;
    thesset::TerminateFn terminate_ = nullptr;
    thesset::OpenLexFn openLex_ = nullptr;
    thesset::CheckFn check_ = nullptr;
    thesset::GetStringFn getString_ = nullptr;
    void* id_ = nullptr;
    uint64_t lexHandle_ = 0;
    ThesaurusQuery query_{};
    ThesaurusResult result_{};
    char16_t* text_ = nullptr;
    char16_t* word_ = nullptr;
    int32_t codes_[kCodeCount] = {};
};
