// The speller's word operations on its user dictionaries and built-in lists. A plain word list
// changes through its vocabulary; a morphological user dictionary takes or gives up a word only
// through the teach object's dialogs, and the speller remembers what it taught so that a later
// delete finds the stored form.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/strings.h"
#include "engines/speller/speller.h"
#include "engines/speller/statusmap.h"
#include "morph/article.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"

// One entry of taught_, an array kept sorted by word in strcmp order. It is plain data without
// pointers, so realloc, memmove and assignment may move it freely.
struct CVELT_Speller::TaughtWord {
    uint64_t handle;
    char word[64];  // as given
    char form[128]; // the stored form in entry notation, external code
};

namespace {

constexpr size_t kWordRoom = VELT_WORD_ROOM;
// What RemoveWords answers for a word the list does not hold; the delete methods do not treat it
// as an error.
constexpr tagVELTErrorCode kNotPresent = VELT_E_NO_INFORMATION;
constexpr uint16_t kMaxListed = 65535;

// A dictionary whose file is read-only takes no change, not even in memory: the file and its
// attribute stay as the user set them.
constexpr tagVELTErrorCode kReadOnly = VELT_E_NOT_SUPPORTED;
// A null slot counts as writable here, so a caller must test for a missing slot itself.
bool IsReadOnly(const tagDicSlot* slot) {
    return slot && (slot->flags & slotflag::ReadOnly);
}

// Changes to these three lists end with the list in memory: the add and delete methods neither
// save nor reopen them.
bool IsBuiltIn(uint64_t handle) {
    return handle == kUdrIgnoreAlways || handle == kUdrChangeAlways || handle == kUdrChangeOnce;
}

// Counts UTF-16 units, not characters: a surrogate pair counts as two.
size_t WideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Copies at most room - 1 bytes and always ends the copy.
void CopyBounded(char* dest, size_t room, const char* source) {
    size_t n = 0;
    for (; n + 1 < room && source[n]; ++n)
        dest[n] = source[n];
    dest[n] = 0;
}

// The request only points at the word, so the word must stay alive until the call that uses the
// request has returned.
tagWordRequest NarrowRequest(const char* word) {
    return {VELT_REQUEST_LINE, 0, 1, word};
}
tagWordRequest WideRequest(const char16_t* word) {
    return {VELT_REQUEST_LINE_WIDE, 0, 1, word};
}

} // namespace

// ---- helpers ----

void CVELT_Speller::NormalizeWord(const char* word, char* out) const {
    // out holds VELT_WORD_ROOM bytes; the callers pass only words shorter than that.
    size_t n = 0;
    // Byte 0x1F and the byte in scanChars_[2] are dropped, and a zero there means that no such
    // byte is set. For example 'a', 0x1F, 'b' becomes "ab". The bound leaves a byte for the
    // terminator.
    for (const char* c = word; *c && n < kWordRoom - 1; ++c) {
        const auto byte = static_cast<uint8_t>(*c);
        if (byte == 0x1F || (scanChars_[2] && byte == scanChars_[2])) continue;
        out[n++] = *c;
    }
    out[n] = 0;
    if (!char_) return;
    // The way to the internal code and back gives a word the same spelling whenever it is added,
    // looked up or deleted; without char_ only the dropping above is done.
    char internal[kWordRoom] = {};
    char_->ToInternalText(out, internal);
    internal[kWordRoom - 1] = 0;
    char_->FromInternalText(internal, out, static_cast<int32_t>(kWordRoom));
    out[kWordRoom - 1] = 0;
}

