// synonymer.dll as an Office host uses it: loaded by its full path, every export taken by name
// and by ordinal (both must give one address), and a session in the host's order: Version,
// Init, OpenLex, Check in modes 0 and 1, CloseLex, Terminate. Nothing of the engine is linked.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engines/thesaurus/api/thesfunctionset.h"

// A path of the build tree as the Windows program names it, in UTF-16.
std::u16string HostWidePath(const std::string& path);
std::u16string Utf16(const std::string& utf8);
std::string Utf8(const std::u16string& text);
// build/data/thrunorm.lex, or VELT_DICT_DATA's.
std::string ThrunormPath();

class SynonymerLibrary {
public:
    SynonymerLibrary() = default;
    SynonymerLibrary(const SynonymerLibrary&) = delete;
    SynonymerLibrary& operator=(const SynonymerLibrary&) = delete;
    ~SynonymerLibrary();

    // Success when the library loaded and every export is there by name and by ordinal at one
    // address.
    ::testing::AssertionResult Load();
    HMODULE Module() const { return module_; }

    thesset::VersionFn version = nullptr;
    thesset::InitFn init = nullptr;
    thesset::TerminateFn terminate = nullptr;
    thesset::OpenLexFn openLex = nullptr;
    thesset::CloseLexFn closeLex = nullptr;
    thesset::OptionsFn setOptions = nullptr;
    thesset::OptionsFn getOptions = nullptr;
    thesset::CheckFn check = nullptr;
    thesset::GetStringFn getString = nullptr;

private:
    HMODULE module_ = nullptr;
};

// One check's answer as the host reads it.
struct HostAnswer {
    uint32_t code = 0xFFFFFFFF;
    std::vector<std::string> items; // UTF-8
    std::vector<uint32_t> codes;
    std::string word; // the result's word buffer
    int32_t usedLength = 0;
};

// The host's result buffers: 4096 characters of text, 512 codes.
struct HostBuffers {
    std::vector<char16_t> text = std::vector<char16_t>(4096, 0xCCCC);
    std::vector<uint32_t> codes = std::vector<uint32_t>(512, 0xCCCCCCCF);
    char16_t word[64] = {};
    ThesaurusResult record{};
    HostBuffers();
    HostAnswer Read(uint32_t code) const;
};

// ThesaurusCheck of a UTF-16 word with the host's buffers.
HostAnswer CheckWord(const SynonymerLibrary& library, void* id, const std::u16string& word,
                     int32_t mode, int32_t selector = 0);

// ThesaurusOpenLex of a path for language 1049 with a vendor buffer.
uint32_t OpenLex(const SynonymerLibrary& library, void* id, const std::u16string& path,
                 ThesaurusLexOut* out, uint16_t language = thesset::kRussian, uint32_t type = 4);
