/*
 * Creates, opens, merges and converts user dictionaries on top of a dictionary manager that the
 * object holds by reference. The calls that create, open or query a dictionary wrap the path in a
 * user-kind spec and hand it to that manager. Merging and converting first build their result in a
 * temporary file beside the destination: MergeInto writes the merged dictionary, which MergeVocs
 * puts in place after a backup, and WriteForms writes raw forms, which ConvertVoc sorts into the
 * list. Character, morphology and storage components are fetched through QueryInterface for one
 * call and released at its end.
 */
#include "engines/teach/manager/uservocman.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/files.h"
#include "engines/teach/textsort.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/container/file.h"
#include "store/container/storage.h"
#include "store/textstream.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"

namespace {

constexpr VELT_IID kWorkingStorage = 4;
constexpr VELT_IID kCharClass = 5;
constexpr VELT_IID kMorphology = 27;
constexpr uint32_t kCreateForWriting = 0x8001;
// Both the room offered to GetExtraArticles and the largest count accepted back from it.
constexpr int32_t kCompanionRoom = 20;
// Longest form in bytes without its terminating zero; the buffers in WriteForms are one byte
// larger.
constexpr size_t kFormBytes = 63;

tagVocSpec UserSpec(const char* path) {
    return {VELT_VOC_KIND_USER, kWorkingStorage, path, nullptr};
}

// Paths equal as the file system compares them (case and either separator).
bool SamePath(const char* a, const char* b) {
    // Both characters are folded before they are compared, so "C:/Voc/A.dic" equals
    // "c:\voc\a.DIC". Only the letters A to Z are folded.
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x == '/') x = '\\';
        if (y == '/') y = '\\';
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        // Reached only when x equals y, so a zero here means that both paths end at the same
        // place.
        if (!x) return true;
    }
}

// An enumerator's next article into the slot: 0, 60 at its end, or the error.
tagVELTErrorCode NextInto(CVELT_IEnumVoc* enumerator, _VELT_Article* slot) {
    tagWordResult item = {};
    // One article per call: the merge keeps a single waiting article for each input, and
    // WriteForms handles its articles one by one.
    item.slots = 1;
    item.buffer = slot;
    uint64_t size = VELT_ENUM_ITEM_SIZE;
    return enumerator->Next(&item, &size);
}

// A temporary file that is removed when the call ends, however it ends, unless it was put in
// place.
struct TempFile {
    // An empty name means that no file was made, and the destructor then leaves the disk alone.
    char name[kMaxPath] = {};
    // Set once the file has been moved to its destination, so the destructor does not look for it
    // under the old name.
    bool placed = false;
    ~TempFile() {
        // Only the call's own unfinished file: nothing in it is wanted.
        if (name[0] && !placed && IsExistingFile(name)) (void)DeleteFilePath(name);
    }
};

// The enumerators of a merge, released however it ends.
struct Inputs {
    // A null entry is an input that is missing or used up; the merge loop skips it.
    std::vector<CVELT_IEnumVoc*> enumerators;
    // articles[i] is the next article of enumerators[i] that is not merged yet, so both vectors
    // must keep the same length and order.
    std::vector<_VELT_Article> articles;
    ~Inputs() {
        for (CVELT_IEnumVoc*& e : enumerators)
            ReleaseAndClear(&e);
    }
};

// The file's bytes into a new file beside `copy`, which is then put in place in one step, so
// `copy` is either the old one or a whole copy.
tagVELTErrorCode CopyWithStorage(CVELT_IStorage* files, const char* source, const char* copy) {
    char staged[kMaxPath];
    tagVELTErrorCode result = TempFileBeside(copy, "vbk", staged);
    if (result != VELT_OK) return result;
    CVELT_IFile* from = nullptr;
    CVELT_IFile* to = nullptr;
    result = files->OpenFile(source, &from, 0, nullptr);
    if (result == VELT_OK) result = files->CreateFile(staged, &to, kCreateForWriting, nullptr);
    if (result == VELT_OK) result = from->CopyTo(to);
    // Both files are let go before the replace, since Windows can refuse to replace a file that is
    // still open.
    ReleaseAndClear(&from);
    ReleaseAndClear(&to);
    // The error is mapped straight after the failed replace, before the delete below can change
    // the system's last error.
    if (result == VELT_OK && ReplaceFilePath(staged, copy) != 0)
        result = MapLastErrorToCode(VELT_E_READ_WRITE);
    if (result != VELT_OK) (void)DeleteFilePath(staged); // a staged copy only: nothing to keep
    return result;
}

} // namespace