// Makes the teach object at the first call that needs it and returns the same one afterwards. Null
// means that teaching is not possible, and callers must test for it.
CSYS_ITeach* CVELT_Speller::TeachObject() {
    if (teach_ || teachFailed_ || !teachCreator_ || (start_.flags & kStartNoTeach) || !mainPath_[0])
        return teach_;
    CSYS_ITeach* made = nullptr;
    // A language of 0xFFFF is handed to the creator as 0.
    tagVELTErrorCode result = teachCreator_(nullptr, &made, language_ == 0xFFFF ? 0 : language_,
                                            uiLanguage_ == 0xFFFF ? 0 : uiLanguage_, 0);
    if (result == VELT_OK && !made) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) result = made->Init();
    if (result == VELT_OK) result = made->Open(mainPath_);
    if (result != VELT_OK) {
        // One failure is remembered, so that later words do not repeat the attempt; ReleaseTeach
        // lifts this.
        teachFailed_ = true;
        if (made) {
            (void)made->Term(); // the object goes anyway; its answer changes nothing
            made->Release();
        }
        return nullptr;
    }
    teach_ = made;
    return teach_;
}

void CVELT_Speller::ReleaseTeach() {
    // Cleared before the early return, so that even without an object the next TeachObject call
    // may try again.
    teachFailed_ = false;
    if (!teach_) return;
    // Closing down: the dictionaries are going, whatever the engine answers.
    (void)teach_->Close();
    (void)teach_->Term();
    ReleaseAndClear(&teach_);
}

// Moves the remaining records down in place, which keeps their order: a, b, b, c without b becomes
// a, c. The array itself stays allocated for the next TeachAdd.
void CVELT_Speller::ForgetTaughtWord(const char* word) {
    size_t kept = 0;
    for (size_t i = 0; i < taughtCount_; ++i)
        if (std::strcmp(taught_[i].word, word) != 0) taught_[kept++] = taught_[i];
    taughtCount_ = kept;
}

// Drops the records of one dictionary, or all records when udr is 0.
void CVELT_Speller::ForgetTaughtHandle(uint64_t udr) {
    size_t kept = 0;
    for (size_t i = 0; i < taughtCount_; ++i)
        if (udr != 0 && taught_[i].handle != udr) taught_[kept++] = taught_[i];
    taughtCount_ = kept;
    if (udr == 0 || lastTeach_ == udr) lastTeach_ = 0;
    // With taught_ null, the realloc in TeachAdd starts a new array.
    if (taughtCount_ == 0) {
        std::free(taught_);
        taught_ = nullptr;
    }
}

// ---- the teach path ----

