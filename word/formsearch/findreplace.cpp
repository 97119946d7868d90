// The find/replace engine: dictionaries, morphology, readings and the replacement forms.
#include "word/formsearch/findreplace.h"

#include <cstring>
#include <new>

#include "base/componentids.h"
#include "base/langid.h"
#include "base/strings.h"
#include "dictionaries/articles/analog.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/container/storage.h"
#include "store/dicsections.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// Marks a language nobody has fixed yet. GetDictionaryLanguage turns it into 0 before asking the
// storage and turns a stored 0 back into it, so the rest of the engine meets 0xFFFF and not 0.
constexpr uint16_t kAnyLanguage = 0xFFFF;
constexpr int32_t kVerbKind = 2;
constexpr uint32_t kPerfectiveInfo = 0x100;
constexpr uint32_t kMainSlotFlags = 25;
constexpr uint32_t kUserSlotFlags = 32;

// The order of formArray_. The context is chars_, handed over by SetCompare in InitMorphology, so
// the array may be sorted only while that object lives.
int32_t CompareForms(void* context, const void* key, const void* item) {
    return static_cast<CVELT_IChar*>(context)->CompareTextN(
        static_cast<const char*>(key), static_cast<const char*>(item), kFindWordSize);
}

// The reserved slot numbers -2, -3 and -4 name the last three of the ten slots.
uint32_t SlotId(int16_t slot) {
    // With ten slots -4 gives 10 + 2 - 4 = 8, -3 gives 9 and -2 gives 10. 0 and the other negative
    // numbers give 0, which names no slot; the number really used then comes back from AttachSlot.
    if (slot >= -4 && slot <= -2) return static_cast<uint32_t>(kFindSlotCount + 2 + slot);
    return slot > 0 ? static_cast<uint32_t>(slot) : 0;
}

// A null or empty text and a lone "-" all mean that the article has no such form. A longer text
// that starts with a hyphen, such as "-a", still counts as a form.
bool IsMissingForm(const char* text) {
    return !text || !text[0] || (text[0] == '-' && text[1] == 0);
}

// The readings of an internal-code word in one vocabulary.
int32_t QueryReadings(CVELT_IVoc* voc, const char* word, uint32_t flags, tagAnalysisItem* items,
                      int32_t* count) {
    *count = 0;
    const tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, word};
    tagWordResult result = {};
    result.kind = VELT_RESULT_READINGS;
    // The caller's items must have room for kFindReadingRoom readings; that size is not passed in
    // but taken for granted here.
    result.slots = kFindReadingRoom;
    result.bufferSize = kFindReadingRoom;
    result.buffer = items;
    const tagVELTErrorCode code = voc->Query(&request, static_cast<int32_t>(flags), &result);
    // A full buffer is not a failure: the readings that fitted are used. The count may then be
    // larger than the room, so it is cut to the room before anyone loops over items.
    if (code != VELT_OK && code != VELT_E_BUFFER_TOO_SMALL) return code;
    *count = static_cast<int32_t>(
        result.count < static_cast<uint64_t>(kFindReadingRoom) ? result.count : kFindReadingRoom);
    return VELT_OK;
}

// Goes by the article alone. Two readings of one article with different flags or parent count as
// the same, so the first one stored keeps its marks.
bool HoldsArticle(const tagAnalysisItem* items, int32_t count, const _VELT_Article& article) {
    for (int32_t i = 0; i < count; ++i)
        if (IsSameArticle(&items[i].article, &article)) return true;
    return false;
}

// The word and its lowered form, as MatchForm compares them.
void PrepareQuery(CVELT_IChar* chars, const char* word, tagMatchQuery* query) {
    // The whole query is zeroed first, so no bytes of an earlier word stay behind the terminator;
    // normalized is then lowered in place from a full copy of word.
    std::memset(query, 0, sizeof *query);
    CopyStringTruncated(query->word, word, sizeof query->word);
    std::memcpy(query->normalized, query->word, sizeof query->normalized);
    chars->ToLower(query->normalized);
}

// The analytic future's auxiliary "буд" (internal code of the Russian class): 941 59 1 3, group 17.
_VELT_Article AuxiliaryArticle(CVELT_IChar* chars) {
    _VELT_Article article = {};
    // The article is built by hand instead of being looked up, so it does not depend on what an
    // open dictionary holds. wordLength must stay the byte length of this text: three letters,
    // three bytes.
    chars->ToInternalText("\xE1\xF3\xE4", article.word); // "буд" in code page 1251
    article.wordLength = 3;
    const int16_t classes[] = {941, 59, 1, 3};
    std::memcpy(article.classes, classes, sizeof classes);
    article.classCount = 4;
    article.groupIndex = 17;
    article.formNumber = 0;
    article.addInfoIndex = -1;
    return article;
}

// Each article variant of the reading that the word is a form of: the visitor gets the variant
// as a reading with the original marks and its matches, and answers true to stop. An expansion
// failure or MatchForm's own is answered (with stopped false).
template <class Visit>
tagVELTErrorCode ForEachMatchingVariant(CVELT_IMorf* morf, const tagAnalysisItem& reading,
                                        tagMatchQuery* query, Visit visit) {
    _VELT_Article variants[kFindVariantRoom];
    int32_t variantCount = kFindVariantRoom;
    // ExpandVariants gets a copy because it takes the article by writable pointer, while the
    // caller's reading is const and is copied again for each variant below.
    _VELT_Article article = reading.article;
    tagVELTErrorCode result = morf->ExpandVariants(&article, variants, &variantCount);
    if (result != VELT_OK) return result;
    if (variantCount > kFindVariantRoom) variantCount = kFindVariantRoom;
    for (int32_t v = 0; v < variantCount; ++v) {
        tagAnalysisItem candidate = reading;
        candidate.article = variants[v];
        tagMatchRecord matches[kFindMatchRoom];
        int32_t matchCount = kFindMatchRoom;
        result = morf->MatchForm(&candidate, query, 0, 0, matches, &matchCount);
        // Too many matches is accepted, and the count is cut to the room below; another failure
        // ends the walk and goes to the caller.
        if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
        if (matchCount <= 0) continue;
        if (matchCount > kFindMatchRoom) matchCount = kFindMatchRoom;
        // MatchForm clears the reading's marks; the generator reads them.
        candidate.flags = reading.flags;
        candidate.parent = reading.parent;
        // Answering OK here looks the same as a walk that ran to its end, so a visitor that stops
        // early must tell the caller why through a variable of its own, as isForm and failed do.
        if (visit(candidate, matches, matchCount)) return VELT_OK;
    }
    return VELT_OK;
}

} // namespace

// The numbers of a verb's special forms, chosen by one flag of its article info. With 0x100 set,
// out gets 11 and 12 and the answer is 2; without it, 7, 8, 14 and 15 and the answer is 4. In the
// first case out[2] and out[3] are left untouched, so callers must loop to the answer and not to
// 4.
int32_t SpecialFormNumbers(uint32_t infoFlags, int16_t out[4]) {
    if (infoFlags & kPerfectiveInfo) {
        out[0] = 11;
        out[1] = 12;
        return 2;
    }
    out[0] = 7;
    out[1] = 8;
    out[2] = 14;
    out[3] = 15;
    return 4;
}

// The same code can mean different things by context: 52 becomes 4 in context 3 but 6 in context
// 5. A pair without a row becomes NoTranslation, so a new code from a lower layer needs a row here
// before callers can tell it apart.
int32_t TranslateEngineError(int32_t code, int32_t context) {
    if (code == 0) return 0;
    struct Row {
        int32_t context, code, result;
    };
    static constexpr Row kRows[] = {
        {1, 6, 2},  {2, 6, 2},  {3, 6, 2},  {3, 52, 4},  {3, 55, 4},  {3, 7, 4},   {3, 59, 20},
        {4, 6, 2},  {4, 52, 4}, {4, 55, 4}, {4, 7, 4},   {4, 57, 4},  {4, 59, 20}, {5, 6, 2},
        {5, 52, 6}, {5, 55, 6}, {5, 8, 6},  {5, 59, 21}, {5, 73, 22},
    };
    for (const Row& row : kRows)
        if (row.context == context && row.code == code) return row.result;
    return frcode::NoTranslation;
}