// The folder of a path for a temporary file beside it ("." for a bare name).
static bool FolderOf(const char* path, char* folder) {
    const size_t length = std::strlen(path);
    // A path that passes leaves room for its terminating zero, so whatever is copied below fits a
    // folder buffer of kMaxPath bytes.
    if (length >= kMaxPath) return false;
    size_t cut = length;
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/')
        --cut;
    if (cut == 0) {
        std::strcpy(folder, ".");
        return true;
    }
    // cut stands just after the last separator. For "C:\voc\a.dic" it is 7, so 6 bytes are kept:
    // "C:\voc". For "\a.dic" it is 1, and the single "\" is kept.
    const size_t kept = cut > 1 ? cut - 1 : 1; // the root keeps its separator
    std::memcpy(folder, path, kept);
    folder[kept] = '\0';
    return true;
}

// A temporary file beside the path; the code when none can be made.
tagVELTErrorCode TempFileBeside(const char* path, const char* prefix, char* name) {
    // The same folder means the same volume, where the later replace can be a rename instead of a
    // copy.
    char folder[kMaxPath];
    if (!FolderOf(path, folder)) return VELT_E_TOO_LONG;
    if (!MakeTempFileName(name, folder, prefix)) return MapLastErrorToCode(VELT_E_READ_WRITE);
    return VELT_OK;
}

// A free function has no object to ask for storage, so it makes its own folder storage for the one
// copy. MergeVocs uses it for the backup.
tagVELTErrorCode CopyWholeFile(const char* source, const char* copy) {
    if (!source || !copy) return VELT_E_BAD_ARGUMENT;
    CVELT_IStorage* files = nullptr;
    tagVELTErrorCode result = CreateFolderStorage(nullptr, &files, 0x8002);
    if (result == VELT_OK) result = CopyWithStorage(files, source, copy);
    ReleaseAndClear(&files);
    return result;
}

// AddRefed takes the reference that the destructor gives back, so the manager stays alive even if
// the caller releases its own.
CVELT_UserVocMan::CVELT_UserVocMan(CVELT_IUnknown* outer, CVELT_IVocManager* manager)
    : CVELT_IUserVocMan(outer), manager_(AddRefed(manager)) {}

CVELT_UserVocMan::~CVELT_UserVocMan() {
    ReleaseAndClear(&manager_);
}

tagVELTErrorCode CreateUserVocMan(CVELT_IUnknown* outer, CVELT_IUserVocMan** out,
                                  CVELT_IVocManager* manager) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The result pointer is already null here, so a call without a manager leaves no stale pointer
    // with the caller.
    if (!manager) return VELT_E_BAD_ARGUMENT;
    CVELT_UserVocMan* object = nullptr;
    const tagVELTErrorCode result = NewComponent(&object, outer, manager);
    *out = object;
    return result;
}

tagVELTErrorCode CVELT_UserVocMan::CreateVoc(const char* path) {
    const tagVocSpec vocFile = UserSpec(path);
    CVELT_IVoc* voc = nullptr;
    tagVELTErrorCode result = manager_->CreateVocFile(&vocFile, &voc);
    // Success needs both steps, the creation and the save; the object is released whichever of
    // them fails.
    if (result == VELT_OK) result = voc->Save(nullptr);
    ReleaseAndClear(&voc);
    return result;
}

tagVELTErrorCode CVELT_UserVocMan::DeleteFile(const char* name) {
    void* given = nullptr;
    // Deleting goes to the storage component instead of the manager, so no dictionary spec is
    // needed. The reference obtained here is released below, whether or not the delete worked.
    tagVELTErrorCode result = QueryInterface(kWorkingStorage, &given);
    if (result != VELT_OK) return result;
    auto* storage = static_cast<CVELT_IStorage*>(given);
    result = storage->DeleteFile(name);
    storage->Release();
    return result;
}

tagVELTErrorCode CVELT_UserVocMan::OpenVoc(const char* path, CVELT_IVoc** out, int32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    const tagVocSpec vocFile = UserSpec(path);
    return manager_->OpenVoc(&vocFile, out, mode);
}

