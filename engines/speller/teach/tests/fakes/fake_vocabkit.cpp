// A stand-in for vocabkit: DLL_CreateInstance makes for kind 103 an object with the host teach
// interface that logs each call into the test's record and answers as the test scripts it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engines/teach/api/iteach.h"
#include "engines/speller/teach/tests/fakes/api/fake_teach_log.h"
#include "engines/speller/api/vocdescriptor.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/voclayout.h"

namespace {

// The address is read as base 16, the form HandLogToFake prints it in. Without the variable the
// answer is null, and the factory then makes no object.
FakeTeachLog* Log() {
    const char* text = std::getenv("VELT_FAKE_TEACH_LOG");
    return text ? reinterpret_cast<FakeTeachLog*>(std::strtoull(text, nullptr, 16)) : nullptr;
}

// Holds a bare pointer to the test's record and writes through it up to its own destruction, so
// the record must outlive the object.
class FakeTeach : public CSYS_ITeach {
public:
    explicit FakeTeach(FakeTeachLog* log) : log_(log) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        // The object's own id takes the normal path and is not logged. For other ids the id is
        // recorded and the scripted code returned with a null *out, whatever that code is.
        if (id == VELT_IID_SELF) return CSYS_ITeach::QueryInterface(id, out);
        *out = nullptr;
        log_->queryId = id;
        return log_->queryAnswer;
    }
    tagVELTErrorCode Init() override { return Call(4); }
    tagVELTErrorCode Term() override { return Call(5); }
    tagVELTErrorCode Open(const char* path) override {
        // A null path only sets the flag: openPath keeps the text of the previous Open. A longer
        // path is cut to fit the 260 bytes, final NUL included.
        log_->openWithoutPath = path == nullptr;
        if (path) std::snprintf(log_->openPath, sizeof log_->openPath, "%s", path);
        return Call(6);
    }
    tagVELTErrorCode Close() override { return Call(7); }
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override {
        return Dialog(8, list, word, owner, flags);
    }
    tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override {
        return Dialog(9, list, word, owner, flags);
    }
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override {
        return Result(10, articles, count);
    }
    tagVELTErrorCode GetDelResult(_VELT_Article* articles, uint64_t* count) override {
        return Result(11, articles, count);
    }

protected:
    // Counting here lets a test tell that the last reference to the engine is gone, even after the
    // library has been unloaded.
    ~FakeTeach() { ++log_->destroyed; }

private:
    // The slot number indexes calls directly, so it must stay below 12; the callers pass 4 to 11.
    tagVELTErrorCode Call(int slot) {
        ++log_->calls[slot];
        return log_->answer;
    }
    tagVELTErrorCode Dialog(int slot, tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) {
        log_->list = list;
        log_->word = word;
        log_->owner = owner;
        log_->dialogFlags = flags;
        // The pointer in log_->word is good only as long as the caller's string, so the text is
        // copied as well, cut to 63 characters; a null word is stored as an empty string.
        std::snprintf(log_->dialogWord, sizeof log_->dialogWord, "%s", word ? word : "");
        // Only AddDlg (slot 8) writes, and only when the scripted answer is VELT_OK, so a scripted
        // failure leaves the dictionary untouched.
        if (slot == 8 && log_->writeTaught && log_->answer == VELT_OK) {
            log_->written = WriteTaught(list);
            // A failed write returns before Call, so calls[8] does not count that dialog; the code
            // stays readable in written.
            if (log_->written != VELT_OK) return log_->written;
        }
        return Call(slot);
    }
    tagVELTErrorCode Result(int slot, _VELT_Article* articles, uint64_t* count) {
        log_->articles = articles;
        log_->count = count;
        // Follows the two-step protocol: a call with null articles gets *count = 1 and
        // VELT_E_BUFFER_TOO_SMALL, then a call with room for one article gets the taught one. A
        // caller offering 5 places finds *count set back to 1.
        if (slot == 10 && log_->writeTaught && count) {
            // One article, asked for its count first.
            if (!articles) {
                *count = 1;
                // This path returns its own code instead of the scripted answer, so it counts the
                // call itself rather than through Call.
                ++log_->calls[slot];
                return VELT_E_BUFFER_TOO_SMALL;
            }
            if (*count >= 1) {
                articles[0] = log_->taught;
                *count = 1;
            }
        }
        return Call(slot);
    }

