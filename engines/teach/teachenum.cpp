/*
 * Works out which lemmas a word could stand for, either as hypotheses for teaching it or as
 * readings the dictionaries already hold. Both Generate methods take the word of an explicit
 * article as it stands; otherwise they pull analysis records from the core, and WalkGroups turns
 * each group into pairs of reading and lemma for a visitor that filters them. FindInWord looks for
 * the place of what passes in the caller's text, and the list is sorted once at the end. The
 * Create functions run Generate before they hand the object out, so a caller gets a filled list or
 * an error code.
 */
#include "engines/teach/teachenum.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "morph/check.h"
#include "morph/morftables.h"

namespace {

constexpr uint64_t kGroupRoom = 7;

// The groups of analysis records: a head whose class numbers name its readings, each reading
// naming its lemma record. Link bytes outside the group are passed over.
template <class Visit> tagVELTErrorCode WalkGroups(CVELT_IEnum* records, Visit visit) {
    tagAnalysisItem group[kGroupRoom];
    for (;;) {
        uint64_t count = kGroupRoom;
        const tagVELTErrorCode r = records->Next(group, &count);
        if (r == VELT_E_END_OF_DATA) return VELT_OK;
        // A group larger than the room of seven records is skipped and the walk goes on, so one
        // long group does not end the whole enumeration.
        if (r == VELT_E_BUFFER_TOO_SMALL) {
            (void)records->Skip(1);
            continue;
        }
        if (r != VELT_OK) return r;
        if (count == 0) continue;
        // The pairs point into group, which the next round overwrites; a visitor has to copy
        // whatever it wants to keep.
        std::vector<std::pair<const tagAnalysisItem*, const tagAnalysisItem*>> readings;
        const tagAnalysisItem& head = group[0];
        for (int i = 0; i < head.article.classCount && i < 16; ++i) {
            // Class numbers count records from 1, and 0 names none. With three records, a head
            // class of 2 names group[1] as the reading; if that record's first class is 3,
            // group[2] is its lemma. The unsigned cast turns a negative byte into a large number,
            // which the range check then rejects.
            const uint32_t readingAt = static_cast<uint8_t>(head.article.classes[i]);
            if (readingAt == 0 || readingAt > count) continue;
            const tagAnalysisItem& reading = group[readingAt - 1];
            const uint32_t lemmaAt = static_cast<uint8_t>(reading.article.classes[0]);
            if (lemmaAt == 0 || lemmaAt > count) continue;
            readings.push_back({&reading, &group[lemmaAt - 1]});
        }
        // The visitor also answers VELT_OK for a group it turns down, so any other code is a real
        // failure and ends the walk. The list may be empty here.
        const tagVELTErrorCode visited = visit(readings);
        if (visited != VELT_OK) return visited;
    }
}

// The lemma of a record: its paradigm's normal form, or the text as written.
std::string LemmaText(CVELT_IMorf* morf, const tagAnalysisItem& record) {
    // A negative group index means there is no paradigm to ask. The article is copied because
    // GetNormalForm takes a pointer it may write through, while the record is const.
    if (record.article.groupIndex >= 0) {
        _VELT_Article article = record.article;
        char normal[64] = {};
        if (morf->GetNormalForm(&article, normal, sizeof normal) == VELT_OK && normal[0])
            return normal;
    }
    // The text field may fill its array without a terminating zero, so the length is bounded by
    // the field's size.
    return std::string(record.text, strnlen(record.text, sizeof record.text));
}

// The place of a text inside the analysis's word, in the caller's text; with unique, only a
// text that occurs once counts.
void FindInWord(const tagTeachWordAnalysis& analysis, const std::string& text, bool unique,
                uint16_t* start, uint16_t* length) {
    *start = *length = 0;
    if (text.empty()) return;
    const std::string word(analysis.word);
    const size_t at = word.find(text);
    if (at == std::string::npos) return;
    // The second search starts one byte after the first hit, so overlapping hits count too. In
    // "banana", "na" is found at 2 and again at 4: with unique the range stays 0, 0, without it
    // the place at 2 is taken.
    if (unique && word.find(text, at + 1) != std::string::npos) return;
    (void)MapVisibleRange(&analysis, analysis.wordStart, static_cast<uint16_t>(at),
                          static_cast<uint16_t>(text.size()), start, length);
}

void CopyLemma(char (&to)[64], const std::string& text) {
    // Clearing the array first keeps the copy terminated: a lemma of 64 bytes or more is cut to
    // 63. The duplicate checks compare these cut texts, not the full ones.
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text.data(), std::min(text.size(), sizeof to - 1));
}