tagVELTErrorCode CVELT_UserVocMan::CreateModifier(const char* path, CVELT_IVoc** out, uint64_t) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    const tagVocSpec vocFile = UserSpec(path);
    return manager_->CreateModifier(&vocFile, out);
}

tagVELTErrorCode CVELT_UserVocMan::GetVocState(const char* path, int32_t* value) {
    // The state call is reached through CIVocManager, not through the interface held here, so a
    // manager of another class gives VELT_E_NOT_SUPPORTED.
    auto* manager = dynamic_cast<CIVocManager*>(manager_);
    if (!manager) return VELT_E_NOT_SUPPORTED;
    const tagVocSpec vocFile = UserSpec(path);
    const tagVELTErrorCode result = manager->GetVocState(&vocFile, value, nullptr, nullptr);
    // Having nothing to do is no failure for a state query, so it is turned into success; other
    // codes pass unchanged.
    return result == VELT_E_NOTHING_TO_DO ? VELT_OK : result;
}

tagVELTErrorCode CVELT_UserVocMan::GetVocInfo(const char* path, tagVocStatInfo* info, uint64_t) {
    const tagVocSpec vocFile = UserSpec(path);
    return manager_->GetVocInfo(&vocFile, info);
}

tagVELTErrorCode CVELT_UserVocMan::MergeVocs(const char* target, const char* const* sources,
                                             uint32_t flags) {
    if (!target || !sources) return VELT_E_BAD_ARGUMENT;
    size_t count = 0;
    while (sources[count])
        ++count;
    // Without sources the target is neither rewritten nor backed up, nor created if it is absent.
    if (count == 0) return VELT_OK;
    TempFile merged;
    try {
        tagVELTErrorCode result = TempFileBeside(target, "voc", merged.name);
        if (result != VELT_OK) return result;
        result = MergeInto(merged.name, target, sources, count);
        // The backup is made only after the merge has succeeded, so a failed merge does not
        // overwrite an older ".bak". A target that does not exist yet has nothing to back up.
        if (result == VELT_OK && IsExistingFile(target)) {
            char backup[kMaxPath];
            // The copy fits: TempFileBeside has already refused a target of kMaxPath bytes or
            // more.
            std::strcpy(backup, target);
            // "user.dic" is backed up as "user.bak". If the name or the copy fails, the replace
            // below is skipped and the target stays as it was.
            if (!ReplaceFileExtension(backup, sizeof backup, "bak")) result = VELT_E_TOO_LONG;
            if (result == VELT_OK) result = CopyWholeFile(target, backup);
        }
        if (result == VELT_OK) {
            if (ReplaceFilePath(merged.name, target) == 0)
                merged.placed = true;
            else
                result = MapLastErrorToCode(VELT_E_READ_WRITE);
        }
        // Sources go only once their articles are in the placed target. After any earlier failure
        // they are all kept.
        if (merged.placed && flags != 0) {
            for (size_t i = 0; i < count; ++i) {
                // The target may also be listed as a source; removing it under that name would
                // delete the result just put in place.
                if (SamePath(sources[i], target)) continue; // it holds the merge now
                const tagVocSpec vocFile = UserSpec(sources[i]);
                // The merge is done: a source that cannot be retired only stays where it was.
                (void)manager_->RemoveVoc(&vocFile);
            }
        }
        return result;
    } catch (const std::bad_alloc&) {
        // Catches the failed allocations of MergeInto's vectors too, so callers get an error code
        // and not an exception.
        return VELT_E_OUT_OF_MEMORY;
    }
}

