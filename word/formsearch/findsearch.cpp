// The search run: candidates from the document's find, each compared with the forms.
#include "word/formsearch/findsearch.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/componentids.h"
#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "word/formsearch/formmatch.h"

namespace {

// The character class with a reference the holder gives back.
struct CharsRef {
    CVELT_IChar* chars = nullptr;
    // QueryInterface hands out a counted reference, which the destructor gives back on every
    // return path. On failure `chars` stays null, so each holder tests it before use.
    explicit CharsRef(CVELT_FindReplace* engine) {
        void* given = nullptr;
        if (engine->QueryInterface(VELT_CID_CHAR, &given) == VELT_OK)
            chars = static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(given));
    }
    ~CharsRef() { ReleaseAndClear(&chars); }
    CharsRef(const CharsRef&) = delete;
    CharsRef& operator=(const CharsRef&) = delete;
};

// Every field Word's find has is sent with a search, and every one of a replacement.
constexpr uint16_t kSearchMask = 255;
constexpr uint16_t kReplaceMask = 2047;
// An offered form is the field's text only as it is written.
constexpr uint32_t kCompareAsWritten = 0x1000;

// Unchanged counts as success here: the analysis gives it for an empty field or a word that needs
// no new readings, and the search may then go on with what the engine already holds.
bool Accepts(int32_t result) {
    return result == 0 || result == frcode::Unchanged;
}

} // namespace

// The wildcard flag is always set because the text sent is the engine's wildcard pattern, not the
// word itself. `matchCase_` is tested against 1 because it can hold values other than 0 and 1.
uint16_t CFind_Search::SearchFlags() const {
    uint16_t flags = searchflag::WholeWords | searchflag::Wildcards;
    if (!forward_) flags |= searchflag::Backward;
    if (matchCase_ == 1) flags |= searchflag::MatchCase;
    return flags;
}

uint32_t CFind_Search::CodePage() const {
    return GetAnsiCodePageOfLangId(engine_->GetDictionaryLanguage());
}

// Works for both directions by comparing them with the purpose. Searching forward (true against
// false) goes to the end of the hit, searching backward to its start. Replacing forward (true
// against true) goes to the start, replacing backward to the end.
void CFind_Search::Collapse(CVELT_IWApiMngr* access, bool towardsHit) {
    // Searching collapses away from the hit, replacing collapses onto it.
    if (forward_ != towardsHit)
        (void)access->CollapseToEnd(); // what the next step finds tells any failure
    else
        (void)access->CollapseToStart();
}

