// The synonym collection of a search: every line of every article found becomes a CSynonym of
// the article's group, put into the looked-up word's form where the morphology allows, then
// sorted and renumbered.
#include <cstring>
#include <memory>
#include <utility>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "engines/thesaurus/thesaurus.h"

namespace {

// A first filter only: word-text lines pass here, but CollectArticle keeps them just when they
// turn out to be antonyms.
bool IsSynonymLine(int32_t type) {
    return type == articles::kLineLanguage1 || type == articles::kLineLanguage2 ||
           type == articles::kLineWordText;
}

} // namespace

// Runs the whole collection for the hits of the last search. The answer tells whether at least one
// article was read, not whether a synonym came out of it.
bool CThesaurus::CollectSynonyms(CObjectCollection<CSynonym>* collection) {
    groupCounter_ = 0;
    meaningCount_ = 0;
    // The kept forms are keyed by positions in the kept readings and were built from the previous
    // word, so both caches must be emptied together, before anything is collected.
    FreeKnownForms();
    knownSynonymCount_ = knownReadingCount_ = 0;
    // -1 stands for not asked yet; IsIndeclinableReading fills in the answer at its first use.
    for (int8_t& known : indeclinable_)
        known = -1;
    if (!collection) return false;
    bool read = false;
    for (int32_t i = 0; i < hitCount_; ++i) {
        // A removed hit still uses up a group number, so that the group equals the hit's index;
        // the renumbering below closes the gaps.
        const int32_t offset = hitArticles_[i];
        if (offset != kRemovedHit) {
            CDocumentArticle article(generator_.get(), generator_.get());
            // The sign is tested before the cast, and the range before the pointer is formed. An
            // unreadable article ends the loop, but what was collected up to then is still sorted
            // and returned.
            if (offset < 0 || static_cast<uint32_t>(offset) >= docsSize_ ||
                !article.ReadFromDocs(docs_ + offset, docsSize_ - static_cast<uint32_t>(offset)))
                break;
            read = true;
            CollectArticle(article, i, hits_[i].readingIndex, offset, collection);
        }
        ++groupCounter_;
    }
    // Has to come before the sort, because it works by raising group numbers.
    OwnPartOfSpeechFirst(collection);
    collection->Sort(true);
    // Numbers the groups from 0 without gaps: 0, 0, 2, 5 become 0, 0, 1, 2. The old number is
    // saved before it is overwritten, and the test for i == 0 is needed because the first group
    // may itself be 0.
    int32_t group = -1, previous = 0;
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        CSynonym* synonym = collection->GetAt(i);
        if (i == 0 || synonym->group != previous) ++group;
        previous = synonym->group;
        synonym->group = group;
    }
    return read;
}

// Turns the synonym lines of one article into CSynonym objects of the current group. Until
// AddSynonym takes an object over it belongs to this method, hence the cleanup around the labels.
void CThesaurus::CollectArticle(const CDocumentArticle& article, int32_t hit, int32_t reading,
                                int32_t docsOffset, CObjectCollection<CSynonym>* collection) {
    const bool antonymPair = article.IsAntonymPair();
    for (int32_t l = 0; l < article.GetLineCount(); ++l) {
        const CDocumentLine* line = article.GetLine(l);
        if (!IsSynonymLine(line->lineType)) continue;
        CSynonym* synonym = ARTICLE_NEW(CSynonym, line->text);
        try {
            synonym->sortByWord = false;
            synonym->order = l;
            const int32_t labels = line->GetLabelCount();
            if (labels > 0) {
                std::unique_ptr<const char*[]> texts(ARTICLE_NEW_ARRAY(const char*, labels));
                for (int32_t k = 0; k < labels; ++k)
                    texts[k] = line->GetLabel(k);
                synonym->SetLabels(texts.get(), labels);
            }
        } catch (...) {
            delete synonym;
            throw;
        }
        // The order matters: the test follows the constructor and SetLabels but precedes the
        // antonymPair flag, so an article that is an antonym pair does not by itself keep its
        // word-text lines.
        if (line->lineType == articles::kLineWordText && !synonym->antonym) {
            delete synonym;
            continue;
        }
        // The first four bytes are the part of speech that OwnPartOfSpeechFirst later reads from
        // the heads.
        std::memcpy(synonym->info, line->info, sizeof synonym->info);
        // The head is the line on which the search hit this article.
        synonym->head = l == hits_[hit].lineIndex;
        synonym->group = groupCounter_;
        synonym->readingIndex = reading;
        if (antonymPair) synonym->antonym = true;
        AddSynonym(synonym, reading, docsOffset, collection);
    }
}

