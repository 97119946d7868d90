/*
 * Implements the engine object that answers word queries, and the factory that builds it for a
 * language. The factory narrows the built-in language table to the rows matching a language id,
 * hands them to a new engine as its language entries, then sets the dictionary and interface
 * languages. Opening a main dictionary creates the word checker and closing one drops it, so
 * queries answer only in between. A query runs inside a context, a list position handed out as an
 * opaque handle, where a none handle means the head of the list. Most dictionary and option work
 * is passed on to the CVELT_Proof base.
 */
#include "engines/morphology/morphlib.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "engines/morphology/paradigmlookup.h"
#include "morph/check.h"
#include "store/vocmanager.h"

// ---------------------------------------------------------------------------------------------
// Contexts

CVELT_MorphLib::CContextList::CContextList() {
    // The default context; without memory the list starts empty and Query answers 50.
    SContext first;
    (void)AddTail(&first);
}

// The list stores what this returns, so callers may pass a local SContext. Readings are not
// carried over: the copy starts empty with the same compare context, function and flags. None when
// memory runs out.
void* CVELT_MorphLib::CContextList::CopyItem(const void* item) {
    const SContext* given = static_cast<const SContext*>(item);
    SContext* copy = new (std::nothrow) SContext;
    if (copy)
        copy->readings.SetCompare(given->readings.GetCompareContext(),
                                  given->readings.GetCompareFunction(), given->readings.GetFlags());
    return copy;
}