// Lets Word find candidates by the pattern and accepts only those FindFormOfHit matches to an
// entry of the forms list. Returns Accepted with the hit recorded, SearchEnded when the user stops
// or nothing is left, AccessFailed on a document error, and 0 when there is no pattern.
int32_t CFind_Search::SearchDocument(const char* forms, uint16_t bytes, uint16_t count,
                                     const char* pattern, bool continued) {
    (void)count; // the list's own terminators bound it
    if (!pattern) return 0;
    CVELT_IWApiMngr* access = engine_->GetAccessManager();
    CharsRef chars(engine_);
    if (!access || !chars.chars) return frcode::Unchanged;
    forward_ = face_->IsForward();
    // Only a new search takes over match case and records where it started. A continued one keeps
    // these and the counters, so the closing question still depends on the original starting
    // point.
    if (!continued) {
        matchCase_ = face_->IsMatchCase() ? 1 : 0;
        int32_t start = 0, end = 0, selected = 0;
        if (access->IsAtDocumentStart(&start) != 0) return frcode::AccessFailed;
        // The end is asked about only when the point is not at the start, so `atStart_` and
        // `atEnd_` are not both set, even in an empty document.
        if (!start && access->IsAtDocumentEnd(&end) != 0) return frcode::AccessFailed;
        if (access->IsSelectionNonEmpty(&selected, forward_ ? 1 : 0) != 0)
            return frcode::AccessFailed;
        atStart_ = start != 0;
        atEnd_ = end != 0;
        inSelection_ = selected != 0;
        hits_ = 0;
        replacements_ = 0;
    }
    // Leaves the current selection on the side the search is heading for, so that the hit shown
    // last is not found again.
    Collapse(access, false);
    const uint16_t flags = SearchFlags();
    const uint32_t codePage = CodePage();
    if (access->BeginSearch(pattern, flags, kSearchMask, codePage) != 0)
        return frcode::AccessFailed;
    for (;;) {
        int32_t found = 0;
        if (access->GetFound(&found) != 0) return frcode::AccessFailed;
        if (found) {
            char hit[kHostHitBufferSize] = {};
            if (access->PrepareHit() != 0 || access->GetHitText(hit, sizeof hit, codePage) != 0)
                return frcode::AccessFailed;
            tagCasePattern casePattern = {};
            // The pattern can match words that are no form of the search word, so each candidate
            // is compared with the list. A negative result means no form matched; a null list is
            // passed as an empty one.
            if (FindFormOfHit(chars.chars, hit, sizeof hit, forms ? forms : "", forms ? bytes : 0,
                              matchCase_ == 1, &casePattern) >= 0) {
                ++hits_;
                (void)chars.chars->ApplyCasePattern(hit, &casePattern); // the hit is a word
                char text[kFindWordSize] = {};
                chars.chars->FromInternalText(hit, text, sizeof text);
                // The same text becomes the last hit and the content of the search field. That
                // lets AnalyseSearchWord recognise the field as unchanged at the next press, so
                // that the search continues instead of starting over.
                engine_->SetLastHit(text);
                face_->SetSearchText(text);
                return frcode::Accepted;
            }
            // Steps past the rejected candidate before searching on; without this the next find
            // could stop at the same word again.
            Collapse(access, false);
            if (access->SearchNext() != 0) return frcode::AccessFailed;
            continue;
        }
        const int32_t answer =
            hits_ ? AskWrapAfterHits(access, inSelection_, atStart_, atEnd_, forward_)
                  : AskWrap(access, inSelection_, atStart_, atEnd_, forward_);
        // Anything but Yes ends the run, including the OK of a box that only reports the end.
        if (answer != kAnswerYes) return frcode::SearchEnded;
        // Starts again from the point Ask moved to. For a forward search begun in mid-document,
        // Yes moves to the start and sets `atStart_`; when that pass also runs out, Ask shows an
        // OK-only box and the loop ends.
        if (access->BeginSearch(pattern, flags, kSearchMask, codePage) != 0)
            return frcode::AccessFailed;
    }
}

// Stores the arguments in the members because Ask reads and updates the state there. This variant
// adds the line that nothing was found.
int32_t CFind_Search::AskWrap(CVELT_IWApiMngr* access, bool inSelection, bool atStart, bool atEnd,
                              bool forward) {
    inSelection_ = inSelection;
    atStart_ = atStart;
    atEnd_ = atEnd;
    forward_ = forward;
    return Ask(access, false);
}

// Same as AskWrap, but leaves out the not-found line because the run has already accepted a hit.
int32_t CFind_Search::AskWrapAfterHits(CVELT_IWApiMngr* access, bool inSelection, bool atStart,
                                       bool atEnd, bool forward) {
    inSelection_ = inSelection;
    atStart_ = atStart;
    atEnd_ = atEnd;
    forward_ = forward;
    return Ask(access, true);
}

