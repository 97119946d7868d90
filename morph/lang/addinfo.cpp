/*
 * Answers questions about a dictionary word from small text records that the word's addInfoIndex
 * points to. A factory's Load opens the nested storage and Bind attaches it to a component; the
 * Russian factory also has the component open the record file. A Russian Lookup then fetches the
 * record through the slot cache, steps through its zero-terminated texts and tests each for the
 * wanted kind. The texts are upper-cased in the cached bytes themselves. A missing storage, file
 * or record counts as no information, not as a failure.
 */
#include "morph/lang/addinfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/files.h"
#include "base/strings.h"
#include "morph/langobject.h"
#include "store/container/file.h"
#include "store/container/storage.h"

namespace {

// The Russian keywords of the entry kinds that look for one.
const char* KeywordOf(int32_t kind) {
    // Keywords must be in upper case, as they are compared with upper-cased text. VELT_AIK_RECORD
    // has none, because it asks for the whole record; IsKnownKind admits it separately.
    switch (kind) {
    case VELT_AIK_INVARIABLE:
        return "NEIZM-";
    case VELT_AIK_NOT_WORD:
        return "NOTWORD";
    case VELT_AIK_PREFIXES:
        return "PREFIX-";
    case VELT_AIK_POSTFIXES:
        return "-POSTFIX";
    case VELT_AIK_NO_COMPOUND:
        return "NO-COMP";
    case VELT_AIK_NOTA:
        return "NOTA";
    case VELT_AIK_SUGGESTION:
        return "SUGG";
    case VELT_AIK_BONUS:
        return "BONUS";
    case VELT_AIK_STOP:
        return "STOP";
    default:
        return nullptr;
    }
}

bool IsKnownKind(int32_t kind) {
    return kind == VELT_AIK_RECORD || KeywordOf(kind) != nullptr;
}

const char* SkipSpaces(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// The set of the numbers of the text: every digit run is one number; only those below 32 have a
// bit in the 32-bit set (a longer run is simply a large number).
uint32_t NumberSet(const char* p) {
    uint32_t set = 0;
    while (*p) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        uint32_t n = 0;
        // Once n reaches 32 further digits are skipped, so a long run cannot overflow: "1000"
        // stops at 100. "1,5,40" gives bits 1 and 5, that is 34. Any other character separates, so
        // "-3" counts as 3.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (n < 32) n = n * 10 + static_cast<uint32_t>(*p - '0');
        if (n < 32) set |= 1u << n;
    }
    return set;
}

} // namespace

// Changes the text in place even when nothing matches, so it must be writable. The keyword is
// compared as a prefix: for "qf prefix-2,5" and "PREFIX-" rest points to "2,5" inside the text. On
// failure rest is left as it was.
tagVELTErrorCode MatchAddInfoKeyword(char* text, const char* keyword, const char** rest) {
    if (!text || !keyword) return VELT_E_NO_INFORMATION;
    UpperCaseAscii(text);
    if (std::strlen(text) <= 2 || std::strncmp(text, "QF", 2) != 0) return VELT_E_NO_INFORMATION;
    const char* p = SkipSpaces(text + 2);
    if (!*p) return VELT_E_NO_INFORMATION;
    const size_t n = std::strlen(keyword);
    if (std::strncmp(p, keyword, n) != 0) return VELT_E_NO_INFORMATION;
    if (rest) *rest = p + n;
    return VELT_OK;
}

// ---- base component ----

CVELT_AddInfo::~CVELT_AddInfo() {
    ReleaseAndClear(&records_);
    ReleaseAndClear(&storage_);
}

tagVELTErrorCode CVELT_AddInfo::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IAddInfo*>(this), id, out, VELT_CID_ADDINFO);
}