// A handle is compared with the listed positions and not dereferenced, so a released or foreign
// one yields none. The cost is one walk over the list.
CVELT_MorphLib::SContext* CVELT_MorphLib::CContextList::Resolve(void* handle) const {
    if (!handle) return static_cast<SContext*>(GetHead());
    for (VELT_POSITION at = GetHeadPosition(); at;) {
        // GetNext moves the position on, so the one belonging to the item is kept first.
        const VELT_POSITION here = at;
        void* item = GetNext(at);
        if (here == handle) return static_cast<SContext*>(item);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The engine object

CVELT_MorphLib::CVELT_MorphLib(CVELT_IUnknown* outer) : CVELT_IMorphLib(outer) {}

// Terminating here, while the object is still a CVELT_MorphLib, lets a virtual hook reach this
// class's override; from the base destructor it would resolve to the base's version.
CVELT_MorphLib::~CVELT_MorphLib() {
    contexts_.RemoveAll();
    // Always 0; the proofing part's destructor terminates once more, harmlessly.
    (void)TerminateProof();
    ReleaseAndClear(&check_);
}

tagVELTErrorCode CVELT_MorphLib::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode forwarded = VELT_OK;
    // When ForwardQuery takes the request, its answer is final and the engine's own interface is
    // not tried.
    if (ForwardQuery(id, out, &forwarded)) return forwarded;
    if (id == VELT_IID_SELF) return GiveSelf(static_cast<CVELT_IMorphLib*>(this), out);
    return VELT_E_NO_INTERFACE;
}

tagVELTErrorCode CVELT_MorphLib::Reserved(void* /*argument*/) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_MorphLib::Initialize() {
    return InitializeProof();
}

tagVELTErrorCode CVELT_MorphLib::Terminate(uint8_t /*unused*/) {
    return TerminateProof();
}

uint16_t CVELT_MorphLib::SetUiLangId(uint16_t langId) {
    const uint16_t primary = PrimaryLangId(langId);
    // German, English and Russian are kept with their sublanguage; others fall back to 1033. So
    // 1031 (primary 7) is stored as given, while 1036 (primary 12) becomes 1033.
    uiLangId_ = (primary == 7 || primary == 9 || primary == 25) ? langId : 1033;
    return uiLangId_;
}

// Types 2 and 3 are narrowed to 16 bits and kept here, and the full value still goes to the base,
// whose answer is returned.
tagVELTErrorCode CVELT_MorphLib::SetOption(int32_t type, int32_t value) {
    if (type == 2)
        (void)SetUiLangId(static_cast<uint16_t>(value)); // the stored value is read by GetOption
    else if (type == 3)
        termLangId_ = static_cast<uint16_t>(value);
    return SetProofOption(type, value);
}

tagVELTErrorCode CVELT_MorphLib::GetOption(int32_t type, int32_t* out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = 0;
    // Types 2 and 3 are answered from the engine's own fields, so type 2 reads back the language
    // after the fallback: setting 1036 gives 1033.
    if (type == 2) {
        *out = uiLangId_;
        return VELT_OK;
    }
    if (type == 3) {
        *out = termLangId_;
        return VELT_OK;
    }
    return GetProofOption(type, out);
}

tagVELTErrorCode CVELT_MorphLib::OpenDictionary(const tagMorphLexDesc* desc,
                                                tagMorphLexResult* result) {
    return OpenProofDictionary(desc, result);
}

tagVELTErrorCode CVELT_MorphLib::CloseDictionary(void* handle, uint8_t /*unused*/) {
    return CloseProofDictionary(handle);
}

tagVELTErrorCode CVELT_MorphLib::CreateContext(void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = nullptr;
    // The list copies this local, so the handle refers to the copy and outlives the call.
    SContext empty;
    VELT_POSITION at = contexts_.AddTail(&empty);
    if (!at) return VELT_E_OUT_OF_MEMORY;
    *out = at;
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorphLib::ReleaseContext(void* context) {
    // None is refused before Resolve, which would otherwise take it for the default context. The
    // lookup ensures RemoveAt gets only a listed position.
    if (!context || !contexts_.Resolve(context)) return VELT_E_BAD_ARGUMENT;
    contexts_.RemoveAt(static_cast<VELT_POSITION>(context));
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorphLib::OnMainDictionaryOpened() {
    // The checker is created from the current language object, so the earlier one goes first and a
    // new one is made for each main dictionary opened.
    ReleaseAndClear(&check_);
    return CreateCheck(nullptr, &check_, LanguageObject());
}

tagVELTErrorCode CVELT_MorphLib::OnDictionaryClosed() {
    // With check_ none, Query and ShowParadigm answer VELT_E_NOT_AVAILABLE until a main dictionary
    // is opened again.
    ReleaseAndClear(&check_);
    return VELT_OK;
}

bool CVELT_MorphLib::SelectVocabularies(CVocList* list, void* const* handles,
                                        uint64_t count) const {
    // With the flag set, handles and count are ignored.
    if (OptionFlags() & kMorphOptionAllDictionaries) return CollectAllVocabularies(list);
    return CollectVocabularies(list, handles, count);
}

tagVELTErrorCode CVELT_MorphLib::Query(void* context, const tagMorphRequest* request,
                                       const tagMorphInput* input, _MorphReturnBuf* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // The buffer is reset before the other arguments are checked, so a refused query does not
    // leave an earlier result in it.
    const tagVELTErrorCode reset = ResetResult(out);
    if (reset != VELT_OK) return reset;
    SContext* resolved = contexts_.Resolve(context);
    if (!resolved) return VELT_E_BAD_ARGUMENT;
    if (!request) return VELT_E_BAD_ARGUMENT;
    const uint32_t kind = request->kind;
    if (kind != 2 && kind != 3 && kind != 100) return VELT_E_NOT_SUPPORTED;
    if (!check_ || !CharClass() || !Morphology()) return VELT_E_NOT_AVAILABLE;
    // An empty input may have no text pointer; a none text with a length is refused.
    if (!input || (!input->text && input->length)) return VELT_E_BAD_ARGUMENT;
    if (kind == 3) return Suggest(input, out);
    // Kind 100 analyses and then lists the forms of the readings in the same context. The listing
    // runs even if the analysis failed, but the analysis error is the one reported.
    const tagVELTErrorCode analysed = AnalyseWord(resolved, request, input, out);
    if (kind == 2) return analysed;
    const tagVELTErrorCode listed = ListReadingForms(resolved, out);
    return analysed != VELT_OK ? analysed : listed;
}

tagVELTErrorCode CVELT_MorphLib::ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                              const tagMorphInput* input, _MorphReturnBuf* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    const tagVELTErrorCode reset = ResetResult(out);
    if (reset != VELT_OK) return reset;
    SContext* resolved = contexts_.Resolve(context);
    if (!resolved) return VELT_E_BAD_ARGUMENT;
    // A none request counts as unsupported here, whereas Query answers VELT_E_BAD_ARGUMENT.
    if (!request || request->kind != 1) return VELT_E_NOT_SUPPORTED;
    if (!check_) return VELT_E_NOT_AVAILABLE;
    if (!input || (!input->text && input->length)) return VELT_E_BAD_ARGUMENT;
    // The dialog is a Windows window: a build without the dialog library has none to show.
    const ParadigmDialogRunner run = GetParadigmDialogRunner();
    if (!run) return VELT_E_NOT_SUPPORTED;
    return run(this, resolved, request, input, out);
}

// ---------------------------------------------------------------------------------------------
// The factory

namespace {

// Order matters: ChooseLanguageRows takes the first row of the same language and copies rows in
// this order for a neutral id. The row count is repeated in MorphLanguageTable and must change
// with it.
const SMorphLanguageRow kLanguageTable[8] = {
    {1033, CreateObjectEng}, {1036, CreateObjectFra}, {1031, CreateObjectDeu},
    {1049, CreateObjectRus}, {1034, CreateObjectEsp}, {1058, CreateObjectUkr},
    {1040, CreateObjectIta}, {1046, CreateObjectPrt},
};

void* g_moduleInstance = nullptr;

} // namespace

const SMorphLanguageRow* MorphLanguageTable(int* count) {
    if (count) *count = 8;
    return kLanguageTable;
}

void morphcore::SetModuleInstance(void* instance) {
    g_moduleInstance = instance;
}

void* morphcore::GetModuleInstance() {
    return g_moduleInstance;
}

// A neutral id takes every row, so chosen needs room for all of them; otherwise at most one is
// written. An exact match wins wherever it stands, then the first row of the same language, then
// the last neutral row. With the built-in table, 2057 has no exact row and gets 1033, which shares
// primary language 9.
int ChooseLanguageRows(uint16_t langId, const SMorphLanguageRow* table, int rows,
                       SMorphLanguageRow* chosen) {
    if (IsNeutralLangId(langId)) {
        for (int i = 0; i < rows; ++i)
            chosen[i] = table[i];
        return rows;
    }
    const SMorphLanguageRow* primary = nullptr;
    const SMorphLanguageRow* neutral = nullptr;
    for (int i = 0; i < rows; ++i) {
        if (table[i].langId == langId) {
            chosen[0] = table[i];
            return 1;
        }
        if (IsNeutralLangId(table[i].langId))
            neutral = &table[i];
        else if (!primary && IsSameLanguage(table[i].langId, langId))
            primary = &table[i];
    }
    const SMorphLanguageRow* pick = primary ? primary : neutral;
    if (!pick) return 0;
    chosen[0] = *pick;
    return 1;
}

tagVELTErrorCode CreateMorphLib(CVELT_IUnknown* outer, CVELT_IMorphLib** out, uint16_t langId,
                                uint16_t uiLangId, const SMorphLanguageRow* rows, int count) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_MorphLib* engine = new (std::nothrow) VeltObject<CVELT_MorphLib>(outer);
    if (!engine) return VELT_E_OUT_OF_MEMORY;
    // One extra slot holds the end entry, which has language 0 and no creator but still names a
    // manager creator.
    CVELT_Proof::SLangEntry* entries = new (std::nothrow) CVELT_Proof::SLangEntry[count + 1];
    tagVELTErrorCode result = entries ? VELT_OK : VELT_E_OUT_OF_MEMORY;
    if (entries) {
        for (int i = 0; i < count; ++i)
            entries[i] = {rows[i].langId, rows[i].creator, CreateCommonManager};
        entries[count] = {0, nullptr, CreateCommonManager};
        result = engine->SetLanguageEntries(entries, count + 1);
        // The array is freed once SetLanguageEntries returns, so the engine must not keep a
        // pointer into it.
        delete[] entries;
    }
    if (result != VELT_OK) {
        // The engine's destructor is protected, so a half-built engine is disposed of through
        // Destroy.
        engine->Destroy(1);
        return result;
    }
    engine->SetDictionaryLangId(langId);
    (void)engine->SetUiLangId(uiLangId); // the stored value is the engine's from now on
    *out = engine;
    return VELT_OK;
}

tagVELTErrorCode SelectLanguageEntries(CVELT_IUnknown* outer, CVELT_IMorphLib** out,
                                       uint16_t langId, uint16_t uiLangId,
                                       const SMorphLanguageRow* table, int rows) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    SMorphLanguageRow chosen[16];
    // A neutral id copies every row into chosen, so the count is capped at its 16 places.
    if (rows > 16) rows = 16;
    const int count = ChooseLanguageRows(langId, table, rows, chosen);
    if (count == 0) return VELT_E_LANGUAGE;
    return CreateMorphLib(outer, out, langId, uiLangId, chosen, count);
}

tagVELTErrorCode CreateMorphInstance(CVELT_IUnknown* outer, VELT_IID iid, CVELT_IMorphLib** out,
                                     uint16_t langId, uint16_t uiLangId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (iid != VELT_IID_MORPHLIB) return VELT_E_NO_INTERFACE;
    int rows = 0;
    const SMorphLanguageRow* table = MorphLanguageTable(&rows);
    return SelectLanguageEntries(outer, out, langId, uiLangId, table, rows);
}