// Only keeps the two makers. Registry, slots and dialog come with Open, the morphology with the
// first main dictionary.
CVELT_FindReplace::CVELT_FindReplace(CVELT_IUnknown* outer, FindSourceMaker sources,
                                     FindDialogMaker dialogs)
    : CVELT_IFindReplace(outer), sources_(sources), dialogs_(dialogs) {}

// Close may have run already; running it again finds its pointers null and passes over them. The
// slot capacities are tested too, since the tables can be allocated by OpenDictionary without Open
// ever being called.
CVELT_FindReplace::~CVELT_FindReplace() {
    // A plain back pointer is all the dialog keeps, so the last release must leave nothing open.
    if (registry_ || dialog_ || language_ || access_ || mainSlots_.Capacity() ||
        userSlots_.Capacity())
        (void)Close();
    formArray_.RemoveAll();
}

// Hands out an engine that is configured but not opened; the caller must still call Open. On
// failure *out is null, so a caller can test either the code or the pointer.
tagVELTErrorCode CreateFindReplace(CVELT_IUnknown* outer, CVELT_FindReplace** out, uint16_t langId,
                                   uint16_t uiLangId, intptr_t owner, FindSourceMaker sources,
                                   FindDialogMaker dialogs) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_FindReplace* engine = nullptr;
    const tagVELTErrorCode result = NewComponent(&engine, outer, sources, dialogs);
    if (result != VELT_OK) return result;
    engine->SetLanguages(langId, uiLangId);
    engine->SetOwnerWindow(owner);
    *out = engine;
    return VELT_OK;
}

// 0 keeps the present language, so a caller can change one of the two and leave the other.
void CVELT_FindReplace::SetLanguages(uint16_t langId, uint16_t uiLangId) {
    if (langId) langId_ = langId;
    if (uiLangId) uiLangId_ = uiLangId;
}

// Answers for itself under ids 1 and 2 and hands out three of its parts under theirs. The parts
// exist only once a main dictionary has brought up the morphology; before that, and after Close, a
// known id gives VELT_E_NO_INTERFACE, while an unknown one gives VELT_E_BAD_ARGUMENT.
tagVELTErrorCode CVELT_FindReplace::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = nullptr;
    CVELT_IUnknown* object = nullptr;
    switch (id) {
    case 1:
    case 2:
        return GiveSelf(static_cast<CVELT_IUnknown*>(this), out);
    case VELT_CID_CHAR:
        object = chars_;
        break;
    case VELT_CID_VOC_MANAGER:
        object = manager_;
        break;
    case VELT_CID_MORF:
        object = morf_;
        break;
    default:
        return VELT_E_BAD_ARGUMENT;
    }
    if (!object) return VELT_E_NO_INTERFACE;
    // The caller gets a reference of its own, so the object outlives a later Close of the engine
    // if the caller still holds it.
    object->AddRef();
    *out = object;
    return VELT_OK;
}

// ---- open and close ----

int32_t CVELT_FindReplace::Open() {
    // Every step first asks whether its result is already there, so Open can be called again on an
    // open engine: it keeps registry, slots and dialog and only looks for further dictionaries.
    // When a step fails, what was made before stays, and the caller is expected to Close, as
    // EnsureEngine does.
    if (!registry_) {
        registry_ = sources_ ? sources_(1049) : nullptr;
        if (!registry_) return frcode::NotAvailable;
    }
    if (!mainSlots_.Capacity() && !mainSlots_.Allocate(kFindSlotCount)) return VELT_E_OUT_OF_MEMORY;
    if (!userSlots_.Capacity() && !userSlots_.Allocate(kFindSlotCount)) return VELT_E_OUT_OF_MEMORY;
    const int32_t result = OpenRegisteredDictionaries();
    // The dialog comes last and once per open engine. OpenRegisteredDictionaries answers 0 even if
    // no single dictionary opened, so the dialog appears without dictionaries too.
    if (result == 0 && !dialog_) {
        CFind_Window* dialog = dialogs_ ? dialogs_(this, kFindMainDialog, owner_) : nullptr;
        if (!dialog) return frcode::NotAvailable;
        // Create reports success with 1, unlike the 0 of the engine's own calls. A dialog that was
        // not created is deleted here and never stored, so dialog_ set means a window was made.
        if (dialog->Create() != 1) {
            delete dialog;
            return frcode::NotAvailable;
        }
        dialog_ = dialog;
    }
    return result;
}

// Looks at descriptors and not at vocabularies, so a user entry kept without a vocabulary until
// the first main dictionary also counts as open. Paths are compared byte for byte, and the last,
// reserved slot is included.
bool CVELT_FindReplace::IsPathOpen(const CDicSlotTable& table, const char* path) const {
    if (!path) return false;
    for (uint32_t id = 1; id <= static_cast<uint32_t>(kFindSlotCount); ++id) {
        const velt::tagVocDescriptor* descriptor = table.GetDescriptor(id);
        if (descriptor && descriptor->path && std::strcmp(descriptor->path, path) == 0) return true;
    }
    return false;
}

int32_t CVELT_FindReplace::OpenRegisteredDictionaries() {
    if (!registry_) return frcode::AccessFailed;
    // An entry already open is passed over: every host's init opens again, and copies would
    // fill the slots and double every reading.
    velt::tagVocDescriptor entry = {};
    // The "Normal" entry goes first because the first main dictionary to open sets up the
    // morphology for all later ones. Its flag bit is not asked for here, and the walk ends at the
    // first such entry whether or not it opens.
    for (int32_t i = 0; i < kFindSlotCount; ++i) {
        entry = {};
        if (registry_->NextDictionaryEntry(i, &entry, 1) != 0) break;
        // Only the first six characters count, so a name like "Normal 2" is taken as well.
        if (entry.name && std::strncmp(entry.name, "Normal", 6) == 0) {
            if (!IsPathOpen(mainSlots_, entry.path)) {
                tagDictionaryRef ref = {};
                (void)OpenDictionary(entry.path, langId_, &ref); // single opens are not reported
            }
            break;
        }
    }
    // The second pass takes the entries whose bit 0 is set. The one opened above is skipped by its
    // path; if it failed above, it gets another try here when its bit is set.
    for (int32_t i = 0; i < kFindSlotCount; ++i) {
        entry = {};
        if (registry_->NextDictionaryEntry(i, &entry, 1) != 0) break;
        if (!(entry.flags & 1) || IsPathOpen(mainSlots_, entry.path)) continue;
        tagDictionaryRef ref = {};
        (void)OpenDictionary(entry.path, langId_, &ref);
    }
    // User dictionaries follow the main ones, since their vocabularies can be opened only with a
    // manager and a main dictionary in place; otherwise just their records are stored.
    OpenUserDictionaries();
    return 0;
}