    // The article into the chosen dictionary as the teach engine writes it: a modifier of the
    // store over the language of the main dictionary (the English row, which the tests use).
    tagVELTErrorCode WriteTaught(const tagTeachDicList* list) {
        // The index is compared with count before it is used: with count 2, current may be 0 or 1.
        // An empty openPath means no Open with a path has been recorded, so there is no main
        // dictionary to work over.
        if (!list || list->current >= list->count || !list->dictionaries[list->current] ||
            !list->dictionaries[list->current]->path || !log_->openPath[0])
            return VELT_E_BAD_ARGUMENT;
        // From here each step runs only while result is VELT_OK, so the first failure falls
        // through to the shared cleanup with the later pointers still null.
        CVELT_Object* object = nullptr;
        tagVELTErrorCode result = CreateObjectEng(nullptr, &object, log_->language);
        CVELT_IVocManager* manager = nullptr;
        if (result == VELT_OK) result = CreateCommonManager(nullptr, &manager, object);
        // The VELT_REQ_END row closes the list, which is passed without a length.
        const ComponentRequest sections[] = {{VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
                                             {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
                                             {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
                                             {VELT_REQ_END, 0, nullptr}};
        if (result == VELT_OK) result = object->OpenFile(log_->openPath, sections);
        const tagVocSpec vocSpec = {VELT_VOC_KIND_USER, VELT_STORAGE_WORKING,
                                    list->dictionaries[list->current]->path, nullptr};
        CVELT_IVoc* modifier = nullptr;
        if (result == VELT_OK) result = manager->CreateModifier(&vocSpec, &modifier);
        const tagWordRequest request = {1, 0, 1, &log_->taught};
        if (result == VELT_OK) result = modifier->AddWords(&request, 0);
        // AddWords and Save are separate steps, and a failure of either becomes the answer.
        if (result == VELT_OK) result = modifier->Save(nullptr);
        // Released in the reverse order of creation: the modifier came from the manager, and the
        // manager was made over the object.
        ReleaseAndClear(&modifier);
        ReleaseAndClear(&manager);
        // The object is null when CreateObjectEng failed, and Close is a direct call on it, hence
        // the test.
        if (object) {
            (void)object->Close(); // released right after; the write's answer is the one
            ReleaseAndClear(&object);
        }
        return result;
    }

    FakeTeachLog* log_;
};

} // namespace

extern "C" tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, VELT_IID kind, void** out,
                                               uint16_t language, uint16_t uiLanguage,
                                               uint32_t flags) {
    *out = nullptr;
    FakeTeachLog* log = Log();
    // Without a record there is nothing to log into, and the object's methods use log_ unchecked,
    // so creation stops here.
    if (!log) return VELT_E_NOT_AVAILABLE;
    // The arguments are recorded before the checks below, so a test can read them after a refused
    // call too.
    log->kind = kind;
    log->language = language;
    log->uiLanguage = uiLanguage;
    log->flags = flags;
    // An outer object is refused as well, because this fake does not support aggregation.
    if (kind != VELT_IID_SYS_TEACH || outer) return VELT_E_NO_INTERFACE;
    if (log->refuse != VELT_OK) return log->refuse;
    *out = static_cast<CSYS_ITeach*>(new VeltObject<FakeTeach>(log));
    return VELT_OK;
}

// The dictionary-manager entries the speller bridges bind: a dictionary whose file name ends in
// ".txt" is a plain word list (2), any other a morphological dictionary (1).
namespace {
// Only its address matters: it gives the master handle a non-null value, which the entries below
// test for.
int fakeManager;
} // namespace

extern "C" tagVELTErrorCode VocMaster_Init(void** master, uint16_t, uint16_t) {
    if (!master) return VELT_E_BAD_ARGUMENT;
    *master = &fakeManager;
    return VELT_OK;
}

extern "C" tagVELTErrorCode VocMaster_Term(void*) {
    return VELT_OK;
}

// The descriptor is ignored; the answer depends on the master handle alone.
extern "C" tagVELTErrorCode VocMaster_CreateVoc(void* master, const velt::tagVocDescriptor*) {
    return master ? VELT_OK : VELT_E_OUT_OF_MEMORY;
}

extern "C" tagVELTErrorCode
VocMaster_GetVocStatInfo(void* master, const velt::tagVocDescriptor* voc, tagVocStatInfo* info) {
    if (!master) return VELT_E_OUT_OF_MEMORY;
    // The size field must match this build's descriptor exactly before path is used.
    if (!voc || !info || voc->size != sizeof *voc || !voc->path) return VELT_E_BAD_ARGUMENT;
    const size_t length = std::strlen(voc->path);
    // The length test keeps the pointer arithmetic inside the string and asks for at least one
    // character before the ending: "a.TXT" has length 5, compares from index 1 and is a word list,
    // while a bare ".txt" has length 4 and gets class 1. Case is ignored.
    const bool wordList = length > 4 && _stricmp(voc->path + length - 4, ".txt") == 0;
    info->infoClass = wordList ? 2 : 1;
    info->wordCount = -1;
    return VELT_OK;
}
