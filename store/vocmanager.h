// The dictionary managers: the one place through which the core finds, opens, creates, inspects
// and removes dictionaries of every kind. A caller names a dictionary by a tagVocSpec (its kind,
// the storage that holds it and its name) and asks a manager for a vocabulary, a modifiable user
// dictionary, a new dictionary file, an enumerator over its words, its state or its information
// record, or for its removal.
//
// CVELT_VocManager handles the word sections of a main dictionary and user dictionaries in
// vocabulary files; CVELT_DicManager handles word lists; CVELT_CommonManager owns one of each and
// routes every request by the descriptor's kind. The managers find storages, the character class
// and the vocabulary factories by component id through their own QueryInterface, which asks the
// language object they hold.
//
// Every name that goes into a 260-byte buffer is checked first: a name that does not fit is
// refused with 53, so no cut name can open, rename or delete another file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "base/componentids.h"
#include "store/voclayout.h"

class CVELT_IEnumVoc;
class CVELT_IFactory;
class CVELT_IVoc;

// Dictionary kinds of a tagVocSpec.
inline constexpr int32_t VELT_VOC_KIND_PROBE = 0;       // only GetVocInfo of the common manager
inline constexpr int32_t VELT_VOC_KIND_MAIN = 5;        // word section of a main dictionary
inline constexpr int32_t VELT_VOC_KIND_COMMON = 6;      // common-words section ("COMM")
inline constexpr int32_t VELT_VOC_KIND_USER = 8;        // user dictionary in a vocabulary file
inline constexpr int32_t VELT_VOC_KIND_LIST = 9;        // word list, the whole line is the word
inline constexpr int32_t VELT_VOC_KIND_LIST_SPACE = 10; // the word ends at the first space
inline constexpr int32_t VELT_VOC_KIND_LIST_TAB = 11;   // the word ends at the first tab
inline constexpr int32_t VELT_VOC_KIND_LIST_WIDE = 14;  // like 9, UTF-16 text

// True for the kinds the word-list manager handles.
inline bool IsWordListKind(int32_t kind) {
    return kind == VELT_VOC_KIND_LIST || kind == VELT_VOC_KIND_LIST_SPACE ||
           kind == VELT_VOC_KIND_LIST_TAB || kind == VELT_VOC_KIND_LIST_WIDE;
}

// Information classes of a tagVocStatInfo.
inline constexpr int32_t VELT_INFO_OTHER = 0;
inline constexpr int32_t VELT_INFO_MORPHOLOGICAL = 1;
inline constexpr int32_t VELT_INFO_WORD_LIST = 2;

// The modes of OpenVoc.
inline constexpr int32_t VELT_OPEN_READ = 0;   // a preloaded read-only vocabulary
inline constexpr int32_t VELT_OPEN_CACHED = 1; // a cached vocabulary; an empty file is accepted
inline constexpr int32_t VELT_OPEN_CHANGE = 2; // the data file opened read-write

// Format flag of GetVocState: the file carries a vocabulary descriptor.
inline constexpr int32_t VELT_STATE_HAS_DESCRIPTOR = 1;

// The dictionary descriptor every manager operation takes; none of them keeps it.
struct tagVocSpec {
    int32_t kind;
    // Component id of the storage: 3 the dictionary storage, 4 the working storage (full paths),
    // 0 none (word lists only).
    uint64_t storage;
    const char* name;      // ANSI name of the file or section, or none
    const char16_t* nameW; // UTF-16 name of the same file, or none
};
static_assert(offsetof(tagVocSpec, kind) == 0);
static_assert(offsetof(tagVocSpec, storage) == 8);
static_assert(sizeof(void*) != 8 || offsetof(tagVocSpec, name) == 16);
static_assert(sizeof(void*) != 8 || offsetof(tagVocSpec, nameW) == 24);
static_assert(sizeof(void*) != 8 || sizeof(tagVocSpec) == 32);