tagVELTErrorCode CVELT_Speller::TeachAdd(uint64_t* udr, const char* word) {
    static_assert(sizeof(TaughtWord) == 200);
    // Room for every regular slot, the given handle and the last one used, even if none of them
    // coincide.
    uint64_t handles[kRegularSlots + 2] = {};
    size_t wanted = 0;
    const auto want = [&](uint64_t handle) {
        if (handle == 0 || wanted == std::size(handles)) return;
        for (size_t i = 0; i < wanted; ++i)
            if (handles[i] == handle) return; // each dictionary once
        handles[wanted++] = handle;
    };
    // Without a named dictionary the one used last is preferred. With *udr 0 and lastTeach_ 3 the
    // handles are 3, 1, 2 and then the rest, as the later 3 is a duplicate.
    const uint64_t given = *udr ? *udr : lastTeach_;
    want(given);
    want(lastTeach_);
    for (uint64_t h = 1; h <= kRegularSlots; ++h)
        want(h);

    // The enumeration in teach mode leaves out read-only dictionaries and empty slots.
    VeltObject<CEnumDic> enumeration(this, 0, wanted, handles, kEnumTeach);
    const velt::tagVocDescriptor* descriptors[kRegularSlots] = {};
    uint64_t listed[kRegularSlots] = {};
    uint16_t count = 0, current = 0;
    while (count < kRegularSlots) {
        tagDicSlot copy = {};
        uint64_t size = sizeof copy;
        const tagVELTErrorCode next = enumeration.Next(&copy, &size);
        if (next == VELT_E_END_OF_DATA) break;
        if (next != VELT_OK) return next;
        // The descriptor must come from the slot itself: copy ends with each round, while the
        // dialog reads the pointers after the loop.
        tagDicSlot* slot = UserSlot(copy.handle);
        if (!slot) continue;
        // The dialog's preselected entry is an index into the listed dictionaries, not a handle.
        // It stays 0 when the given dictionary was left out.
        if (copy.handle == given) current = count;
        listed[count] = copy.handle;
        descriptors[count++] = &slot->descriptor;
    }
    if (count == 0) return VELT_E_NOT_AVAILABLE;

    tagTeachDicList list = {count, current, descriptors};
    tagVELTErrorCode result = teach_->AddDlg(&list, word, nullptr, 0);
    if (result != VELT_OK) return result;
    // The dialog received the list by address, so current is read again here and checked before it
    // serves as an index.
    if (list.current < count) {
        *udr = listed[list.current];
        lastTeach_ = *udr;
    }

    uint64_t articles = 0;
    // The first call passes no buffer and only asks for the number of articles, so "buffer too
    // small" is an expected answer.
    result = teach_->GetAddResult(nullptr, &articles);
    if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
    // The dialog ended without an article: this is a success, with nothing to record.
    if (articles == 0) return VELT_OK;
    auto* taken = static_cast<_VELT_Article*>(std::calloc(articles, sizeof(_VELT_Article)));
    if (!taken) return VELT_E_OUT_OF_MEMORY;
    result = teach_->GetAddResult(taken, &articles);
    TaughtWord record = {};
    record.handle = *udr;
    CopyBounded(record.word, sizeof record.word, word);
    // Only the first article gives the stored form, however many the dialog produced.
    if (result == VELT_OK && articles > 0) {
        char entry[kWordRoom] = {};
        uint64_t room = sizeof entry;
        result = FormatArticle(&taken[0], entry, &room);
        entry[kWordRoom - 1] = 0;
        if (result == VELT_OK) {
            if (char_)
                char_->FromInternalText(entry, record.form, sizeof record.form);
            else
                CopyBounded(record.form, sizeof record.form, entry);
            record.form[sizeof record.form - 1] = 0;
        }
    }
    std::free(taken);
    if (result != VELT_OK) return result;
    // The result goes into taught_ only after the null test, so the old records survive a failed
    // allocation.
    auto* grown =
        static_cast<TaughtWord*>(std::realloc(taught_, (taughtCount_ + 1) * sizeof(TaughtWord)));
    if (!grown) return VELT_E_OUT_OF_MEMORY;
    taught_ = grown;
    // After the records of the same word: several may hold it, in the order taught.
    size_t at = taughtCount_;
    // Walks back over greater words only. With ant, bee, bee, cat and a new bee, at goes from 4 to
    // 3 and stops at the second bee; cat then moves up and the new record lands at 3.
    while (at > 0 && std::strcmp(taught_[at - 1].word, record.word) > 0)
        --at;
    std::memmove(taught_ + at + 1, taught_ + at, (taughtCount_ - at) * sizeof(TaughtWord));
    taught_[at] = record;
    ++taughtCount_;
    return VELT_OK;
}

// ---- adding ----