// Builds the message from text ids, shows it, and moves the search point if the answer allows. The
// longest message has four lines (document done, not found, continue, from start or end), which
// exactly fills `ids`; another line needs a larger array.
int32_t CFind_Search::Ask(CVELT_IWApiMngr* access, bool withHits) {
    int32_t ids[4];
    int32_t n = 0;
    const auto add = [&](int32_t id) { ids[n++] = id; };
    const auto notFound = [&] {
        if (!withHits) add(findtext::NotFound);
    };
    // Where the search point goes on Yes (or, for the boxes with OK alone, at once).
    enum class Move { None, ToStart, ToEnd } move = Move::None;
    bool yesNo = true;
    if (inSelection_) {
        add(findtext::SelectionDone);
        notFound();
        add(findtext::RestOfDocument);
    } else if (!atStart_ && !atEnd_) {
        add(findtext::DocumentDone);
        notFound();
        add(findtext::Continue);
        add(forward_ ? findtext::FromStart : findtext::FromEnd);
        move = forward_ ? Move::ToStart : Move::ToEnd;
    } else if (atStart_) {
        // A forward search that began at the start has covered the whole document, so there is
        // nothing to offer and the box has OK alone. A backward one had nothing before it, so it
        // offers to go on from the end.
        if (forward_) {
            add(findtext::EndReached);
            notFound();
            yesNo = false;
        } else {
            add(findtext::StartReached);
            add(findtext::Continue);
            add(findtext::FromEnd);
        }
        move = Move::ToEnd;
    } else {
        // The mirror case, begun at the end: forward offers the start, while backward has already
        // covered everything and only reports it.
        if (forward_) {
            add(findtext::EndReached);
            add(findtext::Continue);
            add(findtext::FromStart);
        } else {
            add(findtext::StartReached);
            notFound();
            yesNo = false;
        }
        move = Move::ToStart;
    }
    const int32_t answer = face_->MessageBox(ids, n, findtext::Caption, yesNo);
    // Declining leaves the search point and the start and end flags as they were. A box with OK
    // alone makes its move whatever the answer.
    if (yesNo && answer != kAnswerYes) return answer;
    if (move == Move::ToStart) {
        (void)access->GoToDocumentStart(0); // the search that follows tells a failure
        // The flags now describe the new starting point, so the next time the search runs out the
        // question is chosen for a pass begun here.
        atStart_ = true;
        atEnd_ = false;
    } else if (move == Move::ToEnd) {
        (void)access->GoToDocumentEnd(0);
        atEnd_ = true;
        atStart_ = false;
    }
    return yesNo ? answer : kAnswerOk;
}

int32_t CFind_Search::ContinueSearch() {
    return SearchDocument(engine_->GetFormsList(), engine_->GetFormsBytes(),
                          engine_->GetFormsCount(), engine_->GetSearchPattern(), true);
}

// Works on the readings stored in the engine, so both words must have been analysed before it is
// called.
int32_t CFind_Search::CheckReplacementAgreement() {
    return engine_->CheckPartsOfSpeech(
        engine_->GetSearchReadings(), engine_->GetSearchReadingCount(),
        engine_->GetReplacementReadings(), engine_->GetReplacementReadingCount());
}