// Merges count + 1 inputs, each expected in CompareArticles order. One article per input waits in
// memory; the smallest is added and its place refilled from the same input. With inputs (a, d),
// (b) and target (c), the additions run a, b, c, d.
tagVELTErrorCode CVELT_UserVocMan::MergeInto(const char* newFile, const char* target,
                                             const char* const* sources, size_t count) {
    void* given = nullptr;
    tagVELTErrorCode result = QueryInterface(kCharClass, &given);
    if (result != VELT_OK) return result;
    CVELT_IChar* chars = static_cast<CVELT_IChar*>(given);
    // Releases the character component on every way out, including the early returns and an
    // exception.
    struct CharsHolder {
        CVELT_IChar* chars;
        ~CharsHolder() { ReleaseAndClear(&chars); }
    } holder{chars};

    Inputs inputs;
    // The extra place, index count, is the target's. All entries start null, so an early return
    // releases only what was opened.
    inputs.enumerators.assign(count + 1, nullptr);
    inputs.articles.resize(count + 1);
    for (size_t i = 0; i <= count; ++i) {
        const char* path = i < count ? sources[i] : target;
        const tagVocSpec vocFile = UserSpec(path);
        result =
            manager_->EnumerateVoc(&vocFile, &inputs.enumerators[i], 0, VELT_ENUM_REQUEST_ARTICLES);
        // Both conditions are needed: a file that exists but is reported as not found is an error,
        // not an empty input. A missing target passes here too, which lets a merge create it.
        if (result == VELT_E_NOT_FOUND && !IsExistingFile(path)) continue; // merges as empty
        if (result != VELT_OK) return result;
        result = NextInto(inputs.enumerators[i], &inputs.articles[i]);
        // An input without articles becomes a null entry, just like a missing one, so the loop
        // below has one case to skip.
        if (result == VELT_E_END_OF_DATA)
            ReleaseAndClear(&inputs.enumerators[i]);
        else if (result != VELT_OK)
            return result;
    }

    CVELT_IVoc* merged = nullptr;
    const tagVocSpec newSpec = UserSpec(newFile);
    result = manager_->CreateVocFile(&newSpec, &merged);
    if (result != VELT_OK) return result;
    for (;;) {
        // Valid indexes run from 0 to count, so count + 1 means that nothing is picked yet. If it
        // still holds after the scan, every input is used up.
        size_t pick = count + 1;
        for (size_t i = 0; i <= count; ++i) {
            if (!inputs.enumerators[i]) continue;
            // Strictly smaller only: among equal articles the earliest input goes first.
            if (pick > count ||
                CompareArticles(chars, &inputs.articles[i], &inputs.articles[pick]) < 0)
                pick = i;
        }
        if (pick > count) break;
        // The request points into the waiting slot, so the article must be added before NextInto
        // overwrites that slot.
        const tagWordRequest request = {VELT_REQUEST_ARTICLE, 0, 1, &inputs.articles[pick]};
        result = merged->AddWords(&request, 0);
        // A refused entry is passed over and the merge goes on; any other failure ends the loop
        // and skips the save.
        if (result != VELT_OK && result != VELT_E_ENTRY_REFUSED) break;
        result = NextInto(inputs.enumerators[pick], &inputs.articles[pick]);
        if (result == VELT_E_END_OF_DATA) {
            ReleaseAndClear(&inputs.enumerators[pick]);
            // The end of one input is normal. Left in result, the code would block the save when
            // the last input runs out.
            result = VELT_OK;
        } else if (result != VELT_OK) {
            break;
        }
    }
    if (result == VELT_OK) result = merged->Save(nullptr);
    // Released before returning, as the enumerators are by the Inputs destructor, so MergeVocs
    // replaces the target when this method no longer holds either file.
    merged->Release();
    return result;
}