tagVELTErrorCode CVELT_Speller::AddUdrInner(uint64_t udr, const char* word, const char16_t* wordW) {
    if (!word && !wordW) return VELT_E_BAD_ARGUMENT;
    const bool longWord = word ? std::strlen(word) >= kWordRoom : WideLength(wordW) >= kWordRoom;
    char normal[kWordRoom] = {};
    // An overlong word stays as given, since NormalizeWord would cut it. It can then go only into
    // a word list.
    if (word && !longWord) {
        NormalizeWord(word, normal);
        word = normal;
    }
    tagDicSlot* slot = nullptr;
    if (udr != 0) {
        slot = UserSlot(udr);
        if (!slot || !slot->first) return VELT_E_UNKNOWN_UDR;
        if (IsReadOnly(slot)) return kReadOnly;
    }
    const bool builtIn = slot && (slot->flags & slotflag::BuiltIn);
    const bool morphological = slot && (slot->flags & slotflag::Morphological);
    if (longWord && morphological) return VELT_E_TOO_LONG;

    bool teachPath = false;
    // The order of the tests matters: TeachObject may create the object, which an overlong word or
    // a built-in list never needs.
    if (!longWord && !builtIn && TeachObject()) {
        teachPath = morphological;
        // One regular dictionary with TeachEnabled is enough to send the word through the dialog,
        // even if the named dictionary is a plain list.
        for (uint64_t h = 1; h <= kRegularSlots && !teachPath; ++h)
            if (tagDicSlot* user = UserSlot(h)) teachPath = (user->flags & slotflag::TeachEnabled);
    }

    // A word the user accepts is no longer to be changed; a list without it has nothing to do.
    for (uint64_t list : {kUdrChangeAlways, kUdrChangeOnce})
        (void)(word ? DelUdrInner(list, word) : DelUdrWInner(list, wordW));

    if (teachPath) {
        char narrow[kWordRoom] = {};
        if (!word) {
            // The count converted must equal the word's UTF-16 units; otherwise the code page
            // cannot hold the word and the dialog is not opened.
            if (UnicodeToAnsi(narrow, wordW, sizeof narrow, codePage_) !=
                static_cast<int64_t>(WideLength(wordW)))
                return VELT_E_NOT_AVAILABLE;
            NormalizeWord(narrow, normal);
            word = normal;
        }
        uint64_t target = udr;
        const tagVELTErrorCode taught = TeachAdd(&target, word);
        if (taught != VELT_OK) return taught;
        // The dictionary to reopen is the one TeachAdd left in target, not necessarily udr.
        return target != 0 ? Reopen(target) : VELT_OK;
    }

    // Also catches handle 0 without the teach path, where slot is null.
    if (!slot || !(slot->flags & slotflag::WordList)) return VELT_E_UNKNOWN_UDR;
    const tagWordRequest request = word ? NarrowRequest(word) : WideRequest(wordW);
    tagVELTErrorCode result = slot->first->AddWords(&request, 0);
    if (result != VELT_OK || builtIn) return result;
    // Saved before the reopen; a failed save returns without reopening.
    result = slot->first->Save(nullptr);
    if (result != VELT_OK) return result;
    return Reopen(udr);
}

uint16_t CVELT_Speller::AddUdr(uint64_t udr, const char* word) {
    // Announced before the attempt and whatever its result, because AddUdrInner can already have
    // removed a change entry when it fails.
    DictionariesChanged();
    return MapSpellResult(AddUdrInner(udr, word, nullptr), spellop::AddUdr);
}

uint16_t CVELT_Speller::AddUdrW(uint64_t udr, const char16_t* word) {
    DictionariesChanged();
    return MapSpellResult(AddUdrInner(udr, nullptr, word), spellop::AddUdr);
}