// Finds the next hit and, when the replacement word agrees, offers its forms in the replacement
// list. OnReplace passes false because it has just analysed both fields; `searchUnchanged` then
// stays true and an existing last hit is enough to continue.
int32_t CFind_Search::DoFind(bool analyse) {
    bool searchUnchanged = true;
    if (analyse) {
        const int32_t search = AnalyseSearchWord();
        if (!Accepts(search)) return 0;
        const int32_t replacement = AnalyseReplacementWord();
        if (!Accepts(replacement)) return 0;
        searchUnchanged = search == frcode::Unchanged;
    }
    int32_t result = 0;
    // Continuing needs both an unchanged word and an earlier hit; otherwise the search starts
    // afresh with new counters and a new starting position.
    if (searchUnchanged && engine_->GetLastHit()[0])
        result = ContinueSearch();
    else
        result = SearchDocument(engine_->GetFormsList(), engine_->GetFormsBytes(),
                                engine_->GetFormsCount(), engine_->GetSearchPattern(), false);
    if (result != 0 && result != frcode::Accepted) return result;
    // Without a replacement word there is nothing to offer, and the hit stays found.
    if (engine_->GetReplacementReadingCount() == 0 || engine_->GetSearchReadingCount() == 0)
        return result;
    const int32_t agreement = CheckReplacementAgreement();
    // The hit stands even when no replacement reading agrees; it is only left without offered
    // forms.
    if (result != frcode::Accepted || agreement == frcode::NoAgreement) return result;
    const tagWordSpan search = {engine_->GetSearchReadings(), engine_->GetSearchReadingCount(), 0,
                                0, 0};
    const tagWordSpan replacement = {engine_->GetReplacementReadings(),
                                     engine_->GetReplacementReadingCount(), 0, 0, 0};
    // Two passes: the first call gets an empty buffer and reports the bytes needed in `used`, then
    // CopyFormList fills a buffer of that size.
    tagListBuffer sizes = {};
    int32_t built = engine_->BuildReplacementForms(&search, &replacement, &sizes);
    if (built != 0) return built;
    // An empty result still gets one zeroed byte, so the buffer is a valid empty string.
    const uint32_t size = sizes.used ? sizes.used : 1u;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]());
    if (!buffer) return 0;
    tagListBuffer list = {0, static_cast<uint16_t>(size), 0, buffer.get()};
    const tagWordSpan none = {nullptr, 0, 0, 0, 0};
    if ((built = engine_->CopyFormList(&none, &list)) != 0) return built;
    FillReplacementCombo(buffer.get(), list.count);
    return result;
}

// The list holds `count` NUL-terminated entries back to back, in internal code. With "ab" and "c"
// the pointer advances 3 bytes, then 2. Old entries are cleared first, so they go even when there
// is no list.
void CFind_Search::FillReplacementCombo(const char* list, uint16_t count) {
    CharsRef chars(engine_);
    face_->ClearReplacements();
    if (!chars.chars || !list) return;
    const char* form = list;
    for (uint16_t i = 0; i < count; ++i) {
        char text[kFindWordSize] = {};
        chars.chars->FromInternalText(form, text, sizeof text);
        face_->AddReplacement(text);
        form += std::strlen(form) + 1;
    }
    if (count > 0) face_->SelectReplacement(0);
    // Opens the list only when there is a choice to make and the dialog is in replace mode.
    if (count > 1 && engine_->GetMode() == 1) face_->DropDownReplacements();
}

// Replaces the hit selected in the document and updates the count shown. Without a last hit it
// returns 0, which lets OnReplace go straight on to the search.
int32_t CFind_Search::ReplaceCurrent() {
    if (!engine_->GetLastHit()[0]) return 0;
    CVELT_IWApiMngr* access = engine_->GetAccessManager();
    if (!access) return frcode::Unchanged;
    const uint32_t codePage = CodePage();
    char hit[kHostHitBufferSize] = {};
    if (access->GetHitText(hit, sizeof hit, codePage) != 0) return frcode::AccessFailed;
    if (!hit[0]) return 0;
    char replacement[kFindWordSize] = {};
    (void)face_->GetReplacementText(replacement, sizeof replacement); // empty replaces by none
    // The direction is read again because the user may have switched it since the hit was found;
    // both the collapse and the search flags depend on it.
    forward_ = face_->IsForward();
    Collapse(access, true);
    if (access->ReplaceHit(hit, replacement, SearchFlags(), kReplaceMask, codePage) != 0)
        return frcode::AccessFailed;
    // The status counts what was replaced: a hit passed over with Find is none.
    ++replacements_;
    char label[256] = {};
    (void)face_->LoadText(findtext::Replacements, label, sizeof label);
    char status[300];
    std::snprintf(status, sizeof status, "%s%d", label, static_cast<int>(replacements_));
    face_->SetStatusText(status);
    return 0;
}

