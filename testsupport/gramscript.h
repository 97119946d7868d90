// Scripted slots for the grammar checker's driver: a sentence analysis that reports chosen
// bounds and codes, rule phases that hand out chosen hits round by round, and a pattern
// describer whose descriptions are chosen per hit (by value1). ScopedGramScript puts them into
// the module's slot table and restores the table afterwards. Header only: only test programs
// that link the grammar library include it.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engines/grammar/gram_grammar.h"

namespace velt::test {

struct GramPhaseScript {
    std::vector<gram::GramHit> hits; // handed out one a round, then no hit
    bool endless = false;            // hits[0] every round
    int failAtCall = -1;             // this call (from 0) answers failCode
    int32_t failCode = 0;
    // What the driver passed.
    int calls = 0;
    std::vector<uint16_t> subKindsOnEntry;
    void* subject = nullptr;
    std::vector<uint8_t> ruleFlags;
};

struct GramDescriptionScript {
    uint16_t kind = 2;
    uint16_t messageNumber = 1;
    std::string text;
    std::vector<std::string> args;
    std::vector<gram::GramEditSpec> edits;
    bool more = false;
    int32_t code = 0;
};

struct GramScript {
    int32_t locateCode = 0;
    gram::GramSentenceBounds bounds = {3, 10, 0, 11};
    gram::GramHit sentenceHit = {};
    int32_t analyseCode = 0;
    uint32_t tail = 0;
    int32_t addInfoCode = 0;
    int addInfoCalls = 0;
    int innerCalls = 0;
    GramPhaseScript phases[gram::kGramPhaseCount];
    // Pattern descriptions by the hit's value1.
    std::vector<GramDescriptionScript> descriptions;
    int describeCalls = 0;
    // The text the analysis saw, from the block's start.
    std::string seen;
};

inline GramScript*& CurrentGramScript() {
    static GramScript* script = nullptr;
    return script;
}

namespace gramscript {

inline int32_t Locate(gram::CVELT_Grammar*, gram::GramHit* hit,
                      const gram::GramSentenceDescriptor* sentence,
                      gram::GramSentenceBounds* bounds, gram::GramWorkBuffer*,
                      const gram::GramPhaseRules*) {
    GramScript& s = *CurrentGramScript();
    s.seen.assign(sentence->text + sentence->start, sentence->length - sentence->start);
    *bounds = s.bounds;
    *hit = s.sentenceHit;
    return s.locateCode;
}

inline int32_t Analyse(gram::CVELT_Grammar*, const gram::GramSentenceDescriptor*, uint16_t,
                       gram::GramWorkBuffer*, int, uint32_t* tail) {
    *tail = CurrentGramScript()->tail;
    return CurrentGramScript()->analyseCode;
}

inline int32_t AddInfo(gram::CVELT_Grammar*, uint16_t) {
    ++CurrentGramScript()->addInfoCalls;
    return CurrentGramScript()->addInfoCode;
}

inline int32_t Inner(gram::CVELT_Grammar*, uint16_t) {
    ++CurrentGramScript()->innerCalls;
    return 0;
}

template <int Phase>
int32_t Run(void* subject, gram::GramHit* hit, uint16_t, uint16_t ruleCount,
            const uint8_t* ruleFlags) {
    GramPhaseScript& p = CurrentGramScript()->phases[Phase];
    const int call = p.calls++;
    p.subject = subject;
    p.subKindsOnEntry.push_back(hit->subKind);
    p.ruleFlags.assign(ruleFlags, ruleFlags + 2 * ruleCount);
    if (call == p.failAtCall) return p.failCode;
    if (p.endless && !p.hits.empty())
        *hit = p.hits[0];
    else if (static_cast<size_t>(call) < p.hits.size())
        *hit = p.hits[static_cast<size_t>(call)];
    else
        hit->hitClass = 0;
    return 0;
}

inline int32_t DescribePattern(gram::CVELT_Grammar*, uint8_t* more, uint8_t,
                               const gram::GramHit* hit, uint16_t, gram::GramErrorDescription* d) {
    GramScript& s = *CurrentGramScript();
    ++s.describeCalls;
    const size_t which = static_cast<size_t>(hit->value1);
    if (which >= s.descriptions.size()) return 33;
    const GramDescriptionScript& w = s.descriptions[which];
    d->kind = w.kind;
    d->messageNumber = w.messageNumber;
    std::strncpy(d->text, w.text.c_str(), gram::kGramDescriptionText - 1);
    d->argCount = static_cast<uint16_t>(w.args.size());
    char* at = d->args;
    for (const std::string& arg : w.args) {
        std::memcpy(at, arg.c_str(), arg.size() + 1);
        at += arg.size() + 1;
    }
    d->editCount = static_cast<uint16_t>(w.edits.size());
    for (size_t i = 0; i < w.edits.size(); ++i) {
        char* text = d->edits[0].text;
        d->edits[i] = w.edits[i];
        d->edits[i].text = i == 0 ? text : nullptr;
    }
    *more = w.more ? 1 : 0;
    return w.code;
}

template <int... Phases>
void FillPhases(gram::GramSlotTable& t, std::integer_sequence<int, Phases...>) {
    ((t.phases[Phases] = &Run<Phases>), ...);
}

} // namespace gramscript

// Installs the script's slots (with `analysis` false no sentence analysis) and restores the
// table when it goes.
class ScopedGramScript {
public:
    explicit ScopedGramScript(GramScript& script, bool analysis = true)
        : saved_(gram::GramSlots()) {
        CurrentGramScript() = &script;
        gram::GramSlotTable table;
        if (analysis) {
            table.locateSentence = gramscript::Locate;
            table.analyseWords = gramscript::Analyse;
        }
        table.addInfo = gramscript::AddInfo;
        table.innerPhrases = gramscript::Inner;
        gramscript::FillPhases(table, std::make_integer_sequence<int, gram::kGramPhaseCount>());
        table.phases[0] = nullptr;
        table.describers[8] = gramscript::DescribePattern;
        gram::GramSlots() = table;
    }
    ~ScopedGramScript() {
        gram::GramSlots() = saved_;
        CurrentGramScript() = nullptr;
    }
    ScopedGramScript(const ScopedGramScript&) = delete;
    ScopedGramScript& operator=(const ScopedGramScript&) = delete;

private:
    gram::GramSlotTable saved_;
};

} // namespace velt::test