bool Known(CVELT_ICheck* check, const tagTeachDicEntry* entries, uint64_t count,
           const std::string& text, uint32_t flags, tagVELTErrorCode* error) {
    // The result starts at 0, so a check that fails without writing it reads as not known. Callers
    // must look at error before they trust the answer.
    uint32_t result = 0;
    *error = check->CheckWord(entries, count, text.c_str(), flags, &result);
    return (result & VELT_CHECK_CORRECT) != 0;
}

} // namespace

int CompareHypotheses(const tagTeachHypothesis& a, const tagTeachHypothesis& b) {
    // A hypothesis whose lemma was not found in the text has length 0 and goes behind one that has
    // a place: lengths 0 and 3 give 3, so a comes after b.
    if ((a.lemmaLength == 0 || b.lemmaLength == 0) && a.lemmaLength != b.lemmaLength)
        return static_cast<int>(b.lemmaLength) - static_cast<int>(a.lemmaLength);
    const int ae = a.lemmaStart + a.lemmaLength, be = b.lemmaStart + b.lemmaLength;
    if (a.lemmaStart == b.lemmaStart) return ae - be;
    if (ae == be) return static_cast<int>(b.lemmaStart) - static_cast<int>(a.lemmaStart);
    return static_cast<int>(a.lemmaStart) - static_cast<int>(b.lemmaStart);
}

int CompareReadings(const tagTeachReading& a, const tagTeachReading& b) {
    // As with the hypotheses, a reading without a place in the text goes last.
    if ((a.length == 0 || b.length == 0) && a.length != b.length)
        return static_cast<int>(b.length) - static_cast<int>(a.length);
    // The earlier end comes first; at equal ends the later start, which is the shorter range,
    // wins. Start 2 with length 4 goes before start 0 with length 6: both end at 6, and 0 - 2 is
    // negative.
    const int ae = a.start + a.length, be = b.start + b.length;
    if (ae != be) return ae - be;
    return static_cast<int>(b.start) - static_cast<int>(a.start);
}