// The manager interface, in slot order after the four component slots.
class CVELT_IVocManager : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // A factory of cached user-dictionary vocabularies.
    virtual tagVELTErrorCode CreateVocCache(const tagVocSpec* vocSpec, CVELT_IFactory** out,
                                            CVELT_IUnknown* argument) = 0;
    // A new dictionary file, open for changes.
    virtual tagVELTErrorCode CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) = 0;
    // Retires the dictionary file by renaming it to its backup name (extension "bak").
    virtual tagVELTErrorCode RemoveVoc(const tagVocSpec* vocSpec) = 0;
    virtual tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode) = 0;
    // An existing dictionary opened for changes.
    virtual tagVELTErrorCode CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) = 0;
    // Answers 51 in every manager.
    virtual tagVELTErrorCode Reserved(const tagVocSpec* vocSpec) = 0;
    virtual tagVELTErrorCode EnumerateVoc(const tagVocSpec* vocSpec, CVELT_IEnumVoc** out,
                                          int32_t flags, int32_t kind) = 0;
    virtual tagVELTErrorCode GetVocCount(const tagVocSpec* vocSpec, int32_t* count,
                                         uint16_t* langId) = 0;
    virtual tagVELTErrorCode GetVocInfo(const tagVocSpec* vocSpec, tagVocStatInfo* info) = 0;

protected:
    ~CVELT_IVocManager() = default;
};

// The common base: holds the language object and gives every slot a body.
class CIVocManager : public CVELT_IVocManager {
public:
    explicit CIVocManager(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 19 the manager; with a language object its answer; without one id 4 a new
    // folder storage over full paths (mode 0x8002), id 5 the neutral character class, others 74.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // CreateVocCache, CreateVocFile and OpenVoc answer 51 here (out pointers cleared).
    tagVELTErrorCode CreateVocCache(const tagVocSpec* vocSpec, CVELT_IFactory** out,
                                    CVELT_IUnknown* argument) override;
    tagVELTErrorCode CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    // Deletes an old backup, then renames the file to the backup name and answers the rename.
    // 50 without a descriptor or name, or for a name that already is its own backup name; 53 for a
    // name (or backup name) that does not fit 260 bytes; a missing dictionary answers the
    // storage's 55 and leaves the old backup alone.
    tagVELTErrorCode RemoveVoc(const tagVocSpec* vocSpec) override;
    tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode) override;
    // OpenVoc in mode 1.
    tagVELTErrorCode CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    tagVELTErrorCode Reserved(const tagVocSpec* vocSpec) override;
    // OpenVoc in mode 0, then the vocabulary's Enumerate; an empty file (65) gives the empty
    // enumerator.
    tagVELTErrorCode EnumerateVoc(const tagVocSpec* vocSpec, CVELT_IEnumVoc** out, int32_t flags,
                                  int32_t kind) override;
    tagVELTErrorCode GetVocCount(const tagVocSpec* vocSpec, int32_t* count,
                                 uint16_t* langId) override;
    // The state, the words counted by enumeration when the state gives no count, and the
    // storage's file information. 65 and 52 from the state are success; a morphological kind
    // (5, 8) on an empty file answers 56 with the record filled (class 0).
    tagVELTErrorCode GetVocInfo(const tagVocSpec* vocSpec, tagVocStatInfo* info) override;
    // Count (-1 unknown), LANGID and format flags; 51 here.
    virtual tagVELTErrorCode GetVocState(const tagVocSpec* vocSpec, int32_t* count,
                                         uint16_t* langId, int32_t* flags);

    // Releases the held language object and keeps the new one (none allowed) with a reference.
    void SetLanguageObject(CVELT_IUnknown* language);
    CVELT_IUnknown* LanguageObject() const { return language_; }

protected:
    ~CIVocManager();

    // The component of an id through this manager's QueryInterface, with a reference.
    tagVELTErrorCode Component(VELT_IID id, void** out);
    template <class T> tagVELTErrorCode ComponentAs(VELT_IID id, T** out) {
        void* given = nullptr;
        const tagVELTErrorCode result = Component(id, &given);
        *out = static_cast<T*>(given);
        return result;
    }

private:
    CVELT_IUnknown* language_ = nullptr;
};

// The manager of main-dictionary sections and user-dictionary files.
class CVELT_VocManager : public CIVocManager {
public:
    using CIVocManager::CIVocManager;