// Takes the synonym: into the collection, or replaced by its forms and deleted.
void CThesaurus::AddSynonym(CSynonym* synonym, int32_t reading, int32_t docsOffset,
                            CObjectCollection<CSynonym>* collection) {
    try {
        // Forms are made only for a single looked-up word with a valid reading that inflects;
        // otherwise the synonym goes in as written.
        if (wordCount_ == 1 && reading >= 0 && reading < readingCount_ &&
            !IsIndeclinableReading(reading)) {
            const _VELT_Article* found = nullptr;
            // The pointer leads into the cache or the scratch array and holds until the next call
            // of SynonymReadings, which nothing in the loop makes.
            const int32_t count = SynonymReadings(synonym->GetWord(), &found);
            for (int32_t k = 0; k < count; ++k) {
                const _VELT_Article& q = found[k];
                // With several readings, one is accepted only if it shares the looked-up reading's
                // record or its links lead to this article. A sole reading needs no such choice.
                if (count > 1 && q.addInfoIndex != readings_[reading].addInfoIndex &&
                    !CanReach(static_cast<uint32_t>(q.addInfoIndex), docsOffset))
                    continue;
                if (!generator_->AreClassesCompatible(&readings_[reading], &q)) continue;
                // The first reading that yields forms settles it, and the synonym as written is
                // discarded.
                if (MakeForms(synonym, reading, q, collection)) {
                    delete synonym;
                    return;
                }
            }
        }
        (void)collection->Add(synonym, false); // -1 only for a unique add
    } catch (...) {
        delete synonym;
        throw;
    }
    // Counts heads kept as written; MakeForms has counted those it replaced, so no head is counted
    // twice.
    if (synonym->head) ++meaningCount_;
}

// Gives the dictionary's readings of a synonym through a hash table with linear probing, so a word
// that recurs within one search is looked up once while there is room.
int32_t CThesaurus::SynonymReadings(const char* word, const _VELT_Article** readings) {
    if (!knownSlots_) {
        std::unique_ptr<SynonymReadingsEntry[]> words(
            ARTICLE_NEW_ARRAY(SynonymReadingsEntry, kKnownSynonymsRoom));
        std::unique_ptr<_VELT_Article[]> found(
            ARTICLE_NEW_ARRAY(_VELT_Article, kKnownReadingsRoom));
        // Allocated last because knownSlots_ is the sign that all three arrays exist: if an
        // allocation throws, it stays null and the next call starts afresh.
        knownSlots_.reset(ARTICLE_NEW_ARRAY(int32_t, kKnownSlots));
        knownSynonyms_ = std::move(words);
        knownReadings_ = std::move(found);
        knownSynonymCount_ = 0;
    }
    // CollectSynonyms resets only the count, so the slots of the previous search are cleared here,
    // before the first word is kept.
    if (knownSynonymCount_ == 0)
        for (int32_t i = 0; i < kKnownSlots; ++i)
            knownSlots_[i] = -1;
    const size_t length = std::strlen(word);
    // FNV-1a over the bytes of the word.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(word[i])) * 16777619u;
    // The mask requires a power of two for kKnownSlots. The probe ends only at a match or an empty
    // slot, so the table must have more slots than words kept.
    int32_t slot = static_cast<int32_t>(hash & (kKnownSlots - 1));
    for (; knownSlots_[slot] >= 0; slot = (slot + 1) & (kKnownSlots - 1)) {
        const SynonymReadingsEntry& entry = knownSynonyms_[knownSlots_[slot]];
        if (std::strcmp(entry.word, word) == 0) {
            *readings = &knownReadings_[entry.first];
            return entry.count;
        }
    }
    // Past the room (or a word too long to keep) the dictionary is asked each time.
    const bool kept = knownSynonymCount_ < kKnownSynonymsRoom &&
                      knownReadingCount_ + kReadingsRoom <= kKnownReadingsRoom &&
                      length < static_cast<size_t>(kWordRoom);
    // A kept word needs kReadingsRoom free places in advance, as the results are written straight
    // into the store. The scratch array is overwritten by the next word that is not kept.
    _VELT_Article* into = kept ? &knownReadings_[knownReadingCount_] : scratchReadings_;
    searcher_->Lookup(word);
    const int32_t count = searcher_->GetResults(into, kReadingsRoom, false);
    *readings = into;
    if (kept) {
        SynonymReadingsEntry& entry = knownSynonyms_[knownSynonymCount_];
        std::memcpy(entry.word, word, length + 1);
        entry.first = knownReadingCount_;
        entry.count = count;
        // slot still points at the empty place where the probe stopped. A word without readings is
        // kept as well, taking no room among the readings.
        knownSlots_[slot] = knownSynonymCount_++;
        knownReadingCount_ += count > 0 ? count : 0;
    }
    return count;
}

