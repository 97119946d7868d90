/*
 * Answers the grammar engine's calls from a script instead of analysing text, and records calls in
 * a log. One global engine holds the script, the switches and the log, and the handle arguments
 * are ignored. CheckSentence fills the list of found errors, and the calls that take an error
 * index look it up there, so they refer to the sentence checked last. Table hands out the
 * functions, Current gives access to the script, and Reset starts afresh.
 */
#include "dialogs/grammar/fakegram/fakegram.h"

#include <cstring>
#include <new>

namespace fakegram {

namespace {

using velt::gram::kGramErrorStringsAt;
using velt::gram::kGramErrorVariantsAt;

Engine g_engine;

// The error found in the sentence examined last.
struct Found {
    // Points into g_engine.errors, so that list must not change between a check and the calls that
    // use its results.
    const ScriptedError* script;
    uint16_t position; // in the block's text
};
std::vector<Found> g_found;

bool IsEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

uint16_t Version(GramVersionInfo* info) {
    g_engine.log.push_back("GramVersion");
    // The last value is the size of an error record; GetError keeps its strings within the same
    // figure.
    const uint16_t values[5] = {0x200, 1, 0, 1760, g_engine.versionSize};
    std::memcpy(info->values, values, sizeof values);
    return 0;
}

uint16_t Init(uint16_t* handle, const GramHostChars*, GramSetsInfo* sets, void*) {
    g_engine.log.push_back("GramInit");
    if (g_engine.failInit) return velt::gram::kGramNoObject;
    if (sets->setNames) std::strcpy(sets->setNames, "A");
    *handle = 7;
    return 0;
}

uint16_t Terminate(uint16_t, void*) {
    g_engine.log.push_back("GramTerminate");
    return 0;
}

// Takes the sentence at block->start up to its first end mark, then looks for the scripted words
// in it. For "One. Two." from 0 the sentence is "One.", length is 4 and next is 5, both counted
// from the start.
uint16_t CheckSentence(uint16_t, uint16_t mode, const GramCheckOptions*, const GramTextBlock* block,
                       GramCheckResult* result) {
    const std::string text(block->text, block->length);
    size_t end = block->start;
    while (end < text.size() && !IsEnd(text[end]))
        ++end;
    // Takes in the end mark itself. In "Wait..." the sentence ends after the first dot, and each
    // further dot is a sentence of its own.
    if (end < text.size()) ++end;
    size_t next = end;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n'))
        ++next;
    const std::string sentence = text.substr(block->start, end - block->start);
    g_engine.checks.push_back({mode, block->start, block->length, sentence});
    // Mode 1 forgets the saved rules before searching; mode 2 below leaves out the errors they
    // cover.
    if (mode == 1)
        for (uint32_t& mask : g_engine.saved)
            mask = 0;
    g_found.clear();
    for (const ScriptedError& error : g_engine.errors) {
        if (mode == 2 && (g_engine.saved[error.rule] & (1u << error.subKind))) continue;
        // Finds the first occurrence only, so a scripted error is reported at most once in a
        // sentence. The errors keep the script's order, not their order in the text.
        const size_t at = sentence.find(error.word);
        if (at != std::string::npos)
            g_found.push_back({&error, static_cast<uint16_t>(block->start + at)});
    }
    result->start = block->start;
    // The script can make length and next disagree with the real sentence, to present odd results
    // to the caller.
    result->length =
        g_engine.zeroLength ? 0 : static_cast<uint16_t>(end - block->start + g_engine.lengthAdd);
    result->next = g_engine.zeroNext ? 0 : static_cast<uint16_t>(next - block->start);
    result->status = g_found.empty() ? 0 : 2;
    result->classCounts[0] = static_cast<uint16_t>(g_found.size());
    return g_found.empty() ? 0 : 1;
}

uint16_t FreeGrb(uint16_t, void*) {
    g_engine.log.push_back("GramFreeGrb");
    return 0;
}

// Lays everything out in the caller's block: the count first, fixed variant records at
// kGramErrorVariantsAt, then edits and strings packed from kGramErrorStringsAt on. The records
// point into that block, so it must stay in place while they are used.
uint16_t GetError(uint16_t, const GramTextBlock*, const GramCheckResult*, uint16_t index,
                  uint8_t* info) {
    if (index >= g_found.size()) return velt::gram::kGramBadIndex;
    const Found& found = g_found[index];
    const auto& variants = found.script->variants;
    // At most four variants are delivered; further ones are dropped.
    const uint16_t count = static_cast<uint16_t>(variants.size() < 4 ? variants.size() : 4);
    std::memcpy(info, &count, 2);
    info[2] = 1;
    size_t strings = kGramErrorStringsAt;
    const size_t size = g_engine.versionSize;
    auto put = [&](const std::string& text) -> char* {
        // A text that does not fit with its terminator gives a null pointer and takes no room, so
        // a shorter one after it may still fit.
        if (strings + text.size() + 1 > size) return nullptr;
        char* at = reinterpret_cast<char*>(info + strings);
        std::memcpy(at, text.c_str(), text.size() + 1);
        strings += text.size() + 1;
        return at;
    };
    for (uint16_t i = 0; i < count; ++i) {
        const Variant& v = variants[i];
        velt::gram::GramErrorVariant record{};
        record.kind = v.kind;
        record.message = put(v.message);
        if (v.edit) {
            // Rounds up to a multiple of 8 for the edit's pointer: 101 becomes 104. This aligns
            // the offset, so info itself must be aligned as well.
            strings = (strings + 7) & ~size_t{7};
            auto* edit = reinterpret_cast<velt::gram::GramErrorEdit*>(info + strings);
            strings += sizeof *edit;
            // Counted in the block's text, not in the sentence. A word found at 10 with a shift of
            // 2 is edited at 12, and editLengthAdd widens or narrows the replaced stretch.
            edit->position = static_cast<uint16_t>(found.position + v.editShift);
            edit->length = static_cast<uint16_t>(found.script->word.size() + v.editLengthAdd);
            edit->text = put(v.replacement);
            record.editCount = 1;
            record.edits = edit;
        }
        std::memcpy(info + kGramErrorVariantsAt + i * 32, &record, sizeof record);
    }
    return 0;
}

uint16_t IgnoreRule(uint16_t, const GramCheckResult*, uint16_t index, uint8_t* rule) {
    if (index >= g_found.size()) return velt::gram::kGramBadIndex;
    *rule = g_found[index].script->rule;
    // Only sets a flag. CheckSentence does not look at it and goes on reporting the rule, so the
    // caller has to ask IsRuleIgnored.
    g_engine.ignored[*rule] = true;
    g_engine.log.push_back("GramIgnoreRule:" + std::to_string(*rule));
    return 0;
}

// Undoes both IgnoreRule and SaveRule, the latter for all the rule's sub-kinds.
uint16_t ResetRule(uint16_t, uint8_t rule) {
    g_engine.ignored[rule] = false;
    g_engine.saved[rule] = 0;
    g_engine.log.push_back("GramResetRule:" + std::to_string(rule));
    return 0;
}

uint16_t IsRuleIgnored(uint16_t, const GramCheckResult*, uint16_t index) {
    if (index >= g_found.size()) return velt::gram::kGramBadIndex;
    // Zero means ignored; a rule still in force gives the nonzero kGramRuleActive.
    return g_engine.ignored[g_found[index].script->rule] ? 0 : velt::gram::kGramRuleActive;
}

uint16_t SaveRule(uint16_t, const GramCheckResult*, uint16_t index) {
    if (index >= g_found.size()) return velt::gram::kGramBadIndex;
    // Saves one sub-kind, not the whole rule: sub-kind 3 sets bit value 8, and a mode 2 check
    // still reports the others.
    g_engine.saved[g_found[index].script->rule] |= 1u << g_found[index].script->subKind;
    g_engine.log.push_back("GramSaveRule");
    return 0;
}

uint16_t ExplainDlg(uint16_t, const GramTextBlock*, const GramCheckResult*, uint16_t index, void*,
                    const GramRect*, void*, void*, int32_t) {
    g_engine.log.push_back("GramExplainDlg:" + std::to_string(index));
    return 0;
}

uint16_t UseOptions(uint16_t, uint16_t ruleSet, void*) {
    g_engine.ruleSet = ruleSet;
    g_engine.log.push_back("GramUseOptions:" + std::to_string(ruleSet));
    return 0;
}

uint16_t OptionsDlg(uint16_t, uint16_t* ruleSet, const GramCheckResult*, uint16_t, void*,
                    const GramRect*, void*, void*) {
    g_engine.log.push_back("GramOptionsDlg");
    // The caller's rule set changes only when the scripted answer is 0.
    if (g_engine.optionsAnswer == 0) *ruleSet = g_engine.chosenRuleSet;
    return g_engine.optionsAnswer;
}

uint16_t WriteOptions(uint16_t, void*) {
    g_engine.log.push_back("GramWriteOptions");
    return 0;
}

// Fills the table slots that have no scripted behaviour; a call leaves no log entry.
void Unused() {}

uint16_t OpenMdt(uint16_t, const char*, uint16_t* language, uint16_t ruleSet, void*) {
    // Logged before the result is chosen, so a failed opening appears too. Language 1049 with rule
    // set 2 is written as GramOpenMdt:1049:2.
    g_engine.log.push_back("GramOpenMdt:" + std::to_string(*language) + ":" +
                           std::to_string(ruleSet));
    return g_engine.failOpenMdt ? velt::gram::kGramBadDictionary : 0;
}

uint16_t CloseMdt(uint16_t) {
    g_engine.log.push_back("GramCloseMdt");
    return 0;
}

uint16_t OpenUdr(uint16_t, void*) {
    g_engine.log.push_back("GramOpenUdr");
    return 0;
}

uint16_t CloseUdr(uint16_t) {
    g_engine.log.push_back("GramCloseUdr");
    return 0;
}

} // namespace

// Builds an error with a single variant; the word "teh" gets the message "{teh} is wrong". Fields
// not set here keep their defaults.
ScriptedError Scripted(const char* word, uint8_t rule, const char* replacement) {
    ScriptedError error;
    error.word = word;
    error.rule = rule;
    Variant variant;
    variant.message = "{" + std::string(word) + "} is wrong";
    variant.replacement = replacement;
    error.variants.push_back(variant);
    return error;
}

Engine& Current() {
    return g_engine;
}

void Reset() {
    // Destroyed and built again in the same place, so a reference from Current stays usable. The
    // found errors are cleared because their script pointers led into the old list.
    g_engine.~Engine();
    new (&g_engine) Engine();
    g_found.clear();
}

GramFunctions Table() {
    GramFunctions table{};
    table.GramVersion = &Version;
    table.GramInit = &Init;
    table.GramTerminate = &Terminate;
    table.GramCheck = &CheckSentence;
    table.GramFreeGrb = &FreeGrb;
    table.GramGetError = &GetError;
    table.GramIgnoreRule = &IgnoreRule;
    table.GramResetRule = &ResetRule;
    table.GramIsRuleIgnored = &IsRuleIgnored;
    table.GramSaveRule = &SaveRule;
    table.GramExplainDlg = &ExplainDlg;
    table.GramUseOptions = &UseOptions;
    table.GramOptionsDlg = &OptionsDlg;
    table.GramWriteOptions = &WriteOptions;
    table.GramResetOptions = &Unused;
    table.GramInitStats = &Unused;
    table.GramAddStats = &Unused;
    table.GramStatsDlg = &Unused;
    table.GramStats = &Unused;
    table.GramOpenMdt = &OpenMdt;
    table.GramCloseMdt = &CloseMdt;
    table.GramOpenUdr = &OpenUdr;
    table.GramCloseUdr = &CloseUdr;
    return table;
}

} // namespace fakegram
