// The morphology engine: the factory's language table, the proofing object that opens and
// closes the dictionaries, and the engine object with its query contexts.
//
// What must stay true:
// - A dictionary or context handle is looked up before use; one this engine did not hand out, or
//   closed, is refused (83, 50) and nothing is freed twice.
// - A path that the system code page cannot hold exactly, or that does not fit 259 bytes, is
//   refused before any file is opened or created: a substituted or cut name names another file.
// - A main dictionary counts as open exactly while its record is listed; a failed first open
//   leaves nothing of itself behind.
#pragma once

#include <cstdint>

#include "base/containers.h"
#include "engines/morphology/morphrecords.h"
#include "base/component.h"
#include "morph/langtable.h"
#include "store/voclayout.h"

class CVELT_IChar;
class CVELT_IMorf;
class CVELT_IVoc;
class CVELT_IVocManager;
class CVELT_ICheck;
struct tagVocListEntry;

using VELT_ManagerCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                                 CVELT_IUnknown* language);

// One row of the built-in language table.
struct SMorphLanguageRow {
    uint16_t langId;
    VELT_ObjectCreator creator;
};
// The eight rows in their order.
const SMorphLanguageRow* MorphLanguageTable(int* count);

// Option flag: every query searches every opened dictionary.
inline constexpr uint32_t kMorphOptionAllDictionaries = 0x4000;
// Vocabulary-list flag of a main dictionary's "COMM".
inline constexpr uint32_t kMorphCommonVocFlag = 0x200;

class CVELT_Proof {
public:
    struct SLangEntry {
        uint16_t langId;
        VELT_ObjectCreator creator; // none in the end entry
        VELT_ManagerCreator managerCreator;
    };

    struct SLexInfo {
        SLexInfo() = default;
        SLexInfo(const SLexInfo& other);
        SLexInfo& operator=(const SLexInfo&) = delete;
        ~SLexInfo();
        // Releases the held vocabularies, then references the given ones.
        tagVELTErrorCode SetVocabularies(CVELT_IVoc* first, CVELT_IVoc* second);

        char16_t* path = nullptr;
        VELT_POSITION handle = nullptr;
        uint32_t kind = 0;
        uint32_t type = 0;
        CVELT_IVoc* first = nullptr;
        CVELT_IVoc* second = nullptr;
        tagVocStatInfo info = {};
        bool valid = true; // false: the copy could not be made
    };

    class CLexList : public CTList<SLexInfo> {
    public:
        // The record's handle: a listed one is replaced, none is appended; none on failure.
        VELT_POSITION Add(const SLexInfo& record);
        SLexInfo* Find(VELT_POSITION handle) const;
        bool Remove(VELT_POSITION handle);
        bool Detach(VELT_POSITION handle);
        void* CopyItem(const void* item) override;
    };

    // The per-query vocabulary list.
    class CVocList {
    public:
        CVocList() = default;
        CVocList(const CVocList&) = delete;
        CVocList& operator=(const CVocList&) = delete;
        ~CVocList();
        void Clear();
        bool Reserve(uint64_t capacity);
        bool Add(CVELT_IVoc* voc, uint32_t flags); // a none vocabulary is not added
        const tagVocListEntry* Entries() const { return entries_; }
        uint64_t Count() const { return count_; }

    private:
        tagVocListEntry* entries_ = nullptr;
        uint64_t count_ = 0;
        uint64_t capacity_ = 0;
    };

    CVELT_Proof() = default;
    CVELT_Proof(const CVELT_Proof&) = delete;
    CVELT_Proof& operator=(const CVELT_Proof&) = delete;

    virtual tagVELTErrorCode OnMainDictionaryOpened() { return VELT_OK; }
    virtual tagVELTErrorCode OnDictionaryClosed() { return VELT_OK; }

    tagVELTErrorCode SetLanguageEntries(const SLangEntry* entries, int count);
    const SLangEntry* FindLanguageEntry(uint16_t langId) const;
    tagVELTErrorCode InitializeProof();
    tagVELTErrorCode TerminateProof();
    tagVELTErrorCode SetProofOption(int32_t type, int32_t value);
    tagVELTErrorCode GetProofOption(int32_t type, int32_t* out);
    tagVELTErrorCode OpenProofDictionary(const tagMorphLexDesc* desc, tagMorphLexResult* result);
    tagVELTErrorCode CloseProofDictionary(void* handle);
    tagVELTErrorCode CloseMainDictionary();

    bool CollectAllVocabularies(CVocList* list) const;
    bool CollectVocabularies(CVocList* list, void* const* handles, uint64_t count) const;

    void SetDictionaryLangId(uint16_t langId);
    uint16_t DictionaryLangId() const { return langId_; }
    uint32_t CodePage() const { return codePage_; }
    uint32_t OptionFlags() const { return options_; }
    bool HasMainDictionary() const { return main_ != nullptr; }
    CVELT_Object* LanguageObject() const { return object_; }
    CVELT_IChar* CharClass() const { return char_; }
    CVELT_IMorf* Morphology() const { return morf_; }
    CVELT_IVocManager* Manager() const { return manager_; }
    int LanguageEntryCount() const { return entryCount_; }
    const SLangEntry* LanguageEntries() const { return entries_; }

protected:
    ~CVELT_Proof();

private:
    tagVELTErrorCode OpenMainDictionary(const tagMorphLexDesc* desc, const char* path,
                                        tagMorphLexResult* result);
    tagVELTErrorCode OpenDictionaryFile(const tagMorphLexDesc* desc, const char* path);
    // Takes over the given manager (none: no manager), detaching the user dictionaries the
    // previous one had opened.
    void ReplaceManager(CVELT_IVocManager* manager);
    tagVELTErrorCode OpenUserDictionary(const tagMorphLexDesc* desc, const char* path,
                                        tagMorphLexResult* result);
    tagVELTErrorCode CreateUserDictionary(const tagMorphLexDesc* desc, const char* path);
    tagVELTErrorCode OpenUserVocabulary(VELT_POSITION handle);
    void RefreshUserDictionaries();
    void ReleaseLanguage();