tagVELTErrorCode CEnumHypoth::Generate(CVELT_IMorf* morf, CVELT_ICheck* check,
                                       CTeach_ICustom* rules, const tagTeachDicEntry* entries,
                                       uint64_t count, const tagTeachWordAnalysis& analysis) {
    // The reading's range is not part of the comparison, so of two hypotheses with the same lemma
    // at the same place the first one found stays, with its own reading range.
    const auto add = [&](const tagTeachHypothesis& h) {
        for (const tagTeachHypothesis& other : items_)
            if (std::strcmp(other.lemma, h.lemma) == 0 && other.lemmaStart == h.lemmaStart &&
                other.lemmaLength == h.lemmaLength)
                return VELT_OK;
        try {
            items_.push_back(h);
        } catch (const std::bad_alloc&) {
            return VELT_E_OUT_OF_MEMORY;
        }
        return VELT_OK;
    };
    // Takes the word itself as the lemma, with one range serving as both lemma and reading.
    const auto whole = [&](uint16_t start, uint16_t length) {
        tagTeachHypothesis h = {};
        CopyLemma(h.lemma, analysis.word);
        h.lemmaStart = h.readingStart = start;
        h.lemmaLength = h.readingLength = length;
        return add(h);
    };
    // An explicit article needs no analysis. Its range is the whole token, while the fallback
    // further down uses the word's range.
    if (analysis.explicitArticle.word[0]) {
        const tagVELTErrorCode r = whole(analysis.tokenStart, analysis.tokenLength);
        if (r != VELT_OK) return r;
    } else {
        const uint32_t checkFlags = rules->GetCheckFlags();
        CVELT_IEnum* forms = nullptr;
        tagVELTErrorCode r = morf->EnumForms(analysis.word, checkFlags, &forms);
        if (r != VELT_OK) {
            ReleaseAndClear(&forms);
            return r;
        }
        r = WalkGroups(forms, [&](const auto& readings) {
            std::vector<bool> known(readings.size(), true);
            for (size_t i = 0; i < readings.size(); ++i) {
                const std::string lemma = LemmaText(morf, *readings[i].second);
                // One excluded lemma drops the whole group, not just its own reading.
                if (rules->IsExcludedWord(lemma.c_str())) return VELT_OK; // mask 0
                tagVELTErrorCode error = VELT_OK;
                known[i] = Known(check, entries, count, lemma,
                                 checkFlags | 0x20 | readings[i].second->flags, &error);
                if (error != VELT_OK) return error;
            }
            const size_t unknown =
                static_cast<size_t>(std::count(known.begin(), known.end(), false));
            // A group counts only when exactly one of its lemmas is unknown, since that is the one
            // worth teaching. With known, unknown, known the middle one goes on; with two unknown,
            // or none, the group gives nothing. An empty group ends here as well.
            if (unknown != 1) return VELT_OK;
            for (size_t i = 0; i < readings.size(); ++i) {
                if (known[i]) continue;
                const tagAnalysisItem& reading = *readings[i].first;
                const std::string lemma = LemmaText(morf, *readings[i].second);
                const bool joined = lemma.find_first_of("-'") != std::string::npos;
                if (readings.size() >= 2) {
                    // In a group of several readings, a lemma with a hyphen, an apostrophe or an
                    // inner dot is passed over. A single dot at the end is allowed: "etc." has its
                    // first dot at 3 and size 4, so it stays, while "e.g." has it at 1 and is
                    // dropped.
                    const size_t dot = lemma.find('.');
                    if (joined || (dot != std::string::npos && dot + 1 != lemma.size())) continue;
                }
                // A reading with piece numbers is kept only when its own word has a hyphen or an
                // apostrophe and the lemma has neither.
                if (reading.pieceNumbers[0] || reading.pieceNumbers[1]) {
                    const char* word = reading.article.word;
                    if (!std::strpbrk(word, "-'") || joined) continue;
                }
                tagTeachHypothesis h = {};
                CopyLemma(h.lemma, lemma);
                // The reading may take its first occurrence, but the lemma must occur just once;
                // otherwise its range stays 0 and the hypothesis sorts behind those with a place.
                FindInWord(analysis, LemmaText(morf, reading), false, &h.readingStart,
                           &h.readingLength);
                FindInWord(analysis, lemma, true, &h.lemmaStart, &h.lemmaLength);
                const tagVELTErrorCode added = add(h);
                if (added != VELT_OK) return added;
            }
            return VELT_OK;
        });
        forms->Release();
        if (r != VELT_OK) return r;
        // When no group gave a hypothesis, the word itself becomes one, so a successful Generate
        // never leaves the list empty.
        if (items_.empty()) {
            r = whole(analysis.wordStart, analysis.wordLength);
            if (r != VELT_OK) return r;
        }
    }
    // The stable sort keeps hypotheses that compare equal in the order they were found.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return CompareHypotheses(a, b) < 0; });
    return VELT_OK;
}