// The base component knows nothing: VELT_OK here comes with buffer and size untouched, so it does
// not mean that something was found.
tagVELTErrorCode CVELT_AddInfo::Lookup(int32_t, int32_t, void*, uint64_t*) {
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfo::IsWordAllowed(const _VELT_Article* article, int32_t* allowed) {
    if (!article || !allowed) return VELT_E_BAD_ARGUMENT;
    *allowed = 1;
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfo::GetSuggestion(const _VELT_Article*, _VELT_Article*) {
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfo::AttachStorage(CVELT_IStorage* storage) {
    CVELT_IStorage* old = storage_;
    // The new reference is taken before the old one is released, so attaching the same storage
    // again cannot destroy it in between.
    storage_ = AddRefed(storage);
    ReleaseAndClear(&old);
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfo::OpenRecords() {
    if (!storage_) return VELT_OK;
    ReleaseAndClear(&records_);
    CVELT_IFile* file = nullptr;
    // A dictionary without a record file is a dictionary without additional information.
    if (storage_->OpenFile(VELT_ADDINFO_RECORDS, &file, VELT_ADDINFO_RECORDS_MODE, nullptr) ==
        VELT_OK)
        records_ = file;
    else
        ReleaseAndClear(&file);
    // Needed even when no file was opened, or the cache would go on answering from the former one.
    RecordsReplaced();
    return VELT_OK;
}

// ---- record cache ----

CVELT_CachingAddInfo::~CVELT_CachingAddInfo() {
    for (Slot& slot : slots_)
        std::free(slot.bytes);
    std::free(file_);
}

void CVELT_CachingAddInfo::RecordsReplaced() {
    DropRecord();
    std::free(file_);
    file_ = nullptr;
    fileSize_ = 0;
    preloadTried_ = false;
}

bool CVELT_CachingAddInfo::Preloaded() {
    if (file_) return true;
    // One attempt per record file: after a failure records are read singly from the file. A limit
    // of 0 turns preloading off.
    if (preloadTried_ || preloadLimit_ == 0) return false;
    preloadTried_ = true;
    CVELT_IFile* file = Records();
    const uint32_t size = file->GetSize();
    if (size == kFileFailure || size == 0 || size > preloadLimit_) return false;
    char* bytes = static_cast<char*>(std::malloc(size));
    if (!bytes) return false;
    if (file->Seek(0, 0) != 0 ||
        file->Read(bytes, static_cast<int32_t>(size)) != static_cast<int32_t>(size)) {
        std::free(bytes);
        return false;
    }
    file_ = bytes;
    fileSize_ = size;
    return true;
}

// A record is a length byte and its bytes; the value VELT_ADDINFO_LONG_LENGTH says that two length
// bytes follow instead, low byte first, so 0x2C 0x01 means 300. The checks compare with what is
// left of the file, which cannot overflow. The result points into file_ and has no closing zero,
// so LoadRecord copies it.
const char* CVELT_CachingAddInfo::FindPreloaded(int32_t reference, uint16_t* length) const {
    // As a read from the file: a record that does not lie whole inside it cannot be read.
    uint32_t at = static_cast<uint32_t>(reference);
    if (at >= fileSize_) return nullptr;
    uint32_t n = static_cast<uint8_t>(file_[at++]);
    if (n == VELT_ADDINFO_LONG_LENGTH) {
        if (fileSize_ - at < 2) return nullptr;
        n = static_cast<uint8_t>(file_[at]) |
            static_cast<uint32_t>(static_cast<uint8_t>(file_[at + 1])) << 8;
        at += 2;
    }
    if (fileSize_ - at < n) return nullptr;
    *length = static_cast<uint16_t>(n);
    return file_ + at;
}

void CVELT_CachingAddInfo::DropRecord() {
    // Only the contents are forgotten; each slot keeps its buffer and room for the next record.
    for (Slot& slot : slots_) {
        slot.reference = -1;
        slot.length = 0;
        slot.used = 0;
    }
    current_ = 0;
}

bool CVELT_CachingAddInfo::LoadRecord(int32_t reference) {
    // Empty slots carry reference -1, so a negative reference must not be searched for: it would
    // match one of them.
    if (reference >= 0)
        for (int i = 0; i < kept_; ++i)
            if (slots_[i].reference == reference) {
                current_ = i;
                slots_[i].used = ++clock_;
                return true;
            }
    CVELT_IFile* file = Records();
    if (!file || reference < 0) return false;
    // The least recently used slot is replaced: with used values 7, 3 and 9 it is slot 1. Emptied
    // slots have used 0 and so go first.
    int oldest = 0;
    for (int i = 1; i < kept_; ++i)
        if (slots_[i].used < slots_[oldest].used) oldest = i;
    // A record that cannot be read leaves nothing cached.
    const auto fail = [this] {
        DropRecord();
        return false;
    };
    uint16_t length = 0;
    const char* preloaded = nullptr;
    if (Preloaded()) {
        preloaded = FindPreloaded(reference, &length);
        if (!preloaded) return fail();
    } else {
        if (file->Seek(reference, 0) == kFileFailure) return fail();
        uint8_t head[2] = {};
        if (file->Read(head, 1) != 1) return fail();
        length = head[0];
        if (head[0] == VELT_ADDINFO_LONG_LENGTH) {
            if (file->Read(head, 2) != 2) return fail();
            length = static_cast<uint16_t>(head[0] | head[1] << 8);
        }
    }
    Slot& slot = slots_[oldest];
    slot.reference = -1;
    // One byte more for the closing zero, on which the strlen in Lookup relies when the last text
    // has none of its own.
    const uint32_t needed = static_cast<uint32_t>(length) + 1;
    if (slot.room < needed) {
        // At least a common record's size, so that short records never make it grow again.
        const uint32_t room = std::max<uint32_t>(needed, 256);
        // The old buffer goes only once the new one exists, so bytes and room still agree if
        // memory runs out.
        char* bytes = static_cast<char*>(std::malloc(room));
        if (!bytes) return fail();
        std::free(slot.bytes);
        slot.bytes = bytes;
        slot.room = room;
    }
    if (preloaded)
        std::memcpy(slot.bytes, preloaded, length);
    else if (length && file->Read(slot.bytes, length) != length)
        return fail();
    slot.bytes[length] = '\0';
    slot.reference = reference;
    slot.length = length;
    slot.used = ++clock_;
    current_ = oldest;
    return true;
}

// ---- Russian component ----

bool CVELT_AddInfoRus::TextHasKind(char* text, int32_t kind, void* buffer, uint64_t* size) {
    const char* rest = nullptr;
    switch (kind) {
    case VELT_AIK_PREFIXES:
    case VELT_AIK_POSTFIXES: {
        if (MatchAddInfoKeyword(text, KeywordOf(kind), &rest) != VELT_OK) return false;
        const bool room = buffer && *size >= VELT_ADDINFO_SET_SIZE;
        *size = VELT_ADDINFO_SET_SIZE;
        if (!room) return false;
        const uint32_t set = NumberSet(rest);
        std::memcpy(buffer, &set, sizeof set);
        return true;
    }
    // Parsed apart from MatchAddInfoKeyword because spaces are also allowed before "QF" and after
    // the keyword. What follows "SUGG" is read as an article.
    case VELT_AIK_SUGGESTION: {
        UpperCaseAscii(text);
        const char* p = SkipSpaces(text);
        if (std::strncmp(p, "QF", 2) != 0) return false;
        p = SkipSpaces(p + 2);
        if (!*p || std::strncmp(p, "SUGG", 4) != 0) return false;
        p = SkipSpaces(p + 4);
        const bool room = buffer && *size >= VELT_ADDINFO_ARTICLE_SIZE;
        *size = VELT_ADDINFO_ARTICLE_SIZE;
        if (!room) return false;
        // Parsed into a local entry, so the caller's buffer stays unchanged when the text is no
        // valid article. The index -1 makes a later Lookup for the entry end at once.
        _VELT_Article entry = {};
        if (ParseArticle(&entry, p) != VELT_OK) return false;
        // The suggested entry is a word of its own, without a record of its own.
        entry.addInfoIndex = -1;
        std::memcpy(buffer, &entry, sizeof entry);
        return true;
    }
    default:
        if (MatchAddInfoKeyword(text, KeywordOf(kind), nullptr) != VELT_OK) return false;
        *size = 0;
        return true;
    }
}

tagVELTErrorCode CVELT_AddInfoRus::Lookup(int32_t reference, int32_t kind, void* buffer,
                                          uint64_t* size) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    if (!Records()) return VELT_E_NO_INFORMATION;
    if (reference == -1) {
        *size = 0;
        return VELT_E_NO_INFORMATION;
    }
    if (!LoadRecord(reference)) return VELT_E_NO_INFORMATION;
    if (!IsKnownKind(kind)) return VELT_E_NO_INFORMATION;

    const uint16_t length = CachedLength();
    // The whole record is copied without a closing zero. A call with no buffer returns
    // VELT_E_BUFFER_TOO_SMALL and the length needed.
    if (kind == VELT_AIK_RECORD) {
        if (length == 0) return VELT_E_NO_INFORMATION;
        const bool room = buffer && *size >= length;
        *size = length;
        if (!room) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer, Record(), length);
        return VELT_OK;
    }
    // The first text that fits the kind ends the search. "QF NOTA" and "QF STOP", each with its
    // zero, make a length of 16: at goes 0, 8, 16 and stops. at is wider than length because it
    // can step past 65535.
    for (uint32_t at = 0; at < length;) {
        char* text = Record() + at;
        const size_t textLength = std::strlen(text);
        if (TextHasKind(text, kind, buffer, size)) return VELT_OK;
        at += static_cast<uint32_t>(textLength) + 1;
    }
    return VELT_E_NO_INFORMATION;
}

tagVELTErrorCode CVELT_AddInfoRus::IsWordAllowed(const _VELT_Article* article, int32_t* allowed) {
    if (!article || !allowed) return VELT_E_BAD_ARGUMENT;
    *allowed = 1;
    uint64_t size = 0;
    // This kind needs no buffer, as only finding the keyword counts. Finding none is the usual
    // case and leaves the word allowed; other errors are passed on.
    const tagVELTErrorCode result =
        Lookup(article->addInfoIndex, VELT_AIK_NOT_WORD, nullptr, &size);
    if (result == VELT_OK) {
        *allowed = 0;
        return VELT_OK;
    }
    return result == VELT_E_NO_INFORMATION ? VELT_OK : result;
}

tagVELTErrorCode CVELT_AddInfoRus::GetSuggestion(const _VELT_Article* article, _VELT_Article* out) {
    if (!article || !out) return VELT_E_BAD_ARGUMENT;
    const int32_t reference = article->addInfoIndex;
    uint64_t size = VELT_ADDINFO_ARTICLE_SIZE;
    // The reference is passed by value and out is written last, so article and out may be the same
    // object. Without a suggestion out stays unchanged.
    return Lookup(reference, VELT_AIK_SUGGESTION, out, &size);
}

// ---- factories ----

CVELT_FactoryAddInf::~CVELT_FactoryAddInf() {
    ReleaseAndClear(&opened_);
}

tagVELTErrorCode CVELT_FactoryAddInf::Load() {
    ReleaseAndClear(&opened_);
    if (!Storage()) return VELT_OK;
    CVELT_IStorage* nested = nullptr;
    // A dictionary without the nested storage simply has no additional information.
    if (Storage()->OpenStorage(VELT_ADDINFO_STORAGE, &nested, VELT_ADDINFO_STORAGE_MODE) == VELT_OK)
        opened_ = nested;
    else
        ReleaseAndClear(&nested);
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryAddInf::Unload() {
    ReleaseAndClear(&opened_);
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryAddInf::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_AddInfo, CVELT_IAddInfo>(outer, kind, VELT_CID_ADDINFO);
}

// The factory keeps opened_, so one Load can serve several objects. The kind is the sole check
// before the cast, so the object must come from CreateObject.
tagVELTErrorCode CVELT_FactoryAddInf::Bind(uint64_t kind, CVELT_IUnknown* object) {
    if (kind != VELT_CID_ADDINFO || !object) return VELT_E_BAD_ARGUMENT;
    return static_cast<CVELT_AddInfo*>(static_cast<CVELT_IAddInfo*>(object))
        ->AttachStorage(opened_);
}

tagVELTErrorCode CVELT_FactoryAddInf::BindWithRecords(uint64_t kind, CVELT_IUnknown* object) {
    // The qualified call is essential: CVELT_FactoryAddInfRus::Bind calls this method, so a
    // virtual call would recurse without end.
    const tagVELTErrorCode result = CVELT_FactoryAddInf::Bind(kind, object);
    if (result != VELT_OK) return result;
    return static_cast<CVELT_AddInfo*>(static_cast<CVELT_IAddInfo*>(object))->OpenRecords();
}

CVELT_IUnknown* CVELT_FactoryAddInfRus::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_AddInfoRus, CVELT_IAddInfo>(outer, kind, VELT_CID_ADDINFO);
}

tagVELTErrorCode CVELT_FactoryAddInfRus::Bind(uint64_t kind, CVELT_IUnknown* object) {
    return BindWithRecords(kind, object);
}

tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryAddInf>(outer, out, source);
}

tagVELTErrorCode CreateFactoryAddInfRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryAddInfRus>(outer, out, source);
}

CVELT_IAddInfo* AddInfoOf(CVELT_IUnknown* component) {
    if (!component) return nullptr;
    void* out = nullptr;
    if (component->QueryInterface(VELT_CID_ADDINFO, &out) != VELT_OK || !out) return nullptr;
    // The void pointer is taken as a CVELT_IUnknown first and only then cast down, so that the
    // compiler can adjust the address if the two differ.
    return static_cast<CVELT_IAddInfo*>(static_cast<CVELT_IUnknown*>(out));
}
