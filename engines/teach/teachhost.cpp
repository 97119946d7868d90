/*
 * Adapts the teach engine to the simpler interface a host uses: one main dictionary, a list of
 * user dictionaries and a word. The object keeps one request and one info record for its whole
 * life and refills them for each dialog. RunDialog carries both dialogs, with OpenListed before
 * the engine call and CloseListed after it, and keeps the resulting article, which Expand later
 * turns into variants through the morphology fetched by Open. Open therefore has to succeed before
 * a stored result can be expanded.
 */
#include "engines/teach/teachhost.h"

#include <cstring>
#include <new>

#include "morph/morftables.h"

namespace {

constexpr VELT_IID kMorphologyId = 27;
constexpr size_t kLongestWord = 0xFFFF;

} // namespace

tagVELTErrorCode MapHostTeachCode(uint16_t code) {
    if (code == kTeachCancelled) return VELT_E_STOPPED;
    return static_cast<tagVELTErrorCode>(code);
}

CSYS_Teach::CSYS_Teach(CVELT_IUnknown* outer, CVELT_ITeach* engine, uint16_t language)
    : CSYS_ITeach(outer), engine_(AddRefed(engine)), language_(language) {
    // The records point at members of this object, so the main id that Open stores, the user ids
    // and the chosen id need no further copying. Room for one id means a dialog can report only
    // one dictionary.
    request_.mainIds = &mainId_;
    request_.userIds = userIds_;
    info_.buffer = reinterpret_cast<char*>(&buffer_);
    info_.capacity = sizeof buffer_;
    info_.idCapacity = 1;
    info_.ids = &chosen_;
}

CSYS_Teach::~CSYS_Teach() {
    // The morphology was obtained through the engine, so it is released first.
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&engine_);
}

tagVELTErrorCode CSYS_Teach::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (id == VELT_IID_SELF || id == VELT_IID_SYS_TEACH)
        return GiveSelf(static_cast<CSYS_ITeach*>(this), out);
    if (!engine_) return VELT_E_NO_INTERFACE;
    return engine_->QueryInterface(id, out);
}

tagVELTErrorCode CSYS_Teach::Init() {
    const uint8_t special[10] = {};
    uint32_t unused = 0;
    return MapHostTeachCode(engine_->Init(reinterpret_cast<uintptr_t>(&unused), special));
}

tagVELTErrorCode CSYS_Teach::Term() {
    uint32_t unused = 0;
    return MapHostTeachCode(engine_->Terminate(reinterpret_cast<uintptr_t>(&unused)));
}

tagVELTErrorCode CSYS_Teach::Open(const char* mainPath) {
    const uint16_t opened = engine_->OpenMdr(mainPath, &language_, &mainId_);
    if (opened != 0) return MapHostTeachCode(opened);
    CVELT_IMorf* morf = nullptr;
    void* given = nullptr;
    // Asked for only once the main dictionary is open. The old morphology is let go after the new
    // one has arrived, so a failed query does not lose it.
    const tagVELTErrorCode asked = engine_->QueryInterface(kMorphologyId, &given);
    if (asked != VELT_OK) return asked;
    morf = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(given));
    ReleaseAndClear(&morf_);
    morf_ = morf;
    request_.mainCount = 1;
    return VELT_OK;
}

tagVELTErrorCode CSYS_Teach::Close() {
    // The id and the count are cleared whatever the engine answers. The morphology stays held, so
    // stored results can still be expanded.
    const uint16_t closed = engine_->CloseMdr(mainId_);
    request_.mainCount = 0;
    mainId_ = 0;
    return MapHostTeachCode(closed);
}

void CSYS_Teach::OpenListed(const tagTeachDicList& list) {
    std::memset(userIds_, 0, sizeof userIds_);
    std::memset(listIndex_, 0, sizeof listIndex_);
    uint16_t opened = 0;
    // The ids in userIds_ are packed: an entry that does not open leaves its place for the next
    // one. listIndex_ is indexed by the engine's id instead, and the range check on the id keeps
    // that index inside the array.
    auto open = [&](uint16_t index) {
        if (opened >= kTeachUserSlots || !list.dictionaries) return;
        // The engine's descriptor form: ":" and, at byte 8, the descriptor's address.
        struct {
            char marker[8];
            const velt::tagVocDescriptor* descriptor;
        } reference = {{':'}, list.dictionaries[index]};
        if (!reference.descriptor) return;
        uint32_t& id = userIds_[opened];
        id = 0;
        (void)engine_->OpenUdr(&reference, &id, 0);
        if (id != 0 && id <= kTeachUserSlots) {
            listIndex_[id] = index;
            ++opened;
        } else {
            id = 0;
        }
    };
    // With three entries and current 1, the order is 1, 0, 2; if the engine gives ids 1, 2, 3,
    // listIndex_ holds 1, 0, 2 at those places. A current beyond the list just means plain list
    // order.
    if (list.current < list.count) open(list.current);
    for (uint16_t i = 0; i < list.count; ++i)
        if (i != list.current) open(i);
    request_.userCount = opened;
}