// In find mode the first press only switches to the replace layout. After that each pass replaces
// the current hit if both fields are unchanged, then finds the next.
int32_t CFind_Search::OnReplace(bool all) {
    if (engine_->GetMode() == 0) {
        (void)engine_->SetMode(1); // 0 and 1 are the modes it takes
        face_->SetLayout(1);
        return 0;
    }
    for (;;) {
        const int32_t search = AnalyseSearchWord();
        if (!Accepts(search)) return search;
        const int32_t replacement = AnalyseReplacementWord();
        if (!Accepts(replacement)) return replacement;
        // Both unchanged means the fields still belong to the current hit, so it can be replaced.
        // If either was edited, the hit is left alone and only the agreement is checked before a
        // new search.
        if (search == frcode::Unchanged && replacement == frcode::Unchanged) {
            const int32_t replaced = ReplaceCurrent();
            if (replaced != 0) return replaced;
        } else if (CheckReplacementAgreement() == frcode::NoAgreement) {
            const int32_t ids[] = {findtext::PartsOfSpeech};
            (void)face_->MessageBox(ids, 1, findtext::Caption, false); // OK alone
            return frcode::NoAgreement;
        }
        const int32_t found = DoFind(false);
        // Replacing all goes round again only while the next hit has exactly one offered form.
        // With none or several, it stops at the hit and leaves the decision to the user.
        if (!all || found != frcode::Accepted || face_->GetReplacementCount() != 1) return found;
    }
}

// ---- the fields ----

int32_t CFind_Search::BuildSearchForms(const char* field, bool matchCase) {
    const tagWordSpan readings = {engine_->GetSearchReadings(), engine_->GetSearchReadingCount(), 0,
                                  0, 0};
    tagListBuffer sizes = {};
    // The first pass builds the form array and reports the size in `used`; the list is copied out
    // below once a buffer of that size exists.
    const int32_t built = engine_->BuildSearchFormArray(&readings, &sizes);
    if (built != 0) return built;
    const uint32_t bytes = sizes.used ? sizes.used : 1u;
    std::unique_ptr<char[]> forms(new (std::nothrow) char[bytes]());
    std::unique_ptr<char[]> pattern(new (std::nothrow) char[kFindPatternSize]());
    if (!forms || !pattern) return frcode::NotAvailable;
    const uint16_t length = static_cast<uint16_t>(std::strlen(field));
    // The field's text goes along with the match-case flag, so the copied forms can follow its
    // capitalisation.
    const tagWordSpan word = {field, length, 0, length, matchCase ? kSpanMatchCase : 0};
    tagListBuffer list = {0, static_cast<uint16_t>(bytes), 0, forms.get()};
    if (engine_->CopyFormList(&word, &list) != 0) return frcode::Unchanged;
    // The forms are stored first without a pattern, then again with the one BuildSearchPattern
    // makes from the same list.
    if (engine_->SetSearchForms(forms.get(), list.used, nullptr, list.count) != 0)
        return frcode::NotAvailable;
    const tagWordSpan span = {forms.get(), list.used, 0, 0, matchCase ? kSpanMatchCase : 0};
    tagListBuffer out = {0, kFindPatternSize, 0, pattern.get()};
    if (engine_->BuildSearchPattern(&span, &out) != 0) return frcode::Unchanged;
    if (engine_->SetSearchForms(forms.get(), list.used, pattern.get(), list.count) != 0)
        return frcode::NotAvailable;
    return 0;
}

