/*
 * Loads the thesaurus engine, opens one dictionary in it and turns each check into items that can
 * be read one by one. Open goes through library, entries, engine id, dictionary and buffers in
 * that order, and undoes them through Close when a step fails. Check fills result_, text_ and
 * codes_, which ItemCount, ItemText and ItemCode then read, so those describe the latest check
 * only.
 */
#include "dialogs/thesaurus/thesconnection.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {

template <typename Fn> bool BindByName(CSYS_ILibrary* library, const char* name, Fn* out) {
    *out = reinterpret_cast<Fn>(library->GetProc(name));
    return *out != nullptr;
}

} // namespace

bool ThesaurusConnection::Open(const char* enginePath, const char* dictionaryPath) {
    Close();
    if (!enginePath || !enginePath[0] || !dictionaryPath || !dictionaryPath[0]) return false;
    if (CreateLibrary(nullptr, &library_, enginePath) != VELT_OK) return false;
    if (!BindByName(library_, "ThesaurusInit", &init_) ||
        !BindByName(library_, "ThesaurusTerminate", &terminate_) ||
        !BindByName(library_, "ThesaurusOpenLex", &openLex_) ||
        !BindByName(library_, "ThesaurusCheck", &check_) ||
        !BindByName(library_, "ThesaurusGetString", &getString_)) {
        Close();
        return false;
    }
    void* id = nullptr;
    if (init_(&id, &thesset::kInterfaceVersion) != thesset::kOk) {
        Close();
        return false;
    }
    // From here on Close also calls terminate_; a failed init_ leaves id_ null, so an engine that
    // did not start is not terminated.
    id_ = id;
    wchar_t path[MAX_PATH + 1] = {};
    // With length -1 the terminator is converted too, so a path of MAX_PATH or more characters
    // fails here, as does an invalid byte.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, dictionaryPath, -1, path, MAX_PATH) ==
        0) {
        Close();
        return false;
    }
    ThesaurusLexIn in{};
    in.path = reinterpret_cast<const char16_t*>(path);
    in.type = thesset::kDictionaryType;
    in.language = thesset::kRussian;
    ThesaurusLexOut out{};
    if (openLex_(id_, &in, &out) != thesset::kOk) {
        Close();
        return false;
    }
    lexHandle_ = out.handle;
    // query_ and result_ point into this object and its buffers, so it must stay at its address;
    // copying is deleted.
    query_.handles = &lexHandle_;
    query_.handleCount = 1;
    text_ = new (std::nothrow) char16_t[kBufferBytes / 2]();
    word_ = new (std::nothrow) char16_t[kBufferBytes / 2]();
    if (!text_ || !word_) {
        Close();
        return false;
    }
    result_.text = text_;
    result_.word = word_;
    result_.codes = reinterpret_cast<uint32_t*>(codes_);
    result_.textSize = kTextSize;
    result_.codeCapacity = kCodeCount;
    result_.reserved1 = kTextSize;
    return true;
}

void ThesaurusConnection::Close() {
    // terminate_ is code inside the library, so it must run before Release. Clearing the pointers
    // lets Close run twice.
    if (id_ && terminate_) (void)terminate_(id_); // nothing is left to do when it fails
    delete[] text_;
    delete[] word_;
    text_ = word_ = nullptr;
    result_ = ThesaurusResult{};
    query_ = ThesaurusQuery{};
    id_ = nullptr;
    lexHandle_ = 0;
    if (library_) library_->Release();
    library_ = nullptr;
    init_ = nullptr;
    terminate_ = nullptr;
    openLex_ = nullptr;
    check_ = nullptr;
    getString_ = nullptr;
}

ThesaurusConnection::CheckAnswer ThesaurusConnection::Check(const char16_t* word, int32_t mode,
                                                            int32_t selector) {
    if (!IsOpen() || !word) return CheckAnswer::Failed;
    query_.word = word;
    query_.length = static_cast<int32_t>(std::char_traits<char16_t>::length(word));
    query_.selector = selector;
    // Wiped so that items of an earlier check do not survive a check that writes nothing.
    result_.itemCount = 0;
    result_.usedLength = 0;
    std::memset(codes_, 0, sizeof codes_);
    const uint32_t code = check_(id_, mode, &query_, &result_);
    if (code == thesset::kOk) return CheckAnswer::Found;
    return code == thesset::kNotFound ? CheckAnswer::NotFound : CheckAnswer::Failed;
}

int32_t ThesaurusConnection::ItemCount() const {
    if (!IsOpen()) return 0;
    const int32_t count = result_.itemCount;
    // Held to the size of codes_: a count of -3 gives 0, 200 gives 128.
    return count < 0 ? 0 : (count > kCodeCount ? kCodeCount : count);
}

std::u16string ThesaurusConnection::ItemText(int32_t index) const {
    if (!IsOpen() || index < 0 || index >= ItemCount()) return {};
    // Items are terminated one after another; never read past the text the engine was given.
    constexpr int32_t kChars = kTextSize / 2;
    int32_t at = 0;
    // Skips index texts: with "ab" and "cd" stored back to back and index 1, at stops on 2, steps
    // to 3, and reading starts at "cd".
    for (int32_t i = 0; i < index && at < kChars; ++i) {
        while (at < kChars && text_[at])
            ++at;
        ++at;
    }
    std::u16string item;
    while (at < kChars && text_[at])
        item += text_[at++];
    return item;
}

uint32_t ThesaurusConnection::ItemCode(int32_t index) const {
    if (index < 0 || index >= ItemCount()) return 0;
    return codes_[index] == -1 ? 0x41u : static_cast<uint32_t>(codes_[index]);
}

std::u16string ThesaurusConnection::Caption(uint32_t code) const {
    if (!getString_) return {};
    const char16_t* caption = getString_(id_, code);
    return caption ? std::u16string(caption) : std::u16string();
}