// Stores word, separator and replacement as a single line. The two pointers are void because wide
// decides whether both are read as UTF-16 or as 8-bit text.
tagVELTErrorCode CVELT_Speller::AddChangeInner(uint64_t udr, const void* word,
                                               const void* replacement, bool wide) {
    if (!word || !replacement) return VELT_E_BAD_ARGUMENT;
    // Only an empty word is refused; an empty replacement is allowed.
    if (wide ? !*static_cast<const char16_t*>(word) : !*static_cast<const char*>(word))
        return VELT_E_BAD_ARGUMENT;
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    if (slot->kind != kUdrKindChangeOnce && slot->kind != kUdrKindChangeAlways)
        return VELT_E_BAD_ARGUMENT;
    if (IsReadOnly(slot)) return kReadOnly;
    if (!slot->first) return VELT_E_NOT_AVAILABLE;
    // Must match the separators that CheckBuiltInLists and GetListInner look for, or the entry
    // could not be split again.
    const char separator = slot->kind == kUdrKindChangeOnce ? '\t' : ' ';
    if (wide) {
        const auto* w = static_cast<const char16_t*>(word);
        const auto* r = static_cast<const char16_t*>(replacement);
        const size_t wl = WideLength(w), rl = WideLength(r);
        // The 2 extra units are the separator and the terminator: "teh" and "the" need 3 + 3 + 2 =
        // 8. The terminator comes along with the replacement, which is copied with rl + 1 units.
        auto* entry = new (std::nothrow) char16_t[wl + rl + 2];
        if (!entry) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(entry, w, wl * sizeof(char16_t));
        entry[wl] = static_cast<char16_t>(separator);
        std::memcpy(entry + wl + 1, r, (rl + 1) * sizeof(char16_t));
        const tagWordRequest request = WideRequest(entry);
        const tagVELTErrorCode result = slot->first->AddWords(&request, 0);
        delete[] entry;
        return result;
    }
    const char* w = static_cast<const char*>(word);
    const char* r = static_cast<const char*>(replacement);
    char normalWord[kWordRoom] = {}, normalReplacement[kWordRoom] = {};
    // Each part is normalized on its own, before the separator is put between them; a part that is
    // too long is taken as given.
    if (std::strlen(w) < kWordRoom) {
        NormalizeWord(w, normalWord);
        w = normalWord;
    }
    if (std::strlen(r) < kWordRoom) {
        NormalizeWord(r, normalReplacement);
        r = normalReplacement;
    }
    const size_t wl = std::strlen(w), rl = std::strlen(r);
    auto* entry = new (std::nothrow) char[wl + rl + 2];
    if (!entry) return VELT_E_OUT_OF_MEMORY;
    std::memcpy(entry, w, wl);
    entry[wl] = separator;
    std::memcpy(entry + wl + 1, r, rl + 1);
    const tagWordRequest request = NarrowRequest(entry);
    const tagVELTErrorCode result = slot->first->AddWords(&request, 0);
    delete[] entry;
    return result;
}

uint16_t CVELT_Speller::AddChangeUdr(uint64_t udr, const char* word, const char* replacement) {
    DictionariesChanged();
    return MapSpellResult(AddChangeInner(udr, word, replacement, false), spellop::AddChangeUdr);
}

uint16_t CVELT_Speller::AddChangeUdrW(uint64_t udr, const char16_t* word,
                                      const char16_t* replacement) {
    DictionariesChanged();
    return MapSpellResult(AddChangeInner(udr, word, replacement, true), spellop::AddChangeUdr);
}

// ---- removing ----