// Adds the synonym's forms that match the looked-up word's, leaving the synonym itself to the
// caller. True means the caller must delete it, false that no form exists and it should stay as
// written.
bool CThesaurus::MakeForms(CSynonym* synonym, int32_t reading, const _VELT_Article& target,
                           CObjectCollection<CSynonym>* collection) {
    char** forms = nullptr;
    bool owned = true;
    const int32_t n = AnalogousForms(reading, target, &forms, &owned);
    bool replaced = false, appended = false;
    try {
        for (int32_t j = 0; j < n; ++j) {
            CSynonym* clone = synonym->Clone();
            clone->SetWord(forms[j]);
            // Set while the clone is compared with the others, and cleared once it is in the
            // collection.
            clone->generatedForm = true;
            // A generated form equals only a synonym of its own meaning, and the meaning being
            // collected is the collection's tail: the earlier meanings are not compared.
            int32_t first = collection->GetCount();
            while (first > 0 && collection->GetAt(first - 1)->group == clone->group)
                --first;
            CSynonym* duplicate = nullptr;
            for (int32_t i = first; i < collection->GetCount() && !duplicate; ++i)
                if (collection->GetAt(i)->IsEqual(*clone)) duplicate = collection->GetAt(i);
            if (duplicate) {
                delete clone;
                // A head whose form another line of its meaning already gave (зала and зал,
                // one a form of the other) makes that synonym the head: the meaning is never
                // lost.
                if (synonym->head && !duplicate->head) {
                    duplicate->head = true;
                    ++meaningCount_;
                    replaced = appended = true;
                    break;
                }
                continue;
            }
            // The clone is ours until Add succeeds, so a throw must free it here; the outer
            // handler frees only the forms.
            try {
                (void)collection->Add(clone, false); // -1 only for a unique add
            } catch (...) {
                delete clone;
                throw;
            }
            clone->generatedForm = false;
            // Marks only form 0: if that one was a duplicate, a later form does not inherit the
            // mark.
            clone->firstForm = j == 0;
            replaced = appended = true;
            // A head contributes a single form, so its meaning is counted once; other synonyms add
            // every distinct form.
            if (synonym->head) {
                ++meaningCount_;
                break;
            }
        }
    } catch (...) {
        if (owned) FreeAnalogousForms(forms, n);
        throw;
    }
    // Forms that went into the cache are freed by FreeKnownForms instead.
    if (owned) FreeAnalogousForms(forms, n);
    // True for every n above 0: either a form was added or made a head, or all of them were
    // present already and the synonym would only repeat them.
    return replaced || (n > 0 && !appended);
}