void CVELT_FindReplace::OpenUserDictionaries() {
    velt::tagVocDescriptor entry = {};
    for (int32_t i = 0; i < kFindSlotCount; ++i) {
        entry = {};
        // The last argument picks the list: 0 the user entries, 1 the main ones, as in
        // OpenRegisteredDictionaries. An answer other than 0 ends the list.
        if (registry_->NextDictionaryEntry(i, &entry, 0) != 0) break;
        if (!(entry.flags & 1) || IsPathOpen(userSlots_, entry.path)) continue;
        // A whole descriptor travels through a parameter meant for a path: the text ":" followed
        // by a pointer to the entry. OpenUserDictionary recognises the text and reads the pointer,
        // so the registered type and flags are kept, which a plain path would lose.
        tagVocReference reference = {{':', 0, 0, 0}, &entry};
        int16_t slot = 0;
        uint32_t flags = 0;
        const char* asPath = reinterpret_cast<const char*>(&reference);
        // An entry that does not open under its registered type is tried once more as a word list;
        // if that fails too, it is passed over without a report.
        if (OpenUserDictionary(asPath, -2, &slot, &flags, nullptr) != 0) {
            entry.type = velt::kVocTypeWordList;
            (void)OpenUserDictionary(asPath, -2, &slot, &flags, nullptr);
        }
    }
}

// Runs the teach dialog for one word. Each step goes ahead only while result is 0, and all paths
// meet at the clean-up at the end, so a new step must set result and not return, or the teach
// object would stay open and unreleased.
int32_t CVELT_FindReplace::AddWordToUserDictionary(const char* word, void* owner,
                                                   SysTeachCreator creator) {
    CSYS_ITeach* teach = nullptr;
    int32_t result = creator ? creator(nullptr, &teach, langId_, uiLangId_, 0) : 2;
    if (result == 0 && !teach) result = 2;
    // Remembers that Init succeeded, because only then may Close be called; Term and Release are
    // due for any teach object that was made.
    bool initialised = false;
    if (result == 0) {
        result = teach->Init();
        initialised = result == 0;
    }
    if (result == 0) result = teach->Open(nullptr);
    if (result == 0) {
        // One place fewer than there are slots: ids 1 to 9 are offered and the reserved tenth is
        // not, so count cannot pass the end of the array. The pointers lead into userSlots_ and
        // must not be used once the slots are detached below.
        const velt::tagVocDescriptor* inUse[kFindSlotCount - 1] = {};
        uint16_t count = 0;
        for (uint32_t id = 1; id < static_cast<uint32_t>(kFindSlotCount); ++id)
            if (userSlots_.UsedSlot(id))
                if (const velt::tagVocDescriptor* descriptor = userSlots_.GetDescriptor(id))
                    inUse[count++] = descriptor;
        tagTeachDicList list = {count, 0, inUse};
        result = teach->AddDlg(&list, word, owner, 0);
        if (result == 0) {
            if (!registry_) {
                result = 2;
            } else {
                // The taught word is in the dictionary's file: reopen so the search finds it.
                userSlots_.DetachAllSlots();
                OpenUserDictionaries();
            }
        }
    }
    if (result == 72) result = 0; // the user cancelled
    if (teach) {
        if (initialised) (void)teach->Close();
        (void)teach->Term();
        teach->Release();
    }
    return TranslateEngineError(result, 6);
}

// language_ goes last because the other objects were made over it or asked from it in
// InitMorphology. Pointers are cleared as they are released, so the method also works on a
// half-made set and can be called twice.
void CVELT_FindReplace::ReleaseMorphology() {
    if (analog_) (void)analog_->Detach();
    ReleaseAndClear(&analog_);
    ReleaseAndClear(&check_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&manager_);
    if (language_) (void)language_->Close();
    ReleaseAndClear(&language_);
}

// Lets go of everything Open and the searches made, dictionaries before the morphology they were
// opened with. The engine can be opened again afterwards, and repeated calls are allowed; the
// answer is 0 in each case.
int32_t CVELT_FindReplace::Close() {
    userSlots_.DetachAllSlots();
    mainSlots_.DetachAllSlots();
    // The languages fall back to these values, so whoever wants others must call SetLanguages
    // again between Close and the next Open. The mode and the owner window are kept.
    langId_ = 1049;
    uiLangId_ = 1033;
    mainPath_[0] = 0;
    formArray_.RemoveAll();
    ClearSearchForms();
    searchCount_ = 0;
    replacementCount_ = 0;
    ReleaseMorphology();
    ReleaseAndClear(&access_);
    delete registry_;
    registry_ = nullptr;
    if (dialog_) {
        // The window has to go while its object still exists, since its messages are handled by
        // that object.
        dialog_->DestroyWindow();
        delete dialog_;
        dialog_ = nullptr;
    }
    return 0;
}

// ---- dictionaries ----

int32_t CVELT_FindReplace::GetDictionaryLanguage(const char* path, uint16_t langId, uint16_t* out) {
    // Set before anything can fail, so a caller that ignores the error still reads "any language"
    // and not a leftover value.
    if (out) *out = kAnyLanguage;
    if (!path || !out) return TranslateEngineError(VELT_E_BAD_ARGUMENT, 3);
    if (langId == kAnyLanguage) langId = 0;
    uint16_t stored = 0;
    const tagVELTErrorCode result = ReadStorageLangId(path, langId, &stored);
    // A file that names no language stores 0. It is reported as kAnyLanguage, which lets
    // OpenDictionaryInner keep the language asked for by the caller.
    if (result == VELT_OK) *out = stored == 0 ? kAnyLanguage : stored;
    return TranslateEngineError(result, 3);
}

// Brings up the shared objects over the first main dictionary. Each is made only if missing, in
// the order in which they need one another: the language object, the manager over it, the file,
// then characters, checker, morphology and analogy. On failure the pieces made so far remain, and
// OpenDictionaryInner clears them.
int32_t CVELT_FindReplace::InitMorphology(const char* path, uint16_t langId) {
    if (langId_ == kAnyLanguage) langId_ = langId;
    // Only the primary language has to agree: 1033 (primary 9) against 1049 (primary 25) is
    // refused, two variants of one language pass. The test comes before anything is created.
    if (IsSpecificLangId(langId) && PrimaryLangId(langId) != PrimaryLangId(langId_))
        return VELT_E_LANGUAGE;
    tagVELTErrorCode result = VELT_OK;
    if (!language_ && (result = CreateObjectRus(nullptr, &language_, langId_)) != VELT_OK)
        return result;
    if (!manager_ && (result = CreateCommonManager(nullptr, &manager_, language_)) != VELT_OK)
        return result;
    CopyStringTruncated(mainPath_, path, sizeof mainPath_);
    // The Russian object packs with its own built-in tables: ru.lex holds no packing section.
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_CID_DICTIONARY_STORAGE, nullptr},
        {VELT_REQ_FLEX, VELT_CID_DICTIONARY_STORAGE, nullptr},
        {VELT_REQ_PACK, VELT_CID_WORKING_STORAGE, ""},
        {VELT_REQ_TRIGRAM, VELT_CID_DICTIONARY_STORAGE, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    if ((result = language_->OpenFile(path, list)) != VELT_OK) {
        // A file that did not open must not stay recorded as the main dictionary.
        mainPath_[0] = 0;
        return result;
    }
    if (!chars_ && (result = QueryCharClass(language_, &chars_)) != VELT_OK) return result;
    // Must follow the creation of chars_, which is the comparer's context, and be repeated for
    // each new morphology, or the array would go on comparing through a released object.
    formArray_.SetCompare(chars_, CompareForms, 0);
    if (!check_ && (result = CreateCheck(nullptr, &check_, language_)) != VELT_OK) return result;
    if (!morf_ && !(morf_ = MorphologyOf(language_))) return VELT_E_NO_INTERFACE;
    if (!analog_ && (result = CreateAnalog(language_, &analog_)) != VELT_OK) return result;
    return VELT_OK;
}