tagVELTErrorCode CVELT_Speller::DelUdrInner(uint64_t udr, const char* word) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    const bool longWord = std::strlen(word) >= kWordRoom;
    char normal[kWordRoom] = {};
    if (!longWord) {
        NormalizeWord(word, normal);
        word = normal;
    }
    if (IsBuiltIn(udr)) {
        tagDicSlot* slot = UserSlot(udr);
        if (!slot) return VELT_E_UNKNOWN_UDR;
        if (!slot->first) return VELT_E_NOT_AVAILABLE;
        const tagWordRequest request = NarrowRequest(word);
        const tagVELTErrorCode result = slot->first->RemoveWords(&request);
        // Deleting an absent word succeeds; AddUdrInner relies on such calls when it clears the
        // change lists.
        return result == kNotPresent ? VELT_OK : result;
    }
    CSYS_ITeach* teach = longWord ? nullptr : TeachObject();

    // The records of the word: of every dictionary for handle 0, else of the named one only.
    const auto recordAt = [&](size_t k) -> const TaughtWord* {
        if (longWord) return nullptr;
        for (size_t i = 0; i < taughtCount_; ++i) {
            const TaughtWord& r = taught_[i];
            if (std::strcmp(r.word, word) != 0 || (udr != 0 && r.handle != udr)) continue;
            if (k-- == 0) return &r;
        }
        return nullptr;
    };
    for (size_t k = 0;; ++k) {
        const TaughtWord* record = recordAt(k);
        // Round 0 also runs without a record and then tries the word itself in the named
        // dictionary; later rounds need a record. With two records, rounds 0 and 1 delete and
        // round 2 ends the loop.
        if (!record && k > 0) break;
        const uint64_t handle = record ? record->handle : udr;
        // Copied: a reopen below must not read a record that moved.
        char form[sizeof(TaughtWord::form)] = {};
        CopyBounded(form, sizeof form, record ? record->form : word);
        // No record and no named dictionary: there is nothing to delete, and the call succeeds.
        if (handle == 0) break;
        tagDicSlot* slot = UserSlot(handle);
        if (!slot) return VELT_E_UNKNOWN_UDR;
        if (!slot->first) return VELT_E_NOT_AVAILABLE;
        if (IsReadOnly(slot)) return kReadOnly;
        if (slot->flags & slotflag::Morphological) {
            if (!teach) return VELT_E_NOT_AVAILABLE;
            const velt::tagVocDescriptor* one[1] = {&slot->descriptor};
            tagTeachDicList list = {1, 0, one};
            const tagVELTErrorCode deleted = teach->DelDlg(&list, form, nullptr, 0);
            if (deleted != VELT_OK) return deleted;
        } else {
            const tagWordRequest request = NarrowRequest(form);
            const tagVELTErrorCode removed = slot->first->RemoveWords(&request);
            // Nothing changed in this list, so it needs neither save nor reopen; the next record
            // may still match.
            if (removed == kNotPresent) continue;
            if (removed != VELT_OK) return removed;
            const tagVELTErrorCode saved = slot->first->Save(nullptr);
            if (saved != VELT_OK) return saved;
        }
        const tagVELTErrorCode reopened = Reopen(handle);
        if (reopened != VELT_OK) return reopened;
    }
    // The records go only after all deletions succeeded. An error above returns with them intact,
    // so a repeated call still finds the stored forms.
    if (!longWord) {
        size_t kept = 0;
        for (size_t i = 0; i < taughtCount_; ++i)
            if (std::strcmp(taught_[i].word, word) != 0 || (udr != 0 && taught_[i].handle != udr))
                taught_[kept++] = taught_[i];
        taughtCount_ = kept;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Speller::DelUdrWInner(uint64_t udr, const char16_t* word) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    // The taught records are not consulted here, so handle 0 names no dictionary and there is
    // nothing to do.
    if (udr == 0) return VELT_OK;
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    if (!slot->first) return VELT_E_NOT_AVAILABLE;
    if (IsReadOnly(slot)) return kReadOnly;
    if (!(slot->flags & slotflag::Morphological)) {
        const tagWordRequest request = WideRequest(word);
        tagVELTErrorCode result = slot->first->RemoveWords(&request);
        if (result == kNotPresent) result = VELT_OK;
        if (result != VELT_OK || IsBuiltIn(udr)) return result;
        result = slot->first->Save(nullptr);
        if (result != VELT_OK) return result;
    }
    return IsBuiltIn(udr) ? VELT_OK : Reopen(udr);
}

uint16_t CVELT_Speller::DelUdr(uint64_t udr, const char* word) {
    DictionariesChanged();
    return MapSpellResult(DelUdrInner(udr, word), spellop::DelUdr);
}

uint16_t CVELT_Speller::DelUdrW(uint64_t udr, const char16_t* word) {
    DictionariesChanged();
    return MapSpellResult(DelUdrWInner(udr, word), spellop::DelUdr);
}

