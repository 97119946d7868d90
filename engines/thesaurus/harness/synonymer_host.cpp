#include "engines/thesaurus/harness/synonymer_host.h"

#include <cstdlib>

#include "testsupport/winepath.h"

std::u16string HostWidePath(const std::string& path) {
    return Utf16(Windows(path));
}

std::u16string Utf16(const std::string& utf8) {
    std::u16string out(utf8.size() + 1, 0);
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                            reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Utf8(const std::u16string& text) {
    std::string out(text.size() * 3 + 1, 0);
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                      static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string ThrunormPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"))
        return std::string(data) + "/thrunorm.lex";
    return VELT_THRUNORM_LEX;
}

SynonymerLibrary::~SynonymerLibrary() {
    if (module_) FreeLibrary(module_);
}

namespace {

template <typename Fn>
::testing::AssertionResult Bind(HMODULE module, const char* name, uint16_t ordinal, Fn* out) {
    FARPROC byName = GetProcAddress(module, name);
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    if (!byName || byName != byOrdinal)
        return ::testing::AssertionFailure()
               << name << " by name and ordinal " << ordinal << " differ or are missing";
    *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(byName));
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult SynonymerLibrary::Load() {
    const std::u16string path = HostWidePath(VELT_SYNONYMER_PATH);
    module_ = LoadLibraryW(reinterpret_cast<const wchar_t*>(path.c_str()));
    if (!module_)
        return ::testing::AssertionFailure()
               << VELT_SYNONYMER_PATH << " not loaded: error " << GetLastError();
    using namespace thesset;
    for (auto bound : {Bind(module_, "ThesaurusVersion", kVersionOrdinal, &version),
                       Bind(module_, "ThesaurusInit", kInitOrdinal, &init),
                       Bind(module_, "ThesaurusTerminate", kTerminateOrdinal, &terminate),
                       Bind(module_, "ThesaurusOpenLex", kOpenLexOrdinal, &openLex),
                       Bind(module_, "ThesaurusCloseLex", kCloseLexOrdinal, &closeLex),
                       Bind(module_, "ThesaurusSetOptions", kSetOptionsOrdinal, &setOptions),
                       Bind(module_, "ThesaurusGetOptions", kGetOptionsOrdinal, &getOptions),
                       Bind(module_, "ThesaurusCheck", kCheckOrdinal, &check),
                       Bind(module_, "ThesaurusGetString", kGetStringOrdinal, &getString)})
        if (!bound) return bound;
    return ::testing::AssertionSuccess();
}

HostBuffers::HostBuffers() {
    record.text = text.data();
    record.codes = codes.data();
    record.word = word;
    record.textSize = static_cast<int32_t>(text.size() * sizeof(char16_t));
    record.codeCapacity = static_cast<int32_t>(codes.size());
}

HostAnswer HostBuffers::Read(uint32_t code) const {
    HostAnswer answer;
    answer.code = code;
    const char16_t* at = text.data();
    for (int32_t i = 0; i < record.itemCount; ++i) {
        const std::u16string item(at);
        answer.items.push_back(Utf8(item));
        answer.codes.push_back(codes[static_cast<size_t>(i)]);
        at += item.size() + 1;
    }
    answer.word = Utf8(word);
    answer.usedLength = record.usedLength;
    return answer;
}

HostAnswer CheckWord(const SynonymerLibrary& library, void* id, const std::u16string& word,
                     int32_t mode, int32_t selector) {
    HostBuffers buffers;
    const uint64_t handle = thesset::kLexHandle;
    ThesaurusQuery query{word.c_str(), &handle, static_cast<int32_t>(word.size()), 1, selector, 0};
    const uint32_t code = library.check(id, mode, &query, &buffers.record);
    return buffers.Read(code);
}

uint32_t OpenLex(const SynonymerLibrary& library, void* id, const std::u16string& path,
                 ThesaurusLexOut* out, uint16_t language, uint32_t type) {
    ThesaurusLexIn in{};
    in.path = path.c_str();
    in.type = type;
    in.language = language;
    *out = ThesaurusLexOut{};
    return library.openLex(id, &in, out);
}