// The first main dictionary does three things: it settles the language, brings up the morphology
// and revives the user dictionaries that were waiting. Each one, the first included, then opens
// its vocabularies and takes a main slot.
int32_t CVELT_FindReplace::OpenDictionaryInner(const char* path, uint16_t langId,
                                               tagDictionaryRef* out) {
    if (!HasMainDictionary()) {
        uint16_t fileLanguage = kAnyLanguage;
        if (GetDictionaryLanguage(path, kAnyLanguage, &fileLanguage) != 0) return VELT_E_BAD_FILE;
        // A specific language stored in the file replaces the one asked for, provided both share a
        // primary language. Without one in the file the caller's language stands.
        if (IsSpecificLangId(fileLanguage)) {
            if (IsSpecificLangId(langId) && PrimaryLangId(fileLanguage) != PrimaryLangId(langId))
                return VELT_E_LANGUAGE;
            langId = fileLanguage;
        }
        tagVELTErrorCode result = static_cast<tagVELTErrorCode>(InitMorphology(path, langId));
        if (result != VELT_OK) {
            // Nothing half-made stays: the next open starts afresh.
            mainPath_[0] = 0;
            ReleaseMorphology();
            return result;
        }
        // User dictionaries may have been attached before there was a morphology to check them
        // against. Those with a vocabulary are tested against the new character class and dropped
        // if they do not fit; those kept as a bare record are attached for real.
        for (uint32_t id = 1; id <= static_cast<uint32_t>(kFindSlotCount); ++id) {
            TeachSlotCopy copy;
            if (!userSlots_.CopySlot(id, &copy)) continue;
            if (CVELT_IVoc* voc = userSlots_.GetDictionary(id)) {
                if (voc->CheckLanguage(chars_, 0) != VELT_OK) {
                    (void)voc->Save(nullptr); // what was taught goes to the file first
                    userSlots_.DetachSlot(id);
                }
            } else {
                // Asks for the very slot the record sits in, so numbers handed out earlier stay
                // valid. The descriptor comes from a copy because the attach writes to that same
                // slot.
                int16_t slot = static_cast<int16_t>(id);
                uint32_t flags = 0;
                // A dictionary that still does not open keeps its record.
                (void)AttachUserDictionary(&copy.slot.descriptor, -2, &slot, &flags);
            }
        }
    }
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (result != VELT_OK || !storage) {
        ReleaseAndClear(&storage);
        // A call that reports success without giving a storage must still end as an error, or the
        // next step would work on a null pointer.
        return result != VELT_OK ? result : VELT_E_NOT_AVAILABLE;
    }
    CVELT_IVoc* vocs[2] = {};
    result = OpenDictionaryVocabularies(language_, storage, 0, vocs);
    ReleaseAndClear(&storage);
    if (result == VELT_OK) {
        velt::tagVocDescriptor descriptor = {};
        descriptor.size = sizeof descriptor;
        descriptor.path = path;
        descriptor.type = velt::kVocTypeMorphological;
        // Slot 0 leaves the choice to the table, and a 0 in return means that no slot was taken.
        // In that case out holds slot 0 and the result becomes NoMainSlot. The language reported
        // is the engine's langId_, not the one passed in.
        const uint32_t used =
            mainSlots_.AttachSlot(0, vocs[0], vocs[1], &descriptor, kMainSlotFlags);
        if (out) *out = {static_cast<uint16_t>(used), langId_, 0};
        if (used == 0) result = static_cast<tagVELTErrorCode>(frcode::NoMainSlot);
    }
    // Drops this method's own references on every path, whether the slot took the vocabularies or
    // not; an attached slot lives on the references it holds itself.
    ReleaseAndClear(&vocs[0]);
    ReleaseAndClear(&vocs[1]);
    return result;
}

int32_t CVELT_FindReplace::OpenDictionary(const char* path, uint16_t langId,
                                          tagDictionaryRef* out) {
    if (out) *out = {};
    if (!path || !path[0]) return TranslateEngineError(VELT_E_BAD_ARGUMENT, 4);
    // Repeated from Open because a caller may open a dictionary on an engine that was never
    // opened. An allocation failure answers 2 directly, without translation.
    if (!mainSlots_.Capacity() && !mainSlots_.Allocate(kFindSlotCount)) return 2;
    if (!userSlots_.Capacity() && !userSlots_.Allocate(kFindSlotCount)) return 2;
    const velt::tagVocDescriptor* referenced = nullptr;
    if (path[0] == ':' && path[1] == 0) {
        // The pointer is copied out as bytes, since path is only a char pointer and promises
        // neither alignment nor type. A text of just ":" is always read this way, so it must be
        // the start of a tagVocReference and never a real path.
        std::memcpy(&referenced, path + offsetof(tagVocReference, descriptor), sizeof referenced);
        if (!referenced || !referenced->path) return TranslateEngineError(VELT_E_BAD_ARGUMENT, 4);
        path = referenced->path;
    }
    const int32_t result = OpenDictionaryInner(path, langId, out);
    // 12 is the engine's own answer, passed as it is.
    return result == frcode::NoMainSlot ? result : TranslateEngineError(result, 4);
}

// Turns either form of path into one descriptor and leaves the rest to AttachUserDictionary. slot
// and flags are required; slot is 0 after each failure.
int32_t CVELT_FindReplace::OpenUserDictionary(const char* path, int16_t reserved, int16_t* slot,
                                              uint32_t* flags, const char16_t* pathW) {
    if (slot) *slot = 0;
    if (!path || !slot || !flags) return TranslateEngineError(VELT_E_BAD_ARGUMENT, 5);
    if (!userSlots_.Capacity() && !userSlots_.Allocate(kFindSlotCount)) return 2;
    velt::tagVocDescriptor descriptor = {};
    if (path[0] == ':' && path[1] == 0) {
        const velt::tagVocDescriptor* referenced = nullptr;
        std::memcpy(&referenced, path + offsetof(tagVocReference, descriptor), sizeof referenced);
        if (!velt::CopyVocDescriptor(referenced, &descriptor))
            return TranslateEngineError(VELT_E_BAD_ARGUMENT, 5);
        // The size is set to that of the structure known here, whatever the caller's descriptor
        // said.
        descriptor.size = sizeof descriptor;
    } else {
        descriptor.size = sizeof descriptor;
        descriptor.path = path;
        descriptor.pathW = pathW;
        // A plain path says nothing about the kind of dictionary, so the kind is left to be found
        // out from the file. Flag bit 0 is the one the registry walks test before opening an
        // entry.
        descriptor.type = velt::kVocTypeFromFile;
        descriptor.flags = 1;
    }
    // The narrow path is needed even when a wide one is given, because the slots are compared by
    // it in IsPathOpen.
    if (!descriptor.path) return TranslateEngineError(VELT_E_BAD_ARGUMENT, 5);
    return TranslateEngineError(AttachUserDictionary(&descriptor, reserved, slot, flags), 5);
}