    // The cached-vocabulary factory (the descriptor and the argument are ignored), made over this
    // manager as component source and manager: the Russian one (CVELT_FactoryVocCacheRus) for
    // every class of primary language 25, the plain one otherwise (also without a class).
    tagVELTErrorCode CreateVocCache(const tagVocSpec* vocSpec, CVELT_IFactory** out,
                                    CVELT_IUnknown* argument) override;
    // A new user dictionary (CVELT_CreateVoc). 53 for a name over 259 bytes.
    tagVELTErrorCode CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    // Kinds 5, 6 and 8 (else 50). The state must be 0 (65 is accepted in mode 1); kind 8 opens
    // through the cached-vocabulary factory in mode 1 and the user-vocabulary factory (17)
    // otherwise, with the open flags of OpenFlags; kinds 5 and 6 through the main-dictionary
    // factory (16) with flags 0. The vocabulary is aggregated into the manager.
    tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode) override;
    // A modifiable user dictionary: CVELT_ModifyVocRus for every class of primary language 25
    // (it keeps the file's packing), CVELT_ModifyVoc otherwise (also without a class).
    tagVELTErrorCode CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    // Reads the descriptor at 484 of the file: 65 for an empty file (count 0); 56 when it cannot
    // be read or is no vocabulary descriptor of kind 8; without a "V" tag other kinds answer 0
    // with the class's LANGID and count -1; 52 when the file's primary language is not the
    // class's; 62 for "V3"; 56 for a tag other than "V3", "V4", "V5". A "V4" LANGID 0 is 1049.
    tagVELTErrorCode GetVocState(const tagVocSpec* vocSpec, int32_t* count, uint16_t* langId,
                                 int32_t* flags) override;

    // The vocabulary open flags of a kind and mode.
    static int32_t OpenFlags(int32_t kind, int32_t mode);

protected:
    ~CVELT_VocManager() = default;

private:
    // Whether the character class is of primary language 25 (Russian).
    bool HasRussianClass();
};

// The manager of word lists (kinds 9, 10, 11, 14).
class CVELT_DicManager : public CIVocManager {
public:
    using CIVocManager::CIVocManager;

    // A word list opened in the mode, for changes, or created: 50 for a kind that is no word
    // list, 53 for a name over 259 bytes; otherwise what CreateDmDic answers.
    tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode) override;
    tagVELTErrorCode CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    tagVELTErrorCode CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    // The opened list's information record: count, LANGID and format flags.
    tagVELTErrorCode GetVocState(const tagVocSpec* vocSpec, int32_t* count, uint16_t* langId,
                                 int32_t* flags) override;

protected:
    ~CVELT_DicManager() = default;

private:
    // The word list of the descriptor, opened (create 0) or made (create 1).
    tagVELTErrorCode MakeWordList(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode,
                                  int32_t create);
};

// Owns a manager of each class and routes every request by the descriptor's kind: 9, 10, 11 and 14
// to the word-list manager, every other kind to the vocabulary manager.
class CVELT_CommonManager : public CIVocManager {
public:
    using CIVocManager::CIVocManager;

    tagVELTErrorCode CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    tagVELTErrorCode RemoveVoc(const tagVocSpec* vocSpec) override;
    tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t mode) override;
    tagVELTErrorCode CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) override;
    tagVELTErrorCode Reserved(const tagVocSpec* vocSpec) override;
    tagVELTErrorCode EnumerateVoc(const tagVocSpec* vocSpec, CVELT_IEnumVoc** out, int32_t flags,
                                  int32_t kind) override;
    tagVELTErrorCode GetVocCount(const tagVocSpec* vocSpec, int32_t* count,
                                 uint16_t* langId) override;
    // Routed; kind 0 asks the vocabulary manager as kind 8 and, when that answers 56, the
    // word-list manager as kind 9. The caller's descriptor is not changed.
    tagVELTErrorCode GetVocInfo(const tagVocSpec* vocSpec, tagVocStatInfo* info) override;

    CVELT_VocManager* VocManager() const { return vocManager_; }
    CVELT_DicManager* DicManager() const { return dicManager_; }

protected:
    // Releases both sub-managers (the base then releases the language object, which the common
    // manager never holds).
    ~CVELT_CommonManager();

private:
    friend tagVELTErrorCode CreateCommonManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                                CVELT_IUnknown* language);

    // The sub-manager of a descriptor's kind; none without a descriptor.
    CIVocManager* Route(const tagVocSpec* vocSpec) const;

    CVELT_VocManager* vocManager_ = nullptr;
    CVELT_DicManager* dicManager_ = nullptr;
};

// Creators: the out pointer is cleared first and set only on success; 50 without an out pointer,
// 6 out of memory. The language object may be none.
//
// The common manager with its two sub-managers, both made with the outer object and the
// language object; a failed sub-manager releases the half-built common manager.
tagVELTErrorCode CreateCommonManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                     CVELT_IUnknown* language);
tagVELTErrorCode CreateVocManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                  CVELT_IUnknown* language);
tagVELTErrorCode CreateDicManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                  CVELT_IUnknown* language);
