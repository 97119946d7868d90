// Additional information: the marks, number sets and suggested entries that a dictionary keeps
// for some words outside the paradigm tables. They are records in the file "COMP" of the nested
// storage "ADDINFO" of the dictionary; an article that has one carries the record's byte offset
// as its additional-information index (-1: none).
//
// Record at an offset:
//   offset  size  content
//   0       1     length L, or 255 when a 16-bit length follows
//   1       2     (only after 255) L, little-endian
//   then    L     texts, each ended by a NUL byte
//
// Russian texts that carry a mark are "QF", any number of spaces and a keyword ("NOTWORD",
// "PREFIX- 1, 3", "SUGG word$1 2 3&4", ...). The component caches one record; a failed read
// leaves nothing cached, so a later lookup reads again (CVELT_CachingAddInfo, shared by the
// languages).
#pragma once

#include <cstdint>

#include "morph/article.h"
#include "morph/factory.h"

class CVELT_IFile;
class CVELT_IStorage;

// Names inside the dictionary.
inline constexpr char VELT_ADDINFO_STORAGE[] = "ADDINFO";
inline constexpr char VELT_ADDINFO_RECORDS[] = "COMP";
// Open modes: the nested storage, and the record file (read-only, others may read).
inline constexpr uint32_t VELT_ADDINFO_STORAGE_MODE = 0x38002;
inline constexpr uint32_t VELT_ADDINFO_RECORDS_MODE = 0x28000;

// A record's length byte that announces a 16-bit length.
inline constexpr uint8_t VELT_ADDINFO_LONG_LENGTH = 255;

// Entry kinds of the Russian Lookup.
enum tagAddInfoKind : int32_t {
    VELT_AIK_RECORD = 1,      // the record's bytes
    VELT_AIK_INVARIABLE = 3,  // "NEIZM-"
    VELT_AIK_NOT_WORD = 4,    // "NOTWORD"
    VELT_AIK_PREFIXES = 5,    // "PREFIX-" and numbers: a 32-bit set
    VELT_AIK_POSTFIXES = 6,   // "-POSTFIX" and numbers: a 32-bit set
    VELT_AIK_NO_COMPOUND = 7, // "NO-COMP"
    VELT_AIK_NOTA = 8,        // "NOTA"
    VELT_AIK_SUGGESTION = 16, // "SUGG" and an entry: a _VELT_Article
    VELT_AIK_BONUS = 32,      // "BONUS"
    VELT_AIK_STOP = 64,       // "STOP"
};

// The size that the number kinds write and ask for (the set itself is 4 bytes).
inline constexpr uint64_t VELT_ADDINFO_SET_SIZE = 64;
// The room a suggestion needs and the size it writes.
inline constexpr uint64_t VELT_ADDINFO_ARTICLE_SIZE = sizeof(_VELT_Article);

class CVELT_IAddInfo : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // The data of an entry kind in the record at the reference. size is in/out: the buffer's
    // room, then the size of the data (see each kind).
    virtual tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer,
                                    uint64_t* size) = 0;
    // The flag becomes 0 when the article is marked as no word of its own, else 1.
    virtual tagVELTErrorCode IsWordAllowed(const _VELT_Article* article, int32_t* allowed) = 0;
    // The entry the article's record suggests in its place, written whole into out (which may be
    // the article itself).
    virtual tagVELTErrorCode GetSuggestion(const _VELT_Article* article, _VELT_Article* out) = 0;

protected:
    ~CVELT_IAddInfo() = default;
};

// The base component: holds the attached storage and, once opened, its record file; it knows
// no entry kinds (Lookup and GetSuggestion answer 0 and write nothing, every word is allowed).
class CVELT_AddInfo : public CVELT_IAddInfo {
public:
    using CVELT_IAddInfo::CVELT_IAddInfo;

    // Ids 1 and 800 the object itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer, uint64_t* size) override;
    // 50 when the article or the flag is missing.
    tagVELTErrorCode IsWordAllowed(const _VELT_Article* article, int32_t* allowed) override;
    tagVELTErrorCode GetSuggestion(const _VELT_Article* article, _VELT_Article* out) override;

    // Keeps the storage (a reference); none detaches. 0.
    tagVELTErrorCode AttachStorage(CVELT_IStorage* storage);
    // Opens "COMP" of the attached storage as the record file; a storage without it leaves the
    // object without records. 0.
    tagVELTErrorCode OpenRecords();

    CVELT_IStorage* Storage() const { return storage_; }
    CVELT_IFile* Records() const { return records_; }

protected:
    ~CVELT_AddInfo();

    // Told after OpenRecords replaced the record file: what was read of the old one is stale.
    virtual void RecordsReplaced() {}

private:
    CVELT_IStorage* storage_ = nullptr;
    CVELT_IFile* records_ = nullptr;
};

// The base of the components that read records: it caches the record read last (its bytes,
// reference and length), so that the lookups of one word read its record once; a component may
// keep a few more (KeepRecords), so that a compound's parts are not read again when they are
// asked a second time. The buffers are kept and reused: reading a record takes no memory once
// they have grown to its length. A component may also have the whole record file read into
// memory at its first record (PreloadRecords), so that records cost no file access at all.
class CVELT_CachingAddInfo : public CVELT_AddInfo {
public:
    using CVELT_AddInfo::CVELT_AddInfo;

    // The reference (-1 none) and length of the record read or found last.
    int32_t CachedReference() const { return slots_[current_].reference; }
    uint16_t CachedLength() const { return slots_[current_].length; }

protected:
    ~CVELT_CachingAddInfo();