int32_t CVELT_FindReplace::AttachUserDictionary(velt::tagVocDescriptor* descriptor,
                                                int16_t reserved, int16_t* slot, uint32_t* flags) {
    // slot is both request and answer: the wish is read before the field is cleared, so a failure
    // leaves 0 and not the number asked for.
    const int16_t requested = *slot;
    *slot = 0;
    if (flags) *flags = 0;
    if (!manager_) {
        // Before any main dictionary there is no manager: the entry is kept without a
        // vocabulary and attached when the first main dictionary opens.
        if (language_) return frcode::NotAvailable;
    }
    if (reserved != kUserReservedNumber) return VELT_E_BAD_ARGUMENT;
    const bool reservedSlot = requested >= -4 && requested <= -2;
    uint32_t type = descriptor->type;
    // Nothing is probed for a reserved slot below, so an unknown type has to be settled here, and
    // it becomes a word list.
    if (type == velt::kVocTypeFromFile && reservedSlot) type = velt::kVocTypeWordList;
    int32_t kind = type == velt::kVocTypeMorphological ? VELT_VOC_KIND_USER
                   : type == velt::kVocTypeWordList    ? VELT_VOC_KIND_LIST
                                                       : VELT_VOC_KIND_PROBE;
    tagVocSpec request = {kind, VELT_CID_WORKING_STORAGE, descriptor->path, descriptor->pathW};
    CVELT_IVoc* voc = nullptr;
    if (manager_) {
        // Asks the manager what the file is. A missing file or nothing to do is accepted, so the
        // check alone does not rule out a dictionary that does not exist yet. A probe then becomes
        // a morphological or a list kind from the class reported, and the request is changed with
        // it so that OpenVoc opens the settled kind.
        if (!reservedSlot) {
            tagVocStatInfo info = {};
            info.infoClass = static_cast<int32_t>(type);
            const tagVELTErrorCode result = manager_->GetVocInfo(&request, &info);
            if (result != VELT_OK && result != VELT_E_NOT_FOUND && result != VELT_E_NOTHING_TO_DO)
                return result;
            if (kind == VELT_VOC_KIND_PROBE) {
                kind = info.infoClass == VELT_INFO_MORPHOLOGICAL ? VELT_VOC_KIND_USER
                                                                 : VELT_VOC_KIND_LIST;
                type = kind == VELT_VOC_KIND_USER ? velt::kVocTypeMorphological
                                                  : velt::kVocTypeWordList;
                request.kind = kind;
            }
            if (flags) *flags = static_cast<uint32_t>(info.infoClass);
        }
        if (HasMainDictionary()) {
            // Word lists are opened for change, morphological user dictionaries for reading only.
            const int32_t mode = kind == VELT_VOC_KIND_LIST ? VELT_OPEN_CHANGE : VELT_OPEN_READ;
            const tagVELTErrorCode result = manager_->OpenVoc(&request, &voc, mode);
            if (result != VELT_OK && result != VELT_E_NOTHING_TO_DO) {
                ReleaseAndClear(&voc);
                return result;
            }
        }
    }
    // The settled type is written back before the attach, so the slot records what the file turned
    // out to be. This also changes the caller's descriptor.
    descriptor->type = type;
    // voc is still null when there is no manager or no main dictionary; the slot then holds the
    // record alone until OpenDictionaryInner revives it.
    const uint32_t used =
        userSlots_.AttachSlot(SlotId(requested), voc, nullptr, descriptor, kUserSlotFlags);
    ReleaseAndClear(&voc);
    if (used == 0) return frcode::NoUserSlot;
    *slot = static_cast<int16_t>(used);
    return VELT_OK;
}

// ---- readings ----

bool CVELT_FindReplace::SpanWord(const tagWordSpan* span, char word[kFindWordSize]) const {
    // The length must stay below kFindWordSize to leave room for the terminator, and the word must
    // lie inside the data: with length 10, offset 8 and wordLength 3 the sum is 11 and the span is
    // refused.
    if (!span || !span->data || span->length == 0 || span->wordLength == 0 ||
        span->wordLength >= kFindWordSize ||
        static_cast<uint32_t>(span->offset) + span->wordLength > span->length)
        return false;
    // Supplies the terminator, since only wordLength bytes are copied and the span's word need not
    // end there. The conversion to the internal code is done in place; without chars_ the word
    // stays in the host's code.
    std::memset(word, 0, kFindWordSize);
    std::memcpy(word, span->Text() + span->offset, span->wordLength);
    if (chars_) chars_->ToInternalText(word, word);
    return true;
}

// Adds what a verb's special forms are in the same vocabulary. For a reading with form 2 and
// numbers 7, 8, 14 and 15, all four texts are looked up and their readings marked, with the number
// as parent, and the caller adds the reading itself too. For a reading with form 7, only form 7 is
// looked up, its readings come back unmarked, and *addReading turns false because they take the
// reading's place.
int32_t CVELT_FindReplace::AddSpecialFormReadings(CVELT_IVoc* voc, const tagAnalysisItem& reading,
                                                  tagAnalysisItem* out, uint16_t* count,
                                                  uint16_t capacity, bool* addReading) {
    tagArticleInfo info = {};
    _VELT_Article article = reading.article;
    tagVELTErrorCode result = morf_->GetArticleInfo(&article, &info);
    if (result != VELT_OK) return result;
    int16_t numbers[4];
    const int32_t n = SpecialFormNumbers(info.flags, numbers);
    for (int32_t i = 0; i < n; ++i)
        if (numbers[i] == reading.article.formNumber) *addReading = false;
    for (int32_t i = 0; i < n; ++i) {
        if (!*addReading && numbers[i] != reading.article.formNumber) continue;
        char form[kFindWordSize] = {};
        // Taken afresh in each round, since the calls get the article by writable pointer.
        article = reading.article;
        if (morf_->GetFormText(&article, numbers[i], form, sizeof form) != VELT_OK) continue;
        if (IsMissingForm(form)) continue;
        tagAnalysisItem found[kFindReadingRoom];
        int32_t foundCount = 0;
        if ((result = static_cast<tagVELTErrorCode>(
                 QueryReadings(voc, form, 4, found, &foundCount))) != VELT_OK)
            return result;
        for (int32_t k = 0; k < foundCount && *count < capacity; ++k) {
            // Readings are unique within out; the caller compares again with those it has already
            // collected from other vocabularies.
            if (HoldsArticle(out, *count, found[k].article)) continue;
            tagAnalysisItem copy = found[k];
            if (*addReading) {
                copy.flags |= kSpecialFormReading;
                copy.parent = static_cast<uint8_t>(numbers[i]);
            } else {
                copy.flags &= ~kSpecialFormReading;
            }
            out[(*count)++] = copy;
        }
    }
    return VELT_OK;
}

// Collects the readings of the span's word from all vocabularies, without doubles. *count is the
// room on entry and the number written on return. Verbs bring the readings of their special forms
// along. A non-zero answer does not mean an empty list: readings found before or after the failure
// are still there and counted.
int32_t CVELT_FindReplace::BuildFormList(const tagWordSpan* span, tagAnalysisItem* out,
                                         uint16_t* count) {
    char word[kFindWordSize];
    if (!out || !count || *count == 0 || !chars_ || !morf_ || !SpanWord(span, word))
        return frcode::BadArgument;
    const uint16_t capacity = *count;
    const bool matchCase = (span->flags & kSpanMatchCase) != 0;
    tagCasePattern wordPattern = {};
    if (matchCase) (void)chars_->GetCasePattern(word, &wordPattern); // a word is given
    uint16_t written = 0;
    int32_t result = 0;
    // Main dictionaries are asked before the user ones, so when both know an article the main
    // dictionary's reading is the one kept.
    const CDicSlotTable* tables[] = {&mainSlots_, &userSlots_};
    for (const CDicSlotTable* table : tables) {
        // The last slot is reserved and not consulted.
        for (uint32_t id = 1; id < static_cast<uint32_t>(kFindSlotCount); ++id) {
            CVELT_IVoc* voc = table->GetDictionary(id);
            if (!voc) continue;
            tagAnalysisItem found[kFindReadingRoom];
            int32_t foundCount = 0;
            const int32_t queried = QueryReadings(voc, word, span->flags, found, &foundCount);
            if (queried != 0) {
                // One failing vocabulary does not end the search. Its code is kept and the next
                // slot is tried; a later failure replaces it.
                result = queried;
                continue;
            }
            for (int32_t k = 0; k < foundCount; ++k) {
                tagAnalysisItem& reading = found[k];
                if (matchCase) {
                    tagCasePattern dictionary = {};
                    _VELT_Article article = reading.article;
                    if (morf_->GetArticleCasePattern(&article, &dictionary) != VELT_OK ||
                        chars_->MatchCasePattern(word, span->wordLength, &wordPattern,
                                                 &dictionary) != VELT_CASE_EXACT) {
                        // A word whose case does not fit the dictionary's gives up the rest of
                        // this vocabulary, but the other slots are still asked. AnalyseWord reacts
                        // to this code with a second run without the case test.
                        result = frcode::CaseDiffers;
                        break;
                    }
                }
                if (written >= capacity || HoldsArticle(out, written, reading.article)) continue;
                tagArticleInfo info = {};
                _VELT_Article article = reading.article;
                if (morf_->GetArticleInfo(&article, &info) == VELT_OK &&
                    info.category == kVerbKind) {
                    bool addReading = true;
                    tagAnalysisItem derived[kFindReadingRoom];
                    uint16_t derivedCount = 0;
                    const int32_t special = AddSpecialFormReadings(
                        voc, reading, derived, &derivedCount, kFindReadingRoom, &addReading);
                    if (special != 0) result = special;
                    if (addReading && written < capacity) {
                        // Only the low byte of the form number fits: form 5 is stored as 5, and
                        // -1, no form number, as 255.
                        reading.parent = static_cast<uint8_t>(reading.article.formNumber & 0xFF);
                        out[written++] = reading;
                    }
                    for (uint16_t d = 0; d < derivedCount && written < capacity; ++d)
                        if (!HoldsArticle(out, written, derived[d].article))
                            out[written++] = derived[d];
                } else {
                    reading.parent = static_cast<uint8_t>(reading.article.formNumber & 0xFF);
                    out[written++] = reading;
                }
            }
        }
    }
    *count = written;
    return result;
}