tagVELTErrorCode CEnumSuggest::Generate(CVELT_IMorf* morf, CVELT_ICheck* check, uint32_t checkFlags,
                                        const tagTeachDicEntry* entries, uint64_t count,
                                        const tagTeachWordAnalysis& analysis) {
    // Unlike the hypotheses, a reading has a single range, and all its fields take part in the
    // duplicate check.
    const auto add = [&](const std::string& lemma, uint16_t start, uint16_t length) {
        tagTeachReading reading = {};
        CopyLemma(reading.lemma, lemma);
        reading.start = start;
        reading.length = length;
        for (const tagTeachReading& other : items_)
            if (std::strcmp(other.lemma, reading.lemma) == 0 && other.start == start &&
                other.length == length)
                return VELT_OK;
        try {
            items_.push_back(reading);
        } catch (const std::bad_alloc&) {
            return VELT_E_OUT_OF_MEMORY;
        }
        return VELT_OK;
    };
    if (analysis.explicitArticle.word[0]) {
        const tagVELTErrorCode r = add(analysis.word, analysis.tokenStart, analysis.tokenLength);
        if (r != VELT_OK) return r;
    } else {
        // The word as written goes in first and without a dictionary check, so the list has an
        // entry even when no record follows.
        tagVELTErrorCode r = add(analysis.word, analysis.wordStart, analysis.wordLength);
        if (r != VELT_OK) return r;
        CVELT_IEnum* records = nullptr;
        r = check->EnumArticles(entries, count, analysis.word, checkFlags, &records);
        if (r != VELT_OK) {
            ReleaseAndClear(&records);
            return r;
        }
        r = WalkGroups(records, [&](const auto& readings) {
            for (const auto& reading : readings) {
                const std::string lemma = LemmaText(morf, *reading.second);
                tagVELTErrorCode error = VELT_OK;
                // Here only lemmas the dictionaries know pass, the reverse of the hypotheses, and
                // the check uses the caller's flags without adding the record's.
                const bool known = Known(check, entries, count, lemma, checkFlags, &error);
                if (error != VELT_OK) return error;
                if (!known) continue;
                uint16_t start = 0, length = 0;
                FindInWord(analysis, lemma, true, &start, &length);
                const tagVELTErrorCode added = add(lemma, start, length);
                if (added != VELT_OK) return added;
            }
            return VELT_OK;
        });
        // The items hold copies of the lemma texts, so the records can go before the result is
        // looked at.
        records->Release();
        if (r != VELT_OK) return r;
    }
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return CompareReadings(a, b) < 0; });
    return VELT_OK;
}

tagVELTErrorCode CreateEnumHypoth(CVELT_IUnknown* outer, CEnumHypoth** out, CVELT_IMorf* morf,
                                  CVELT_ICheck* check, CTeach_ICustom* rules,
                                  const tagTeachDicEntry* entries, uint64_t count,
                                  const tagTeachWordAnalysis& analysis) {
    // The rules are required here because Generate asks them for the check flags and the excluded
    // words; CreateEnumSuggest gets its flags from the caller.
    if (!out || !morf || !check || !rules) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CEnumHypoth* made = new (std::nothrow) VeltObject<CEnumHypoth>(outer);
    if (!made) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode r = made->Generate(morf, check, rules, entries, count, analysis);
    if (r != VELT_OK) {
        // The destructor is protected, so a half-filled object is given up through Release; *out
        // stays none.
        made->Release();
        return r;
    }
    *out = made;
    return VELT_OK;
}

tagVELTErrorCode CreateEnumSuggest(CVELT_IUnknown* outer, CEnumSuggest** out, CVELT_IMorf* morf,
                                   CVELT_ICheck* check, uint32_t checkFlags,
                                   const tagTeachDicEntry* entries, uint64_t count,
                                   const tagTeachWordAnalysis& analysis) {
    if (!out || !morf || !check) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CEnumSuggest* made = new (std::nothrow) VeltObject<CEnumSuggest>(outer);
    if (!made) return VELT_E_OUT_OF_MEMORY;
    // The object reaches *out only after this succeeds, so a caller never sees a partly built
    // list.
    const tagVELTErrorCode r = made->Generate(morf, check, checkFlags, entries, count, analysis);
    if (r != VELT_OK) {
        made->Release();
        return r;
    }
    *out = made;
    return VELT_OK;
}