    // Makes the record at the reference the current one, reading it unless it is cached; false
    // when there is no record file, the reference is negative or the record cannot be read whole
    // (nothing cached then).
    bool LoadRecord(int32_t reference);
    void DropRecord();
    // How many of the records read last stay cached (1 to 4; 1 unless told).
    void KeepRecords(int count) { kept_ = count < 1 ? 1 : count > kSlots ? kSlots : count; }
    // A record file of at most `limit` bytes is read whole at the first record asked for (0, the
    // default: never); records then come from memory. A file that cannot be read whole, or
    // memory that cannot be had, leaves the records read one at a time (tried once per file).
    void PreloadRecords(uint32_t limit) { preloadLimit_ = limit; }
    void RecordsReplaced() override;
    // The current record's bytes with a NUL behind them; null when nothing is cached.
    char* Record() const {
        const Slot& slot = slots_[current_];
        return slot.reference >= 0 ? slot.bytes : nullptr;
    }

private:
    struct Slot {
        int32_t reference = -1;
        uint16_t length = 0;
        uint32_t used = 0; // when it was last asked for: the oldest is read over
        uint32_t room = 0; // the bytes' size
        char* bytes = nullptr;
    };
    static constexpr int kSlots = 4;
    // The bytes and length of the record at the reference in the file read whole; null when it
    // does not lie whole inside the file.
    const char* FindPreloaded(int32_t reference, uint16_t* length) const;
    // Reads the record file whole when it may be; false when the records are read one by one.
    bool Preloaded();

    Slot slots_[kSlots];
    int kept_ = 1;
    int current_ = 0;
    uint32_t clock_ = 0;
    uint32_t preloadLimit_ = 0;
    bool preloadTried_ = false;
    char* file_ = nullptr; // the record file read whole
    uint32_t fileSize_ = 0;
};

// The Russian component: the "QF" keywords of the records.
class CVELT_AddInfoRus : public CVELT_CachingAddInfo {
public:
    using CVELT_CachingAddInfo::CVELT_CachingAddInfo;

    // 50 without a size pointer (nothing changes); 63 when there is no record file, the
    // reference is -1 (size 0) or negative, the record cannot be read, the kind is unknown or
    // no text of the record has it. Found: 0 with the size:
    //   kind 1: the record's bytes when the buffer holds them (size the record length); with no
    //           buffer or a smaller one 54 with the record length and nothing copied;
    //   kinds 3, 4, 7, 8, 32, 64: size 0;
    //   kinds 5, 6: the set of the numbers below 32 as 4 bytes, size 64 (a text counts only
    //           with a buffer and a size of at least 64, else the size becomes 64);
    //   kind 16: the entry as a _VELT_Article, size 144 (a text counts only with a buffer and
    //           a size of at least 144, else the size becomes 144).
    // The keyword tests upper-case the ASCII letters of the cached record.
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer, uint64_t* size) override;
    // 50 for a missing argument; a record with "QF NOTWORD" clears the flag; no record or no
    // such text keeps it 1 (0); another lookup failure is answered with the flag 1.
    tagVELTErrorCode IsWordAllowed(const _VELT_Article* article, int32_t* allowed) override;
    // 50 for a missing argument; else the kind-16 lookup into out (63: no suggestion).
    tagVELTErrorCode GetSuggestion(const _VELT_Article* article, _VELT_Article* out) override;

protected:
    ~CVELT_AddInfoRus() = default;

private:
    // The text's answer for the kind; the walk stops at the first text that gives 0.
    bool TextHasKind(char* text, int32_t kind, void* buffer, uint64_t* size);
};

// 0 when the text (upper-cased in place as far as its ASCII letters go) is "QF", spaces and
// then the keyword (longer texts that begin with it count); *rest then points behind the
// keyword. 63 otherwise.
tagVELTErrorCode MatchAddInfoKeyword(char* text, const char* keyword, const char** rest);

// The generic factory: opens "ADDINFO" of its storage at Load and attaches it at Bind; kind 800
// makes a CVELT_AddInfo.
class CVELT_FactoryAddInf : public CVELT_Factory {
public:
    using CVELT_Factory::CVELT_Factory;

    // Opens the nested storage; a dictionary without it leaves the factory without one. 0.
    tagVELTErrorCode Load() override;
    // Releases the nested storage. 0.
    tagVELTErrorCode Unload() override;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Attaches the nested storage (none when the dictionary has none); 50 for another kind or no
    // object.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

    CVELT_IStorage* Opened() const { return opened_; }

protected:
    ~CVELT_FactoryAddInf();

    // The Bind of the factories whose components read records: attach, then open "COMP".
    tagVELTErrorCode BindWithRecords(uint64_t kind, CVELT_IUnknown* object);

private:
    CVELT_IStorage* opened_ = nullptr;
};

// The Russian factory: kind 800 makes a CVELT_AddInfoRus, bound with its record file.
class CVELT_FactoryAddInfRus : public CVELT_FactoryAddInf {
public:
    using CVELT_FactoryAddInf::CVELT_FactoryAddInf;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryAddInfRus() = default;
};

// Creators (outer, out factory, source kept with a reference): 6 out of memory, 50 without an
// out pointer.
tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryAddInfRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source);

// The additional-information component of a component (a language object or one of its
// components), with a reference; none when it has none.
CVELT_IAddInfo* AddInfoOf(CVELT_IUnknown* component);