    SLangEntry* entries_ = nullptr;
    int entryCount_ = 0;
    CVELT_Object* object_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    uint32_t codePage_ = 0;
    uint16_t langId_ = 0;
    CLexList lexList_;
    VELT_POSITION main_ = nullptr;
    uint32_t options_ = 0;
    uint32_t supported_ = 0xFFFFFFFFu;
};

// The UTF-16 path in the system ANSI code page, exactly: 50 for none or a character the code
// page lacks, 53 for more than 259 bytes.
tagVELTErrorCode ConvertDictionaryPath(const char16_t* path, char* out, size_t size);

class CVELT_MorphLib : public CVELT_IMorphLib, public CVELT_Proof {
public:
    struct SContext {
        SArtInfoList readings;
    };
    class CContextList : public CIList {
    public:
        CContextList();
        ~CContextList() override { RemoveAll(); }
        void FreeItem(void* item) override { delete static_cast<SContext*>(item); }
        // A new, empty reading list that keeps only the compare settings.
        void* CopyItem(const void* item) override;
        // The context whose handle this is; none for a handle not listed.
        SContext* Resolve(void* handle) const;
    };

    explicit CVELT_MorphLib(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Reserved(void* argument) override;
    tagVELTErrorCode Initialize() override;
    tagVELTErrorCode Terminate(uint8_t unused) override;
    tagVELTErrorCode SetOption(int32_t type, int32_t value) override;
    tagVELTErrorCode GetOption(int32_t type, int32_t* out) override;
    tagVELTErrorCode OpenDictionary(const tagMorphLexDesc* desc,
                                    tagMorphLexResult* result) override;
    tagVELTErrorCode CloseDictionary(void* handle, uint8_t unused) override;
    tagVELTErrorCode CreateContext(void** out) override;
    tagVELTErrorCode ReleaseContext(void* context) override;
    tagVELTErrorCode Query(void* context, const tagMorphRequest* request,
                           const tagMorphInput* input, _MorphReturnBuf* out) override;
    tagVELTErrorCode ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                  const tagMorphInput* input, _MorphReturnBuf* out) override;

    tagVELTErrorCode OnMainDictionaryOpened() override;
    tagVELTErrorCode OnDictionaryClosed() override;

    uint16_t SetUiLangId(uint16_t langId);
    uint16_t UiLangId() const { return uiLangId_; }
    bool HasChecker() const { return check_ != nullptr; }

    // The queries.
    tagVELTErrorCode AnalyseWord(SContext* context, const tagMorphRequest* request,
                                 const tagMorphInput* input, _MorphReturnBuf* out);
    tagVELTErrorCode ListReadingForms(SContext* context, _MorphReturnBuf* out);
    tagVELTErrorCode Suggest(const tagMorphInput* input, _MorphReturnBuf* out);
    bool SelectVocabularies(CVocList* list, void* const* handles, uint64_t count) const;

    // One article of the enumerator: the items in the buffer, n of them.
    tagVELTErrorCode ProcessArticle(SContext* context, const SParsedRequest& request,
                                    tagAnalysisItem* items, uint64_t n, bool* skipMark);

protected:
    ~CVELT_MorphLib();
    // The word checker the queries ask; a test engine puts a scripted one in front of it.
    virtual CVELT_ICheck* WordChecker() const { return check_; }

private:
    tagVELTErrorCode AddReading(SContext* context, const SParsedRequest& request,
                                const tagAnalysisItem* item);

    CVELT_ICheck* check_ = nullptr;
    CContextList contexts_;
    uint16_t uiLangId_ = 1033;
    uint16_t termLangId_ = 0;
};

// The factory's steps. *out none unless 0.
tagVELTErrorCode SelectLanguageEntries(CVELT_IUnknown* outer, CVELT_IMorphLib** out,
                                       uint16_t langId, uint16_t uiLangId,
                                       const SMorphLanguageRow* table, int rows);
tagVELTErrorCode CreateMorphLib(CVELT_IUnknown* outer, CVELT_IMorphLib** out, uint16_t langId,
                                uint16_t uiLangId, const SMorphLanguageRow* rows, int count);
// The rows SelectLanguageEntries keeps, into chosen (room for `rows`); their count.
int ChooseLanguageRows(uint16_t langId, const SMorphLanguageRow* table, int rows,
                       SMorphLanguageRow* chosen);
tagVELTErrorCode CreateMorphInstance(CVELT_IUnknown* outer, VELT_IID iid, CVELT_IMorphLib** out,
                                     uint16_t langId, uint16_t uiLangId);

// The module instance the library entry keeps. In a namespace of its own: the dialog library
// linked into morphcore.dll has functions of these names for its resource module.
namespace morphcore {
void SetModuleInstance(void* instance);
void* GetModuleInstance();
} // namespace morphcore