// 1 when each match is one of the verb's special forms: for numbers 7, 8, 14 and 15, matches 7 and
// 8 give 1, matches 7 and 3 give 0. An empty list would give 1 as well, but ForEachMatchingVariant
// does not call its visitor without a match.
int32_t CVELT_FindReplace::IsOnlySpecialFormMatch(const tagArticleInfo& info,
                                                  const tagMatchRecord* matches,
                                                  int32_t count) const {
    int16_t numbers[4];
    const int32_t n = SpecialFormNumbers(info.flags, numbers);
    for (int32_t i = 0; i < count; ++i) {
        bool special = false;
        for (int32_t k = 0; k < n; ++k)
            special = special || matches[i].form == numbers[k];
        if (!special) return 0;
    }
    return 1;
}

// Avoids a new analysis when the word is only another form of the readings already in the list:
// the list is then left alone and the answer is Unchanged. Otherwise the list is overwritten. A
// caller that wants a fresh analysis passes a count of 0, as ListWordForms does.
int32_t CVELT_FindReplace::AnalyseWord(tagWordSpan* span, tagListBuffer* list) {
    char word[kFindWordSize];
    if (!list || !list->buffer || list->capacity == 0 || !chars_ || !morf_ || !SpanWord(span, word))
        return frcode::BadArgument;
    tagAnalysisItem* items = static_cast<tagAnalysisItem*>(list->buffer);
    if (list->count > 0) {
        tagMatchQuery query;
        PrepareQuery(chars_, word, &query);
        const uint16_t held = list->count < list->capacity ? list->count : list->capacity;
        for (uint16_t i = 0; i < held; ++i) {
            // Special-form readings were derived from a verb and not found for the word itself, so
            // they do not prove that the new word belongs to the old one.
            if (items[i].flags & kSpecialFormReading) continue;
            bool isForm = false;
            const tagVELTErrorCode matched = ForEachMatchingVariant(
                morf_, items[i], &query,
                [&](tagAnalysisItem& candidate, const tagMatchRecord* matches, int32_t count) {
                    // A verb's special form alone makes no form of the previous word.
                    tagArticleInfo info = {};
                    isForm = !(morf_->GetArticleInfo(&candidate.article, &info) == VELT_OK &&
                               info.category == kVerbKind &&
                               IsOnlySpecialFormMatch(info, matches, count));
                    return isForm;
                });
            if (matched != VELT_OK) return 0;
            if (isForm) return frcode::Unchanged;
        }
    }
    uint16_t count = list->capacity < kFindReadingRoom ? list->capacity : kFindReadingRoom;
    int32_t result = BuildFormList(span, items, &count);
    if (result == frcode::CaseDiffers) {
        // The flag is cleared in the caller's span, so the caller can see that the case test was
        // given up. count has to be set again because the first run left its own number in it.
        span->flags &= ~kSpanMatchCase;
        count = list->capacity < kFindReadingRoom ? list->capacity : kFindReadingRoom;
        result = BuildFormList(span, items, &count);
    }
    list->count = count;
    list->used = count;
    return result;
}

// A missing form is skipped as a success, so callers can pass a whole form table without looking
// for gaps. The only failure is lack of memory.
int32_t CVELT_FindReplace::AddForm(const char* form) {
    if (IsMissingForm(form)) return 0;
    return formArray_.AddSorted(form, 0) < 0 ? VELT_E_OUT_OF_MEMORY : 0;
}

// Adds the cased forms of one article and, on request, its alternate forms. An article whose forms
// cannot be built simply adds none; only lack of memory is reported.
int32_t CVELT_FindReplace::AddArticleForms(const _VELT_Article& source, bool withExtra) {
    _VELT_Article article = source;
    tagVELT_Forms forms;
    if (morf_->GetCasedForms(&article, &forms) == VELT_OK)
        for (int16_t f = 0; f < forms.count; ++f)
            if (AddForm(forms.forms[f]) != 0) return VELT_E_OUT_OF_MEMORY;
    if (!withExtra) return 0;
    tagVELT_Forms extra;
    int32_t extraCount = 0;
    article = source;
    if (morf_->GetCasedAlternateForms(&article, &extra, &extraCount) == VELT_OK)
        for (int16_t f = 0; f < extra.count; ++f)
            if (AddForm(extra.forms[f]) != 0) return VELT_E_OUT_OF_MEMORY;
    return 0;
}

// Fills the buffer with all forms of the span's word as terminated strings packed one after
// another. On the way it refreshes searchReadings_ and formArray_, which the replacement step uses
// later. Here the buffer's capacity counts bytes, while in the list given to AnalyseWord it counts
// readings.
int32_t CVELT_FindReplace::ListWordForms(tagWordSpan* span, tagListBuffer* list) {
    char word[kFindWordSize];
    if (!list || !list->buffer || list->capacity == 0 || !chars_ || !morf_ || !check_ ||
        !SpanWord(span, word))
        return frcode::BadArgument;
    formArray_.RemoveAll();
    tagListBuffer readings = {0, kFindReadingRoom, 0, searchReadings_};
    const int32_t analysed = AnalyseWord(span, &readings);
    if (analysed != 0) return analysed;
    searchCount_ = readings.count;
    // The forms come from the main dictionaries only, reserved slot left out. Doubles between
    // dictionaries need no care here, as the forms meet in the sorted array.
    for (uint32_t id = 1; id < static_cast<uint32_t>(kFindSlotCount); ++id) {
        CVELT_IVoc* voc = mainSlots_.GetDictionary(id);
        if (!voc) continue;
        const tagVocListEntry entry = {voc, 0, 1};
        tagAnalysisItem found[kFindReadingRoom];
        uint64_t count = kFindReadingRoom;
        const tagVELTErrorCode result = check_->AnalyseWord(&entry, 1, word, 0, found, &count);
        if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
        if (count > static_cast<uint64_t>(kFindReadingRoom)) count = kFindReadingRoom;
        for (uint64_t k = 0; k < count; ++k) {
            tagArticleInfo info = {};
            _VELT_Article article = found[k].article;
            // A verb's reading without a form number lists no further forms.
            const bool bare = morf_->GetArticleInfo(&article, &info) == VELT_OK &&
                              info.category == kVerbKind && found[k].article.formNumber == -1;
            if (AddArticleForms(found[k].article, !bare) != 0) return VELT_E_OUT_OF_MEMORY;
        }
    }
    uint32_t used = 0;
    uint16_t entries = 0;
    char* out = static_cast<char*>(list->buffer);
    for (int32_t i = 0; i < formArray_.GetCount(); ++i) {
        const char* form = FormArrayAt(i);
        const size_t length = std::strlen(form);
        // One byte always stays free: with capacity 10 and 5 bytes used, a form of four letters
        // makes 5 + 4 + 1 = 10 and is left out. The list ends at the first form that does not fit,
        // and the answer is still 0.
        if (used + length + 1 >= list->capacity) break;
        chars_->FromInternalText(form, out + used, static_cast<int32_t>(length + 1));
        used += static_cast<uint32_t>(length + 1);
        ++entries;
    }
    // count is the number of strings, used the bytes they take with their terminators.
    list->count = entries;
    list->used = static_cast<uint16_t>(used);
    return 0;
}