// Builds the forms for a pair of looked-up reading and target reading, or returns those kept
// earlier in the search. owned tells the caller whether it has to free them.
int32_t CThesaurus::AnalogousForms(int32_t reading, const _VELT_Article& target, char*** forms,
                                   bool* owned) {
    *owned = true;
    // Only a target inside the kept readings has a position that can serve as a key; one in the
    // scratch array is soon overwritten.
    const bool kept = knownReadings_ && &target >= &knownReadings_[0] &&
                      &target < &knownReadings_[0] + knownReadingCount_;
    const int32_t index = kept ? static_cast<int32_t>(&target - &knownReadings_[0]) : -1;
    if (kept && knownForms_)
        for (int32_t i = knownFormHeads_[index]; i >= 0; i = knownForms_[i].next)
            if (knownForms_[i].reading == reading) {
                *forms = knownForms_[i].forms;
                *owned = false;
                return knownForms_[i].count;
            }
    const int32_t n =
        generator_->BuildAnalogousForms(currentWord_, readings_[reading], target, forms);
    if (!kept || knownFormCount_ >= kKnownFormsRoom) return n;
    if (!knownForms_) {
        // knownForms_ shows that both arrays exist, so a failure resets it. The new forms are
        // freed here because MakeForms enters its own try block only after this call returns.
        try {
            std::unique_ptr<int32_t[]> heads(ARTICLE_NEW_ARRAY(int32_t, kKnownReadingsRoom));
            knownForms_.reset(ARTICLE_NEW_ARRAY(KnownForms, kKnownFormsRoom));
            knownFormHeads_ = std::move(heads);
        } catch (...) {
            knownForms_.reset();
            FreeAnalogousForms(*forms, n);
            throw;
        }
        for (int32_t i = 0; i < kKnownReadingsRoom; ++i)
            knownFormHeads_[i] = -1;
    }
    // The new entry goes to the front of its target's chain. For target 5, entry 0 gets next -1;
    // if entry 1 has the same target, it gets next 0 and the head becomes 1.
    knownForms_[knownFormCount_] = {index, reading, *forms, n, knownFormHeads_[index]};
    knownFormHeads_[index] = knownFormCount_++;
    *owned = false;
    return n;
}

// Resets just the chain heads in use and keeps the arrays for the next search. With nothing kept
// the loop does not run, so the arrays need not exist.
void CThesaurus::FreeKnownForms() {
    for (int32_t i = 0; i < knownFormCount_; ++i) {
        FreeAnalogousForms(knownForms_[i].forms, knownForms_[i].count);
        knownFormHeads_[knownForms_[i].target] = -1;
    }
    knownFormCount_ = 0;
}

// Reads the part of speech from the first four bytes of the article info; -1 means a reading out
// of range or without info.
int32_t CThesaurus::ReadingPartOfSpeech(int32_t reading) const {
    if (reading < 0 || reading >= readingCount_) return -1;
    std::unique_ptr<CMorphWord> word(
        CMorphWord::FromArticleRecord(readings_[reading], generator_->GetCharClass(), 3));
    uint8_t info[16] = {};
    if (!generator_->GetArticleInfo(*word, info)) return -1;
    int32_t pos = -1;
    std::memcpy(&pos, info, sizeof pos);
    return pos;
}

