// The teach engine object behind CVELT_ITeach. Its word sets, enumerators and the writer reach
// its components and slot tables through the accessors here.
#pragma once

#include "engines/teach/teachengine.h"
#include "morph/langobject.h"

class CVELT_I3Gram;
class CVELT_IClsAlt;
class CEnumHypoth;
class CEnumSuggest;

class CVELT_Teach : public CVELT_ITeach {
public:
    explicit CVELT_Teach(CVELT_IUnknown* outer);

    uint32_t Release() override;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    tagVELTErrorCode GetVersion(uint16_t version[5]) override;
    uint16_t Init(uint64_t value, const uint8_t special[10]) override;
    uint16_t Terminate(uint64_t value) override;
    uint16_t OpenMdr(const char* path, uint16_t* langId, uint32_t* id) override;
    uint16_t CloseMdr(uint32_t id) override;
    uint16_t OpenUdr(const void* reference, uint32_t* id, uint32_t value) override;
    uint16_t CloseUdr(uint32_t id) override;
    uint16_t SetOptions(uint64_t value) override;
    uint16_t GetOptions(uint64_t value) override;
    uint16_t OptionsDlg(uint64_t a, uint64_t b, uint64_t c) override;
    uint16_t Check(uint32_t mode, const tagTeachWordRequest* request,
                   tagTeachWordInfo* info) override;
    uint16_t HomonimDlg(const tagTeachWordRequest* request, void* owner, uint32_t flags) override;
    uint16_t AddDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                    uint64_t callerValue, void* owner, uint32_t flags) override;
    uint16_t DelDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                    uint64_t callerValue, void* owner, uint32_t flags) override;
    uint16_t AddUdr(uint32_t id, const tagTeachWordQuery* query) override;
    uint16_t DelUdr(uint32_t id, const tagTeachWordQuery* query) override;
    uint16_t MatchArticleClass(const tagTeachWordRequest* request, const uint32_t* wanted) override;
    uint16_t ExplainWord(uint32_t mode, const tagTeachWordRequest* request, uint16_t* count,
                         uint32_t value) override;
    uint16_t Filtrate(const tagTeachWordQuery* query, tagTeachFilterResult* result,
                      uint64_t value) override;
    uint16_t GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                         tagTeachWordInfo* info) override;
    uint16_t GetParadigmStruct() override;
    uint16_t GetPartsOfSpeechStruct() override;
    uint32_t SetDialogFlags(uint32_t flags) override;

    // The set the dialogs and the writer work on; the engine takes its own reference.
    void ReplaceWordSet(CIWordSet* set);
    CIWordSet* WordSet() const { return wordSet_; }

    tagVELTErrorCode CopyFactory(const TeachFactoryRow* table);
    void SetLanguages(uint16_t langId, uint16_t uiLangId, uint16_t termLangId);

    CVELT_Object* Language() const { return language_; }
    CVELT_IChar* Chars() const { return chars_; }
    // The manager the user dictionaries are opened and written through (after Init); the
    // engine takes its own reference to a replacement.
    CVELT_IVocManager* VocManager() const { return manager_; }
    void ReplaceVocManager(CVELT_IVocManager* manager);
    CVELT_IMorf* Morphology() const { return morf_; }
    CVELT_ICheck* Checker() const { return check_; }
    CTeach_ICustom* Rules() const { return rules_; }
    CDicSlotTable& MainSlots() { return mainSlots_; }
    CDicSlotTable& UserSlots() { return userSlots_; }
    const uint8_t* SpecialChars() const { return special_; }
    const uint8_t* CoreSpecialChars() const { return coreSpecial_; }
    uint16_t DictionaryLanguage() const { return langId_; }
    uint16_t InterfaceLanguage() const { return uiLangId_; }
    uint16_t TermLanguage() const { return termLangId_; }
    uint32_t DialogFlags() const { return dialogFlags_; }
    // The fonts and the help file the settings gave (the dialogs read them).
    const TeachSettings& Settings() const { return settings_; }

    tagVELTErrorCode OpenUserDictionary(velt::tagVocDescriptor* descriptor, uint32_t* id);

protected:
    ~CVELT_Teach();

private:
    tagVELTErrorCode OpenComponents(const char* path, uint16_t langId);
    void CloseComponents();
    tagVELTErrorCode OpenMdrInner(const char* path, uint16_t* langId, uint32_t* id);
    tagVELTErrorCode OpenUdrInner(const void* reference, uint32_t* id);
    tagVELTErrorCode ExplainReadings(const tagTeachWordRequest* request, uint16_t* count);
    tagVELTErrorCode CheckLemmas(uint32_t mode, const tagTeachWordRequest* request,
                                 tagTeachWordInfo* info);
    tagVELTErrorCode CheckWord(const tagTeachWordRequest* request, tagTeachWordInfo* info);
    tagVELTErrorCode Write(uint32_t id, const tagTeachWordQuery* query, bool adding);
    // How far a change went: refused before the dictionary was asked, asked of it, saved.
    enum class WriteStage { Refused, Changing, Saved };
    tagVELTErrorCode WriteSlot(uint32_t id, TeachSlotCopy* copy, const tagTeachWordQuery* query,
                               bool adding, WriteStage* stage);
    tagVELTErrorCode RunDialog(uint32_t operation, const tagTeachWordRequest* request,
                               tagTeachWordInfo* result, uint64_t callerValue, void* owner,
                               uint32_t flags);
    void DoTerminate();

    CVELT_Object* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IUnknown* trigram_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IUnknown* clsalt_ = nullptr;
    CVELT_IUnknown* flex_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IUnknown* inverse_ = nullptr;
    CVELT_ITemplate* template_ = nullptr;
    TeachSettings settings_;
    CTeach_ICustom* rules_ = nullptr;
    CEnumHypoth* hypotheses_ = nullptr;
    CEnumSuggest* readings_ = nullptr;
    CIWordSet* wordSet_ = nullptr;
    CDicSlotTable userSlots_;
    CDicSlotTable mainSlots_;
    char mainPath_[kTeachPathSize] = {};
    uint16_t langId_ = 0;
    uint16_t uiLangId_ = 0;
    uint16_t termLangId_ = 0;
    uint8_t special_[10] = {};
    uint32_t dialogFlags_ = 0;
    uint8_t coreSpecial_[12] = {};
    uint32_t reserved_ = 0;
    TeachFactoryRow* factory_ = nullptr;
    bool constructed_ = false;

    friend tagVELTErrorCode CreateTeachEngineWith(CVELT_IUnknown*, CVELT_ITeach**, uint16_t,
                                                  uint16_t, const void*, const TeachFactoryRow*);
};

// The analysis of a word request and the list of its open dictionaries: 50 for an empty
// selection or one past the text, 53 for 64 bytes or more, 54 when more dictionaries are open
// than the list holds (count then tells the need).
tagVELTErrorCode AnalyseWordRequest(CVELT_Teach* engine, const tagTeachWordRequest* request,
                                    tagTeachWordAnalysis* analysis, tagTeachDicEntry* entries,
                                    uint64_t* count);

// From the text position, passes over skip visible characters of the token and gives the
// position of the next one, then extends over take visible characters; 50 when the position
// lies before the token. Start and length are 0 when the token ends first.
tagVELTErrorCode MapVisibleRange(const tagTeachWordAnalysis* analysis, uint16_t position,
                                 uint16_t skip, uint16_t take, uint16_t* start, uint16_t* length);

// Clears what a word check writes (the capacity, buffer and id list stay); none is left alone.
void ClearTeachWordInfo(tagTeachWordInfo* info);