// ---- replacement forms ----

int32_t CVELT_FindReplace::CheckPartsOfSpeech(const tagAnalysisItem* search, int32_t searchCount,
                                              const tagAnalysisItem* replacement,
                                              int32_t replacementCount) {
    // One agreeing pair is enough, so the search stops at the first. A special-form reading is
    // compared only with another special-form reading, and a plain one only with a plain one.
    if (!search || !replacement || searchCount <= 0 || replacementCount <= 0 || !analog_)
        return VELT_E_BAD_ARGUMENT;
    for (int32_t s = 0; s < searchCount; ++s)
        for (int32_t r = 0; r < replacementCount; ++r) {
            if ((search[s].flags & kSpecialFormReading) !=
                (replacement[r].flags & kSpecialFormReading))
                continue;
            int32_t compatible = 0;
            if (analog_->AreClassesCompatible(&search[s], &replacement[r], 0, &compatible) ==
                    VELT_OK &&
                compatible)
                return 0;
        }
    return frcode::NoAgreement;
}

// Writes the text of one form, with the future auxiliary before it if the pair asks for one. An
// empty out with the answer 0 means that there is no such text, so callers must look at out[0] as
// well as at the answer.
int32_t CVELT_FindReplace::BuildFormText(const tagAnalysisItem* reading, const tagMatchRecord& pair,
                                         char* out, int32_t size) {
    if (!reading || !out || size <= 0 || !morf_ || !chars_) return frcode::BadArgument;
    out[0] = 0;
    _VELT_Article article = reading->article;
    tagArticleInfo info = {};
    const bool verb =
        morf_->GetArticleInfo(&article, &info) == VELT_OK && info.category == kVerbKind;
    char first[kFindWordSize] = {};
    article = reading->article;
    if (morf_->GetFormText(&article, pair.form, first, sizeof first) != VELT_OK ||
        IsMissingForm(first))
        return 0;
    // For a verb, alignment is the form number of the auxiliary, and 0 means a simple form without
    // one.
    if (verb && pair.alignment != 0) {
        _VELT_Article auxiliary = AuxiliaryArticle(chars_);
        char helper[kFindWordSize] = {};
        if (morf_->GetFormText(&auxiliary, static_cast<int16_t>(pair.alignment), helper,
                               sizeof helper) != VELT_OK ||
            IsMissingForm(helper))
            return 0;
        const size_t a = std::strlen(helper), b = std::strlen(first);
        // Both words, a space and the terminator must fit: four and six letters need 4 + 1 + 6 + 1
        // = 12 bytes. A pair that does not fit is dropped whole and not cut short.
        if (a + 1 + b + 1 > static_cast<size_t>(size)) return 0;
        std::memcpy(out, helper, a);
        out[a] = ' ';
        std::memcpy(out + a + 1, first, b + 1);
        return 0;
    }
    CopyStringTruncated(out, first, static_cast<uint32_t>(size));
    return 0;
}

// Works out the case pattern for a replacement form from the hit's pattern, starting from the
// form's own and changing it only where the hit calls for it. The dictionary's pattern of the
// article can hold a change back, so that a word with a case of its own keeps it.
int32_t CVELT_FindReplace::MatchHitCase(const char* hit, const tagAnalysisItem* reading,
                                        const char* form, tagCasePattern* out) {
    if (!hit || !reading || !form || !out || IsMissingForm(hit) || IsMissingForm(form) || !chars_ ||
        !morf_)
        return frcode::BadArgument;
    tagCasePattern hitPattern = {}, articlePattern = {};
    (void)chars_->GetCasePattern(hit, &hitPattern); // texts are given
    (void)chars_->GetCasePattern(form, out);
    _VELT_Article article = reading->article;
    if (morf_->GetArticleCasePattern(&article, &articlePattern) != VELT_OK) articlePattern = {};
    // Makes the first letter upper case. Kind 0 first becomes kind 1 of length 1, then the class
    // of that letter is switched from lower to upper; a pattern of kind 2 is left as it is.
    const auto capitalInitial = [&] {
        if (out->kind == 0) {
            out->kind = 1;
            out->length = 1;
        }
        if (out->kind == 0 || out->kind == 1 || out->kind == 3) {
            out->classes[0] =
                static_cast<uint8_t>((out->classes[0] & ~VELT_CC_LOWER) | VELT_CC_UPPER);
        }
    };
    switch (hitPattern.kind) {
    case 0:
        break;
    case 1:
        if (articlePattern.kind == 0) capitalInitial();
        break;
    case 2: {
        const int32_t formLength = static_cast<int32_t>(strnlen(form, kFindWordSize));
        // The article already has the same kind in the dictionary and is at least as long as the
        // hit, so the form's own pattern stands.
        if (articlePattern.kind == 2 &&
            reading->article.wordLength >= static_cast<int32_t>(std::strlen(hit)))
            break;
        // The hit's pattern has the hit's length and letters, so both are replaced: for a hit of
        // five letters and a form of seven, length becomes 7 and classes 0 to 6 are read from the
        // form.
        hitPattern.length = static_cast<int16_t>(formLength);
        *out = hitPattern;
        for (int32_t i = 0; i < formLength; ++i)
            out->classes[i] = chars_->GetCharClass(static_cast<uint8_t>(form[i]));
        break;
    }
    case 3:
        if (articlePattern.kind == 3 && (articlePattern.classes[0] & VELT_CC_LOWER) &&
            (hitPattern.classes[0] & VELT_CC_UPPER))
            capitalInitial();
        break;
    default:
        break;
    }
    return 0;
}

// The generator reads the matches from codes and writes its pairs over them, so it works on a
// copy: the caller uses the same matches again for the next replacement reading.
int32_t CVELT_FindReplace::AnalogousFormNumbers(tagAnalysisItem* source, tagAnalysisItem* target,
                                                const tagMatchRecord* matches, int32_t matchCount,
                                                tagMatchRecord* pairs, int32_t* pairCount) {
    tagMatchRecord codes[kAnalogCodeRoom] = {};
    const int32_t n = matchCount < kAnalogCodeRoom ? matchCount : kAnalogCodeRoom;
    std::memcpy(codes, matches, sizeof(tagMatchRecord) * static_cast<size_t>(n));
    int32_t count = n;
    const tagVELTErrorCode result =
        analog_->BuildAnalogousForms(source, target, codes, &count, kFindMatchRoom);
    *pairCount = 0;
    if (result != VELT_OK) return result;
    // pairs belongs to the caller and has room for kFindMatchRoom records, so the count is held to
    // that range before the copy.
    if (count > kFindMatchRoom) count = kFindMatchRoom;
    if (count < 0) count = 0;
    std::memcpy(pairs, codes, sizeof(tagMatchRecord) * static_cast<size_t>(count));
    *pairCount = count;
    return 0;
}

