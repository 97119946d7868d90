// Phrase fixtures over the sentence fixture: a sentence of words, each with its feature entries
// (kind, combinations, flags) written straight into the entry table with the per-word ranges
// and one reading per entry, and text dumps of a phrase workspace and of a link assignment.
// Header only, like the sentence fixture.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_phrase.h"
#include "testsupport/gramsentence.h"

namespace velt::test {

struct PhraseEntrySpec {
    uint8_t kind;
    std::vector<int> combinations; // bit n = ((animacy * 3 + gender) * 2 + number) * 6 + case
    uint8_t flags = 0;
};

struct PhraseWordSpec {
    std::string text; // UTF-8
    std::vector<PhraseEntrySpec> entries;
};

// Combinations of a case: number -1 both, gender -1 all three, animacy -1 both.
inline std::vector<int> Combos(int grammaticalCase, int number = -1, int gender = -1,
                               int animacy = -1) {
    std::vector<int> out;
    for (int a = 0; a < 2; ++a)
        for (int g = 0; g < 3; ++g)
            for (int n = 0; n < 2; ++n)
                if ((animacy < 0 || a == animacy) && (gender < 0 || g == gender) &&
                    (number < 0 || n == number))
                    out.push_back(((a * 3 + g) * 2 + n) * 6 + grammaticalCase);
    return out;
}
inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class GramPhraseFixture : public GramSentenceFixture {
public:
    // Lays the words out blank-separated and writes their entries.
    void Sentence(const std::vector<PhraseWordSpec>& words) {
        std::string text;
        std::vector<std::pair<size_t, size_t>> spans;
        for (const PhraseWordSpec& w : words) {
            if (!text.empty()) text += ' ';
            const std::string cp = gram::Cp866(w.text.c_str());
            spans.emplace_back(text.size(), cp.size());
            text += cp;
        }
        text += '.';
        SetText(text, 0, 0);
        gram::GramSentenceContext& c = *context_;
        c.entryCount = c.poolUsed = 0;
        c.wordCount = 0;
        workspace_->wordCount = 0;
        for (gram::GramWordEntryRange& r : c.wordEntries)
            r = {0, 0, -1};
        for (size_t j = 0; j < words.size(); ++j) {
            const std::string lowered = text.substr(spans[j].first, spans[j].second);
            AddWord(static_cast<uint16_t>(spans[j].first), static_cast<uint8_t>(spans[j].second), 1,
                    1, lowered);
            c.wordEntries[j] = {static_cast<int16_t>(spans[j].first),
                                static_cast<int16_t>(spans[j].second),
                                words[j].entries.empty() ? int16_t{-1} : c.entryCount};
            for (const PhraseEntrySpec& e : words[j].entries) {
                AddReading(static_cast<int16_t>(e.kind & 0x3F), {1}, {0});
                ASSERT_LT(c.entryCount, gram::kFeatureEntryLimit);
                ASSERT_LE(c.poolUsed + gram::kEntryLong, gram::kFeatureEntryPool);
                c.entryAt[c.entryCount] = static_cast<uint16_t>(c.poolUsed);
                uint8_t* entry = c.entryPool + c.poolUsed;
                std::memset(entry, 0, gram::kEntryLong);
                entry[0] = e.kind;
                for (int k : e.combinations)
                    gram::SetMaskBit(entry + 1, gram::kFeatureBitmapBytes, k, 0);
                entry[1 + gram::kFeatureBitmapBytes] = e.flags;
                c.poolUsed = static_cast<int16_t>(c.poolUsed + gram::kEntryLong);
                ++c.entryCount;
            }
        }
    }
    // Every word's first entry, as a combination search starts.
    void FirstEntries(const uint8_t** entries) const {
        for (int j = 0; j < gram::kPhraseWordLimit; ++j) {
            entries[j] = nullptr;
            if (j < context_->wordCount && context_->wordEntries[j].firstEntry >= 0)
                entries[j] = gram::FeatureEntry(context_, context_->wordEntries[j].firstEntry);
        }
    }
};

// "groups 2@w1 3*@w1; members 0@w0; links 1@w1; heads w0>0 w1>0,1" (node@word, * a special
// group, heads: each dependent's word and its candidate groups).
inline std::string DumpPhraseWorkspace(const gram::PhraseWorkspace& w) {
    std::string out = "groups";
    for (int g = 0; g < w.groupCount; ++g)
        out += " " + std::to_string(gram::GetPhraseGroupIndex(&w, g)) +
               (gram::IsPlainPhraseGroup(&w, g) ? "" : "*") + "@w" +
               std::to_string(gram::GetPhraseGroupWord(&w, g));
    out += "; members";
    for (int m = 0; m < w.memberCount; ++m)
        out += " " + std::to_string(gram::GetPhraseMemberIndex(&w, m)) + "@w" +
               std::to_string(gram::GetPhraseMemberWord(&w, m));
    out += "; links";
    for (int k = 0; k < w.linkCount; ++k)
        out += " " + std::to_string(gram::GetPhraseLinkIndex(&w, k)) + "@w" +
               std::to_string(gram::GetPhraseLinkWord(&w, k));
    out += "; heads";
    for (int e = 0; e < w.dependentCount; ++e) {
        out += " w" + std::to_string(gram::GetPhraseDependentWord(&w, e)) + ">";
        if (!w.candidateCounts || w.candidateCounts[e] < 0) {
            out += "-";
            continue;
        }
        for (int c = 0; c <= w.candidateCounts[e]; ++c)
            out += (c ? "," : "") + std::to_string(w.candidateRows[e][c]);
    }
    return out;
}

// "w0>0 w1>0": each dependent's word and the group the search chose for it last.
inline std::string DumpLinkAssignment(const gram::PhraseWorkspace& w) {
    std::string out;
    for (int e = 0; e < w.dependentCount; ++e) {
        if (!out.empty()) out += ' ';
        out += "w" + std::to_string(gram::GetPhraseDependentWord(&w, e)) + ">";
        out += w.candidateCounts && w.candidateCounts[e] >= 0 ? std::to_string(w.dependentHeads[e])
                                                              : "-";
    }
    return out;
}

} // namespace velt::test