tagVELTErrorCode CVELT_UserVocMan::ConvertVoc(const char* dictionary, const char* list) {
    if (!dictionary || !list) return VELT_E_BAD_ARGUMENT;
    TempFile forms;
    try {
        tagVELTErrorCode result = TempFileBeside(list, "frm", forms.name);
        if (result != VELT_OK) return result;
        bool any = false;
        result = WriteForms(dictionary, forms.name, &any);
        if (result == VELT_OK) {
            if (any) {
                // The raw forms can repeat between articles, and the unique sort drops the
                // repeats. The forms file is not marked as placed, so TempFile removes it
                // afterwards.
                result = SortTextFile(forms.name, list, nullptr, nullptr, kTextSortUnique);
            } else if (ReplaceFilePath(forms.name, list) == 0) {
                // Nothing to sort (the sort writes nothing): the empty file is the list.
                forms.placed = true;
            } else {
                result = MapLastErrorToCode(VELT_E_READ_WRITE);
            }
        }
        return result;
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
}

// For each base article, writes the cased forms of the article and of its companions. Order and
// most repeats do not matter here, because ConvertVoc sorts afterwards. The flag is only ever set
// to true, so the caller must start it at false.
tagVELTErrorCode CVELT_UserVocMan::WriteForms(const char* dictionary, const char* formsFile,
                                              bool* any) {
    void* given = nullptr;
    CVELT_IChar* chars = nullptr;
    CVELT_IMorf* morf = nullptr;
    CVELT_IStorage* storage = nullptr;
    CVELT_IFile* file = nullptr;
    CVELT_IEnumVoc* articles = nullptr;
    // The members are references to the pointers above, so the destructor sees what is assigned
    // later. It releases in the reverse order of acquisition: the enumerator and the file go
    // before the components.
    struct Holder {
        CVELT_IChar*& chars;
        CVELT_IMorf*& morf;
        CVELT_IStorage*& storage;
        CVELT_IFile*& file;
        CVELT_IEnumVoc*& articles;
        ~Holder() {
            ReleaseAndClear(&articles);
            ReleaseAndClear(&file);
            ReleaseAndClear(&storage);
            ReleaseAndClear(&morf);
            ReleaseAndClear(&chars);
        }
    } holder{chars, morf, storage, file, articles};

    std::vector<_VELT_Article> companions(kCompanionRoom);
    tagVELTErrorCode result = QueryInterface(kCharClass, &given);
    if (result != VELT_OK) return result;
    chars = static_cast<CVELT_IChar*>(given);
    result = QueryInterface(kMorphology, &given);
    if (result != VELT_OK) return result;
    // The pointer is read as CVELT_IUnknown and then cast down, which lets the compiler adjust the
    // address if the two types do not start at the same place.
    morf = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(given));
    result = QueryInterface(kWorkingStorage, &given);
    if (result != VELT_OK) return result;
    storage = static_cast<CVELT_IStorage*>(given);

    result = storage->CreateFile(formsFile, &file, kCreateForWriting, nullptr);
    if (result != VELT_OK) return result;
    // Declared after the holder and so destroyed before it, while the file is still held.
    CTextStream stream;
    result = stream.Open(file, 0, CTextStream::kDefaultChunk);
    if (result != VELT_OK) return result;
    const tagVocSpec vocFile = UserSpec(dictionary);
    result = manager_->EnumerateVoc(&vocFile, &articles, VELT_ENUM_BASE_VARIANTS,
                                    VELT_ENUM_REQUEST_ARTICLES);
    if (result != VELT_OK) return result;

    _VELT_Article article = {};
    while ((result = NextInto(articles, &article)) == VELT_OK) {
        // Goes in as the room and comes back as the count, so it must be set again for each
        // article.
        int32_t extra = kCompanionRoom;
        // A count outside 0 to 20 is treated as none, which keeps the loop below inside the
        // companions vector.
        if (morf->GetExtraArticles(&article, companions.data(), &extra) != VELT_OK || extra < 0 ||
            extra > kCompanionRoom)
            extra = 0; // no companions: the article's own forms still go out
        // Index -1 stands for the article itself. With two companions, a runs over -1, 0 and 1.
        for (int32_t a = -1; a < extra; ++a) {
            _VELT_Article* current = a < 0 ? &article : &companions[static_cast<size_t>(a)];
            tagVELT_Forms list;
            result = morf->GetCasedForms(current, &list);
            // Unlike missing companions, a failure to build forms ends the conversion, so the list
            // is not replaced by one that lacks words.
            if (result != VELT_OK) return result;
            for (int16_t k = 0; k < list.count; ++k) {
                const char* text = list.forms[k];
                if (!text || text[0] == '-') continue; // a missing form
                // Drops only neighbouring repeats: "cat", "cat", "cats" gives "cat", "cats".
                // Repeats further apart are left to the sort.
                if (k > 0 && list.forms[k - 1] && std::strcmp(text, list.forms[k - 1]) == 0)
                    continue;
                char form[kFormBytes + 1];
                std::strncpy(form, text, kFormBytes);
                // strncpy adds no zero when the text has 63 bytes or more, so the end is set by
                // hand.
                form[kFormBytes] = '\0';
                char written[kFormBytes + 1];
                // A form that cannot be converted to the language's code page is left out without
                // failing the conversion.
                if (!chars->FromInternalText(form, written, sizeof written)) continue;
                // The length counts the terminating zero: "cats" is passed as 5 bytes.
                result = stream.Write(written, std::strlen(written) + 1);
                if (result != VELT_OK) return result;
                *any = true;
            }
        }
    }
    // The loop stops at any code but VELT_OK, and only the end of the data counts as a complete
    // run.
    if (result != VELT_E_END_OF_DATA) return result;
    // The result of closing is the result of the method, so a failure there stops ConvertVoc
    // before it touches the list.
    return stream.Close();
}