// Moves the meanings whose head shares its reading's part of speech ahead of the rest. With 3
// groups, of which 0 and 2 are of another kind, the numbers become 3, 1, 5; after sorting and
// renumbering, the old group 1 is first.
void CThesaurus::OwnPartOfSpeechFirst(CObjectCollection<CSynonym>* collection) {
    if (wordCount_ != 1 || groupCounter_ <= 0) return;
    int32_t readingPos[kReadingsRoom];
    for (int32_t k = 0; k < kReadingsRoom; ++k)
        readingPos[k] = -2; // not asked yet
    // Per group: 1 its head is of its reading's part of speech, 2 of another, 0 unknown.
    std::unique_ptr<int8_t[]> kind(ARTICLE_NEW_ARRAY(int8_t, groupCounter_));
    std::memset(kind.get(), 0, static_cast<size_t>(groupCounter_));
    bool own = false, other = false;
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        const CSynonym* synonym = collection->GetAt(i);
        const int32_t r = synonym->readingIndex;
        if (!synonym->head || synonym->group < 0 || synonym->group >= groupCounter_ || r < 0 ||
            r >= kReadingsRoom)
            continue;
        // -2 is replaced by the answer, even by -1 for unknown, so each reading is analysed once.
        if (readingPos[r] == -2) readingPos[r] = ReadingPartOfSpeech(r);
        int32_t headPos = -1;
        std::memcpy(&headPos, synonym->info, sizeof headPos);
        if (readingPos[r] < 0) continue;
        const bool same = headPos == readingPos[r];
        kind[synonym->group] = same ? 1 : 2;
        (same ? own : other) = true;
    }
    // With only one kind present there is nothing to move.
    if (!own || !other) return;
    // The groups of another part of speech keep their order after every group of the own one.
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        CSynonym* synonym = collection->GetAt(i);
        if (synonym->group >= 0 && synonym->group < groupCounter_ && kind[synonym->group] == 2)
            synonym->group += groupCounter_;
    }
}

// Whether every form of the looked-up word's reading is the word itself (an indeclinable such
// as метро): its synonyms then stay as written.
bool CThesaurus::IsIndeclinableReading(int32_t reading) {
    // The reading must be a valid index, which AddSynonym checks before it calls.
    if (indeclinable_[reading] >= 0) return indeclinable_[reading] == 1;
    char formText[kFormRoom];
    // any is needed because a reading that gives no form at all would otherwise pass as
    // indeclinable; the loop stops at the first form that differs.
    bool any = false, all = true;
    for (int32_t form = 0; form < kFormsTried && all; ++form) {
        if (generator_->GetArticleForm(readings_[reading], form, formText) < 0) continue;
        any = true;
        all = std::strcmp(formText, currentWord_) == 0;
    }
    indeclinable_[reading] = any && all ? 1 : 0;
    return any && all;
}

// Whether the article can be reached from the record through its links. The test keeps its
// own visited set, so that a cycle of links ends, and its own stack (never deeper than that set).
bool CThesaurus::CanReach(uint32_t reference, int32_t docsOffset) {
    reachedCount_ = 0;
    int32_t depth = 0;
    auto visit = [&](uint32_t offset) {
        // Offset 0 and offsets past the data name no record. Once kListRoom records are noted no
        // further links are followed, which also keeps both arrays within bounds.
        if (offset == 0 || offset >= refsSize_ || reachedCount_ >= kListRoom) return;
        for (int32_t i = 0; i < reachedCount_; ++i)
            if (reached_[i] == offset) return;
        // Noted when pushed, not when read, so a record enters the stack at most once.
        reached_[reachedCount_++] = offset;
        walkNext_[depth++] = static_cast<int32_t>(offset);
    };
    visit(reference);
    std::unique_ptr<CAdditionalInformation> record(ARTICLE_NEW(CAdditionalInformation));
    while (depth > 0) {
        const auto offset = static_cast<uint32_t>(walkNext_[--depth]);
        if (!ReadRefsRecord(offset, record.get())) continue; // this way reaches nothing
        const int32_t* entries = record->GetReferences();
        for (int32_t i = 0; i < record->GetReferenceCount(); ++i) {
            const uint32_t entry = static_cast<uint32_t>(entries[i]);
            // An entry that names its own record leads nowhere new, with or without the link bit.
            if ((entry & ~kReferenceLink) == offset) continue;
            // Compared with the link bit still in place: an entry without it is an article's
            // offset, one with it leads to another record to visit.
            if (static_cast<int32_t>(entry) == docsOffset) return true;
            if (entry & kReferenceLink) visit(entry & ~kReferenceLink);
        }
    }
    return false;
}