// Builds the forms offered for the last hit and leaves them in formArray_; out receives only their
// number and size. Both spans hold readings here, so their length counts readings and not bytes.
// The first pass takes each search reading that the hit is a form of and puts compatible
// replacement readings into the analogous forms; if that gives no form, a second pass offers all
// forms of the compatible readings.
int32_t CVELT_FindReplace::BuildReplacementForms(const tagWordSpan* search,
                                                 const tagWordSpan* replacement,
                                                 tagListBuffer* out) {
    if (!search || !replacement || !out || !search->data || !replacement->data ||
        search->length == 0 || replacement->length == 0 || !chars_ || !morf_ || !analog_)
        return frcode::BadArgument;
    char hit[kFindWordSize] = {};
    std::memcpy(hit, lastHit_, sizeof hit - 1);
    chars_->ToInternalText(hit, hit);
    tagMatchQuery query;
    PrepareQuery(chars_, hit, &query);
    formArray_.RemoveAll();
    out->used = 0;
    uint32_t used = 0;
    // Gives a text the hit's case, then stores it. The case comes first because the array must
    // compare and hold the text as it will be offered.
    const auto add = [&](char* text, const tagAnalysisItem& reading) -> int32_t {
        if (!text[0]) return 0;
        tagCasePattern pattern = {};
        if (MatchHitCase(hit, &reading, text, &pattern) == 0)
            (void)chars_->ApplyCasePattern(text, &pattern); // text and pattern are given
        const int32_t before = formArray_.GetCount();
        if (AddForm(text) != 0) return VELT_E_OUT_OF_MEMORY;
        // The array's count grows only when the form is new, so a double adds no bytes to used.
        if (formArray_.GetCount() > before) used += static_cast<uint32_t>(std::strlen(text) + 1);
        return 0;
    };
    const tagAnalysisItem* searchItems = search->Items();
    tagAnalysisItem* replacementItems =
        const_cast<tagAnalysisItem*>(replacement->Items()); // the generator takes them writable
    bool compatiblePair = false;
    for (uint16_t s = 0; s < search->length; ++s) {
        int32_t failed = 0;
        const tagVELTErrorCode result = ForEachMatchingVariant(
            morf_, searchItems[s], &query,
            [&](tagAnalysisItem& source, const tagMatchRecord* matches, int32_t matchCount) {
                for (uint16_t r = 0; r < replacement->length; ++r) {
                    int32_t compatible = 0;
                    if (analog_->AreClassesCompatible(&source, &replacementItems[r], 1,
                                                      &compatible) != VELT_OK ||
                        !compatible)
                        continue;
                    // Set before any form is built: a pair that agrees but yields no text still
                    // counts as agreement for the final answer.
                    compatiblePair = true;
                    tagMatchRecord pairs[kFindMatchRoom];
                    int32_t pairCount = 0;
                    // The generator may write to its target, so it gets a copy and the list of
                    // replacement readings stays as it was.
                    tagAnalysisItem target = replacementItems[r];
                    if (AnalogousFormNumbers(&source, &target, matches, matchCount, pairs,
                                             &pairCount) != 0)
                        continue;
                    for (int32_t p = 0; p < pairCount; ++p) {
                        char text[kFindWordSize] = {};
                        if (BuildFormText(&replacementItems[r], pairs[p], text, sizeof text) != 0)
                            continue;
                        // Returning true ends the walk with an OK result, so the reason is kept in
                        // failed and tested before result below.
                        if ((failed = add(text, replacementItems[r])) != 0) return true;
                    }
                }
                return false;
            });
        if (failed != 0) return failed;
        if (result != VELT_OK) return result;
    }
    if (formArray_.GetCount() == 0) {
        for (uint16_t s = 0; s < search->length; ++s)
            for (uint16_t r = 0; r < replacement->length; ++r) {
                int32_t compatible = 0;
                if (analog_->AreClassesCompatible(&searchItems[s], &replacementItems[r], 1,
                                                  &compatible) != VELT_OK ||
                    !compatible)
                    continue;
                _VELT_Article article = replacementItems[r].article;
                const int16_t group = morf_->FindGroup(article.classes[0]);
                // An unknown group has no forms, so the loop below does not run for it.
                const int16_t forms = group < 0 ? 0 : morf_->GetFormCount(group);
                for (int16_t f = 0; f < forms; ++f) {
                    char text[kFindWordSize] = {};
                    article = replacementItems[r].article;
                    if (morf_->GetFormText(&article, f, text, sizeof text) != VELT_OK ||
                        IsMissingForm(text))
                        continue;
                    if (add(text, searchItems[s]) != 0) return VELT_E_OUT_OF_MEMORY;
                }
            }
    }
    // The field holds 16 bits, so a larger total is given as 65535 instead of wrapping round to a
    // small number.
    out->used = static_cast<uint16_t>(used > 0xFFFF ? 0xFFFF : used);
    out->count = static_cast<uint16_t>(formArray_.GetCount());
    return compatiblePair ? 0 : frcode::NoAgreement;
}

// ---- access, mode and the dialog ----

int32_t CVELT_FindReplace::UseCallbackAccess() {
    // Replaces the access in use; there is one at a time. Callbacks set through the old object are
    // gone with it, so SetHostCallback must follow and not come before.
    ReleaseAndClear(&access_);
    return CreateWApiMngrCOM(nullptr, &access_) == VELT_OK && access_ ? 0 : frcode::NotAvailable;
}

int32_t CVELT_FindReplace::UseWordBasicAccess() {
    ReleaseAndClear(&access_);
    return CreateWApiMngrWB(nullptr, &access_) == VELT_OK && access_ ? 0 : frcode::NotAvailable;
}

int32_t CVELT_FindReplace::SetHostCallback(int32_t kind, void* callback) {
    // 1 is the operation callback, 2 the find callback. An access must have been chosen first,
    // since the callbacks are stored there and not in the engine.
    if (kind != 1 && kind != 2) return frcode::BadArgument;
    if (!access_) return frcode::NotAvailable;
    if (kind == 1)
        return access_->SetOperationCallback(reinterpret_cast<HostOperationCallback>(callback));
    return access_->SetFindCallback(reinterpret_cast<HostFindCallback>(callback));
}

int32_t CVELT_FindReplace::SetMode(int32_t mode) {
    if (mode != 0 && mode != 1) return frcode::BadArgument;
    // Kept even when there is no dialog yet; an unknown mode is refused before anything changes.
    mode_ = mode;
    if (dialog_) dialog_->SetLayout(mode);
    return 0;
}

int32_t CVELT_FindReplace::ShowDialog() {
    // Answers 0 without a dialog too, so the result does not tell whether a window was shown.
    if (dialog_) dialog_->ShowAndFocus();
    return 0;
}

// ---- search state ----

void CVELT_FindReplace::SetLastHit(const char* text) {
    // The whole buffer is cleared because BuildReplacementForms copies a fixed number of bytes
    // from it, not just up to the terminator. A null text leaves an empty hit.
    std::memset(lastHit_, 0, sizeof lastHit_);
    if (text) CopyStringTruncated(lastHit_, text, sizeof lastHit_);
}

void CVELT_FindReplace::SetSearchReadingCount(uint16_t count) {
    // Held to the room of the readings array, so later loops over it cannot run past its end.
    searchCount_ = count < kFindReadingRoom ? count : kFindReadingRoom;
}

void CVELT_FindReplace::SetReplacementReadingCount(uint16_t count) {
    replacementCount_ = count < kFindReadingRoom ? count : kFindReadingRoom;
}

// The counts are zeroed together with the buffers they describe. Both pointers are set to null, so
// calling it again, as Close may do, frees nothing twice.
void CVELT_FindReplace::ClearSearchForms() {
    delete[] forms_;
    forms_ = nullptr;
    delete[] pattern_;
    pattern_ = nullptr;
    formsCount_ = 0;
    formsBytes_ = 0;
    lastHit_[0] = 0;
}