tagVELTErrorCode CVELT_Speller::ClearUdrInner(uint64_t udr) {
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    if (IsReadOnly(slot)) return kReadOnly;
    if (!(slot->flags & slotflag::Morphological)) {
        if (!slot->first) return VELT_E_NOT_AVAILABLE;
        return slot->first->RemoveAll();
    }
    if (!manager_) return VELT_E_NOT_AVAILABLE;
    // The dictionary is read-only in its slot: the change goes through a modifier of its file.
    const tagVocSpec vocSpec = {VELT_VOC_KIND_USER, VELT_STORAGE_WORKING, slot->descriptor.path,
                                slot->descriptor.pathW};
    CVELT_IVoc* modifier = nullptr;
    tagVELTErrorCode result = manager_->CreateModifier(&vocSpec, &modifier);
    if (result == VELT_OK && !modifier) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) result = modifier->RemoveAll();
    if (result == VELT_OK) result = modifier->Save(nullptr);
    ReleaseAndClear(&modifier);
    // Reopened even if the change failed; the earlier error then takes precedence over the answer
    // of the reopen.
    const tagVELTErrorCode reopened = Reopen(udr);
    return result != VELT_OK ? result : reopened;
}

uint16_t CVELT_Speller::ClearUdr(uint64_t udr) {
    DictionariesChanged();
    return MapSpellResult(ClearUdrInner(udr), spellop::ClearUdr);
}

// ---- counting and listing ----

uint16_t CVELT_Speller::GetSizeUdr(uint64_t udr, uint16_t* count) {
    // Set first, so that every way out without a count leaves 0.
    if (count) *count = 0;
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return MapSpellResult(VELT_E_UNKNOWN_UDR, spellop::GetSizeUdr);
    // A morphological dictionary or an empty slot reports success with a count of 0.
    if ((slot->flags & slotflag::Morphological) || !slot->first)
        return MapSpellResult(VELT_OK, spellop::GetSizeUdr);
    tagVocStatInfo info = {};
    const tagVELTErrorCode result = slot->first->GetInfo(&info);
    // The count is 16-bit: a longer list says "at least this many" rather than wrapping.
    if (result == VELT_OK && count && info.wordCount > 0)
        *count = info.wordCount > kMaxListed ? kMaxListed : static_cast<uint16_t>(info.wordCount);
    return MapSpellResult(result, spellop::GetSizeUdr);
}