void CSYS_Teach::CloseListed(tagTeachDicList* list) {
    bool chosenOpened = false;
    for (uint16_t i = 0; i < request_.userCount; ++i) {
        // Must be tested before the ids are cleared below. A match also proves that chosen_ is a
        // valid index into listIndex_.
        if (userIds_[i] == chosen_) chosenOpened = true;
        (void)engine_->CloseUdr(userIds_[i]);
    }
    // Only an id this call opened names an entry of the host's list.
    if (list && info_.idCount != 0 && chosen_ != 0 && chosenOpened)
        list->current = listIndex_[chosen_];
    request_.userCount = 0;
    std::memset(userIds_, 0, sizeof userIds_);
}

tagVELTErrorCode CSYS_Teach::RunDialog(bool adding, tagTeachDicList* list, const char* word,
                                       void* owner, uint32_t flags) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    // Reading stops one byte past the limit, enough to tell 65,535 bytes, which still fit the
    // 16-bit lengths, from more.
    const size_t length = strnlen(word, kLongestWord + 1);
    if (length > kLongestWord) return VELT_E_TOO_LONG;
    const tagTeachDicList none = {};
    OpenListed(list ? *list : none);
    request_.text = word;
    request_.textLength = static_cast<uint16_t>(length);
    request_.wordStart = 0;
    request_.wordLength = static_cast<uint16_t>(length);
    std::memset(parameters_, 0, sizeof parameters_);
    parameters_[0] = reinterpret_cast<uintptr_t>(owner);
    // An add with host flags 3 gives 0x2120000 | 0x10000000 | 0x20000000 = 0x32120000; other host
    // bits are ignored.
    uint32_t dialogFlags = adding ? kHostAddDialogFlags : kHostDelDialogFlags;
    if (flags & 1) dialogFlags |= kHostKeepDictionary;
    if (flags & 2) dialogFlags |= kHostHideShowButton;
    _VELT_Article& stored = adding ? addResult_ : delResult_;
    // The last result of the same kind is dropped before the dialog runs, so after a cancelled one
    // the host gets no articles. The other kind's result is untouched.
    stored = {};
    chosen_ = 0;
    info_.idCount = 0;
    info_.length = 0;
    const uint64_t area = reinterpret_cast<uintptr_t>(workArea_);
    const uint16_t answer =
        adding ? engine_->AddDlg(&request_, &info_, area, parameters_, dialogFlags)
               : engine_->DelDlg(&request_, &info_, area, parameters_, dialogFlags);
    // Only a success that filled exactly one article counts as a result.
    if (answer == 0 && info_.length == sizeof(_VELT_Article)) stored = buffer_;
    // Runs on every answer, so the dictionaries do not stay open after a cancelled or failed
    // dialog.
    CloseListed(list);
    return MapHostTeachCode(answer);
}

tagVELTErrorCode CSYS_Teach::AddDlg(tagTeachDicList* list, const char* word, void* owner,
                                    uint32_t flags) {
    return RunDialog(true, list, word, owner, flags);
}

tagVELTErrorCode CSYS_Teach::DelDlg(tagTeachDicList* list, const char* word, void* owner,
                                    uint32_t flags) {
    return RunDialog(false, list, word, owner, flags);
}

tagVELTErrorCode CSYS_Teach::Expand(_VELT_Article* stored, _VELT_Article* articles,
                                    uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // An empty word means nothing was taught or deleted; this is a success with count 0, even
    // without a morphology.
    if (stored->word[0] == 0) {
        *count = 0;
        return VELT_OK;
    }
    if (!morf_) return VELT_E_NOT_AVAILABLE;
    // The core counts in 32 bits, so larger room is capped: 5,000,000,000 becomes 2,147,483,647,
    // where a bare cast would give 705,032,704.
    int32_t room = static_cast<int32_t>(std::min<uint64_t>(*count, INT32_MAX));
    const tagVELTErrorCode result = morf_->ExpandVariants(stored, articles, &room);
    *count = room < 0 ? 0 : static_cast<uint64_t>(room);
    return result;
}

tagVELTErrorCode CSYS_Teach::GetAddResult(_VELT_Article* articles, uint64_t* count) {
    return Expand(&addResult_, articles, count);
}

tagVELTErrorCode CSYS_Teach::GetDelResult(_VELT_Article* articles, uint64_t* count) {
    return Expand(&delResult_, articles, count);
}

tagVELTErrorCode WrapTeachEngine(CVELT_IUnknown* outer, CSYS_ITeach** out, CVELT_ITeach* engine,
                                 uint16_t language, uint16_t) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!engine) return VELT_E_BAD_ARGUMENT;
    // The constructor takes its own reference, so the caller keeps and must still release its own.
    CSYS_Teach* made = new (std::nothrow) VeltObject<CSYS_Teach>(outer, engine, language);
    if (!made) return VELT_E_OUT_OF_MEMORY;
    *out = made;
    return VELT_OK;
}