// Returns Unchanged when the engine's forms still serve, 0 when they were rebuilt, and another
// code when the word could not be analysed.
int32_t CFind_Search::AnalyseSearchWord() {
    char text[kFindWordSize] = {};
    const int32_t length = face_->GetSearchText(text, sizeof text);
    if (length <= 0 || !text[0]) return frcode::Unchanged;
    const bool matchCase = face_->IsMatchCase();
    const char* last = engine_->GetLastHit();
    if (last[0] && std::strncmp(text, last, std::strlen(last)) == 0) {
        // With the same match-case setting nothing needs rebuilding. If only the setting changed,
        // the stored readings are kept and just the forms and pattern are made again; the result 0
        // then makes DoFind start a new search, which takes over the setting.
        if (matchCase_ != 777 && matchCase_ == (matchCase ? 1 : 0)) return frcode::Unchanged;
        return BuildSearchForms(text, matchCase);
    }
    // Cleared before the analysis, so that a failure does not leave the previous word's readings
    // in force.
    engine_->SetSearchReadingCount(0);
    // The word is analysed with its capitalisation whatever the dialog's setting; that setting
    // only affects the forms and the pattern.
    tagWordSpan span = {text, static_cast<uint16_t>(length), 0, static_cast<uint16_t>(length),
                        kSpanMatchCase};
    tagListBuffer list = {0, kFindReadingRoom, 0, engine_->GetSearchReadings()};
    const int32_t analysed = engine_->AnalyseWord(&span, &list);
    if (analysed != 0) return analysed;
    engine_->SetSearchReadingCount(list.count);
    if (list.count == 0) {
        OfferToAddWord(text, frcode::NoSearchReadings);
        return frcode::NoSearchReadings;
    }
    return BuildSearchForms(text, matchCase);
}

// True when the replacement field still shows the selected entry of the offered list. Without a
// selection, or with a different length, it is false before any conversion is done.
bool CFind_Search::IsOfferedForm(const char* text) {
    const int32_t selected = face_->GetReplacementSelection();
    if (selected < 0) return false;
    char item[kFindWordSize] = {};
    if (face_->GetReplacementItem(selected, item, sizeof item) <= 0) return false;
    if (std::strlen(item) != std::strlen(text)) return false;
    CharsRef chars(engine_);
    // Without the character class the texts are compared byte for byte, which is just as strict
    // about case.
    if (!chars.chars) return std::strcmp(item, text) == 0;
    char a[kFindWordSize] = {}, b[kFindWordSize] = {};
    chars.chars->ToInternalText(item, a);
    chars.chars->ToInternalText(text, b);
    return chars.chars->CompareWords(a, b, kCompareAsWritten) == VELT_CW_EQUAL;
}

int32_t CFind_Search::AnalyseReplacementWord() {
    char text[kFindWordSize] = {};
    const int32_t length = face_->GetReplacementText(text, sizeof text);
    if (length <= 0 || !text[0]) return frcode::Unchanged;
    // An offered form was derived from the readings already stored. Analysing it as a new word
    // would replace them, and OnReplace would no longer see the field as unchanged.
    if (IsOfferedForm(text)) return frcode::Unchanged;
    tagWordSpan span = {text, static_cast<uint16_t>(length), 0, static_cast<uint16_t>(length),
                        kSpanMatchCase};
    tagListBuffer list = {engine_->GetReplacementReadingCount(), kFindReadingRoom, 0,
                          engine_->GetReplacementReadings()};
    const int32_t analysed = engine_->AnalyseWord(&span, &list);
    if (analysed == frcode::Unchanged) return analysed;
    if (analysed != 0) return analysed;
    // The count is set only after a successful analysis; zero readings are stored too, so DoFind
    // then offers no replacement forms.
    engine_->SetReplacementReadingCount(list.count);
    if (list.count == 0) {
        OfferToAddWord(text, frcode::NoReplacementReadings);
        return frcode::NoReplacementReadings;
    }
    return 0;
}

// Asks with a text chosen by which word lacked a reading. The callers return their own code
// whatever the answer, so the current search or replacement stops either way.
void CFind_Search::OfferToAddWord(const char* word, int32_t kind) {
    const int32_t ids[] = {kind == frcode::NoSearchReadings ? findtext::AddSearchWord
                                                            : findtext::AddReplacementWord};
    if (face_->MessageBox(ids, 1, findtext::Caption, true) == kAnswerYes && word && word[0])
        (void)AddWordToUserDictionary(word); // its result is not shown
}

int32_t CFind_Search::AddWordToUserDictionary(const char*) {
    return frcode::NotAvailable;
}