// Fills the caller's buffer with strings that each end in a NUL, followed by one more NUL. Sizes
// and offsets are in units: one byte in a narrow call, one UTF-16 unit in a wide one.
tagVELTErrorCode CVELT_Speller::GetListInner(uint64_t udr, uint16_t first,
                                             SpellEngineResult* result) {
    if (!result) return VELT_E_BAD_ARGUMENT;
    const bool wide = result->kind != kResultNarrow;
    const size_t unit = wide ? sizeof(char16_t) : 1;
    auto* bytes = static_cast<uint8_t*>(result->strings);
    // The empty list is a lone terminator, hence count 0 with used 1; without room even for that,
    // used is 0.
    const auto reset = [&] {
        result->count = 0;
        result->used = 1;
        // Only when the buffer holds the empty list's terminator.
        if (bytes && result->size >= 1)
            std::memset(bytes, 0, unit);
        else
            result->used = 0;
    };
    reset();
    result->status = 0;
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    // A size below 2 cannot hold an entry's own NUL and the closing one, so the empty list stands.
    if ((slot->flags & slotflag::Morphological) || !(slot->flags & slotflag::WordList) ||
        !slot->first || !bytes || result->size < 2)
        return VELT_OK;

    CVELT_IEnumVoc* entries = nullptr;
    tagVELTErrorCode code = slot->first->Enumerate(0, &entries, VELT_REQUEST_LINE);
    if (code == VELT_OK && !entries) code = VELT_E_NOT_AVAILABLE;
    if (code == VELT_OK && first > 0) {
        // Skip moves over whole entries, while count below counts strings. An entry of a change
        // list gives two strings, so count cannot be added to first as it stands.
        code = entries->Skip(first);
        if (code == VELT_E_END_OF_DATA) {
            // Past the end: nothing to list.
            ReleaseAndClear(&entries);
            return VELT_OK;
        }
    }
    if (code != VELT_OK) {
        ReleaseAndClear(&entries);
        return code;
    }
    const char separator = slot->kind == kUdrKindChangeOnce     ? '\t'
                           : slot->kind == kUdrKindChangeAlways ? ' '
                                                                : 0;
    // In this mode only the part before '|' is listed: "abc|x" appears as "abc".
    const bool cutAtBar = (start_.flags & kStartNoTeach) && (start_.flags & kStartWordListUdr) &&
                          slot->kind == kUdrKindUser;
    uint16_t strings = 0;
    size_t used = 0;
    const size_t size = result->size;
    // Asked also with no room left, so that a list with more entries says so
    // (VELT_E_BUFFER_TOO_SMALL).
    while (code == VELT_OK && used < size) {
        // One unit kept for the list's closing NUL.
        const size_t room = size - used - 1;
        char line[512] = {};
        tagWordResult item = {};
        item.kind = VELT_RESULT_LINES;
        item.slots = 0;
        // A narrow entry is written straight to its place in the caller's buffer; a wide call
        // needs line in between for the conversion.
        item.bufferSize = wide ? sizeof line : room;
        item.buffer = wide ? static_cast<void*>(line) : bytes + used;
        uint64_t itemSize = VELT_ENUM_ITEM_SIZE;
        code = entries->Next(&item, &itemSize);
        if (code == VELT_E_END_OF_DATA) {
            code = VELT_OK;
            break;
        }
        if (code != VELT_OK) break;
        char* text = wide ? line : reinterpret_cast<char*>(bytes + used);
        if (cutAtBar)
            if (char* bar = std::strchr(text, '|')) *bar = 0;
        // Measured after the cut at the bar but before the split, so it covers both halves of a
        // change entry.
        size_t length = std::strlen(text);
        size_t split = length;
        if (separator)
            if (const char* at = std::strchr(text, separator))
                split = static_cast<size_t>(at - text);
        if (wide) {
            // Each character of the code page is one UTF-16 unit here.
            if (length + 1 > room) {
                code = VELT_E_BUFFER_TOO_SMALL;
                break;
            }
            auto* out = reinterpret_cast<char16_t*>(bytes + used * unit);
            const int64_t converted = AnsiToUnicodeN(out, text, room, length, codePage_);
            // split was found in bytes and is used below as an index of UTF-16 units, which holds
            // only if the two counts are equal.
            if (converted != static_cast<int64_t>(length)) {
                code = converted < 0 ? VELT_E_BAD_CHARACTERS : VELT_E_BUFFER_TOO_SMALL;
                break;
            }
            out[length] = 0;
            if (split < length) out[split] = 0;
        } else if (split < length) {
            text[split] = 0;
        }
        // Example with size 10 and the entry "ab", tab, "cd": length is 5 and split 2, so the tab
        // becomes a NUL, strings grows by 2 and used becomes 6. The next entry has 10 - 6 - 1 = 3
        // units.
        strings = static_cast<uint16_t>(strings + (split < length ? 2 : 1));
        used += length + 1;
    }
    ReleaseAndClear(&entries);
    // A full buffer is no error: the entries already copied stay, and the status tells the caller
    // that there are more.
    if (code == VELT_E_BUFFER_TOO_SMALL) {
        result->status = checkstatus::MoreStrings;
        code = VELT_OK;
    }
    if (code != VELT_OK) {
        result->count = 0;
        result->used = 0;
        return code;
    }
    // Not one entry was completed; reset writes the empty list's terminator again, over anything
    // an unfinished entry left at the start.
    if (strings == 0) {
        const uint16_t status = result->status;
        reset();
        result->status = status;
        return VELT_OK;
    }
    // Uses the unit that room held back in each round; used then counts it as well.
    std::memset(bytes + used * unit, 0, unit);
    result->count = strings;
    result->used = static_cast<uint16_t>(used + 1);
    return VELT_OK;
}

uint16_t CVELT_Speller::GetListUdr(uint64_t udr, uint16_t first, SpellEngineResult* result) {
    return MapSpellResult(GetListInner(udr, first, result), spellop::GetListUdr);
}
