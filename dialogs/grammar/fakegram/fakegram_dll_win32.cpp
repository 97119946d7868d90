// fake_gram.dll: the scripted engine behind the 26 export names, for syntaxui's harness. Its
// script: "ошибка" is an error with a braced message replaced by "правка"; "вне" one whose edit
// lies outside the paragraph. Builds named by FAKEGRAM_NO_STATS, FAKEGRAM_FAIL_INIT and
// FAKEGRAM_FAIL_OPENMDT lack GramStats, fail GramInit or fail GramOpenMdt.
#include <windows.h>

#include "dialogs/grammar/fakegram/fakegram.h"

namespace {

// The static's initializer runs once, at the first export that asks for the table, so the two
// scripted errors enter the engine once; pushing them on every call would report each word several
// times. Whichever export comes first, the script is in place before the engine answers.
const GramFunctions& Fake() {
    static const GramFunctions table = [] {
        fakegram::Engine& engine = fakegram::Current();
        // Texts in code page 1251.
        engine.errors.push_back(
            fakegram::Scripted("\xEE\xF8\xE8\xE1\xEA\xE0", 1, "\xEF\xF0\xE0\xE2\xEA\xE0"));
        fakegram::ScriptedError outside = fakegram::Scripted("\xE2\xED\xE5", 2, "x");
        // The shift is added to the edit's position, so an edit for a word at 10 starts at 1010.
        // In a paragraph of 40 characters ReadGramError then keeps the variant but leaves
        // editUsable false. The trick needs paragraphs shorter than the shift.
        outside.variants[0].editShift = 1000;
        engine.errors.push_back(outside);
#ifdef FAKEGRAM_FAIL_INIT
        // Set before the table is handed out, so the first GramInit already sees it;
        // CGramMan::Start then stops without trying the dictionaries.
        engine.failInit = true;
#endif
#ifdef FAKEGRAM_FAIL_OPENMDT
        // Here the engine is already initialized when Start fails, so Stop has a live handle to
        // terminate.
        engine.failOpenMdt = true;
#endif
        return fakegram::Table();
    }();
    return table;
}

} // namespace

// C linkage keeps the exported names free of C++ decoration; the host looks functions up by plain
// name and would not find them otherwise.
#define FAKE_EXPORT extern "C" __declspec(dllexport)

FAKE_EXPORT uint16_t GramVersion(GramVersionInfo* info) {
    return Fake().GramVersion(info);
}
FAKE_EXPORT uint16_t GramInit(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets,
                              void* extra) {
    return Fake().GramInit(handle, host, sets, extra);
}
FAKE_EXPORT uint16_t GramTerminate(uint16_t handle, void* reserved) {
    return Fake().GramTerminate(handle, reserved);
}
FAKE_EXPORT uint16_t GramCheck(uint16_t handle, uint16_t mode, const GramCheckOptions* options,
                               const GramTextBlock* block, GramCheckResult* result) {
    return Fake().GramCheck(handle, mode, options, block, result);
}
FAKE_EXPORT uint16_t GramFreeGrb(uint16_t handle, void* result) {
    return Fake().GramFreeGrb(handle, result);
}
FAKE_EXPORT uint16_t GramGetError(uint16_t handle, const GramTextBlock* block,
                                  const GramCheckResult* result, uint16_t index, uint8_t* info) {
    return Fake().GramGetError(handle, block, result, index, info);
}
FAKE_EXPORT uint16_t GramIgnoreRule(uint16_t handle, const GramCheckResult* result, uint16_t index,
                                    uint8_t* rule) {
    return Fake().GramIgnoreRule(handle, result, index, rule);
}
FAKE_EXPORT uint16_t GramResetRule(uint16_t handle, uint8_t rule) {
    return Fake().GramResetRule(handle, rule);
}
FAKE_EXPORT uint16_t GramIsRuleIgnored(uint16_t handle, const GramCheckResult* result,
                                       uint16_t index) {
    return Fake().GramIsRuleIgnored(handle, result, index);
}
FAKE_EXPORT uint16_t GramSaveRule(uint16_t handle, const GramCheckResult* result, uint16_t index) {
    return Fake().GramSaveRule(handle, result, index);
}
FAKE_EXPORT uint16_t GramExplainDlg(uint16_t handle, const GramTextBlock* block,
                                    const GramCheckResult* result, uint16_t index, void* owner,
                                    const GramRect* rect, void* font, void* boldFont,
                                    int32_t create) {
    return Fake().GramExplainDlg(handle, block, result, index, owner, rect, font, boldFont, create);
}
FAKE_EXPORT uint16_t GramUseOptions(uint16_t handle, uint16_t ruleSet, void* reserved) {
    return Fake().GramUseOptions(handle, ruleSet, reserved);
}
FAKE_EXPORT uint16_t GramOptionsDlg(uint16_t handle, uint16_t* ruleSet,
                                    const GramCheckResult* result, uint16_t first, void* owner,
                                    const GramRect* rect, void* font, void* boldFont) {
    return Fake().GramOptionsDlg(handle, ruleSet, result, first, owner, rect, font, boldFont);
}
FAKE_EXPORT uint16_t GramWriteOptions(uint16_t handle, void* reserved) {
    return Fake().GramWriteOptions(handle, reserved);
}
// These have no work to do but must be there to be found: BindLibrary gives up on a library at the
// first required name it cannot look up.
FAKE_EXPORT void GramResetOptions() {}
FAKE_EXPORT void GramInitStats() {}
FAKE_EXPORT void GramAddStats() {}
FAKE_EXPORT void GramStatsDlg() {}
#ifndef FAKEGRAM_NO_STATS
// Without this export a lookup of the name yields null, while the names before it in
// kGramFunctionNames still resolve, so a bind can fail after slots have been filled.
FAKE_EXPORT void GramStats() {}
#endif
FAKE_EXPORT uint16_t GramOpenMdt(uint16_t handle, const char* path, uint16_t* language,
                                 uint16_t ruleSet, void* reserved) {
    return Fake().GramOpenMdt(handle, path, language, ruleSet, reserved);
}
FAKE_EXPORT uint16_t GramCloseMdt(uint16_t handle) {
    return Fake().GramCloseMdt(handle);
}
FAKE_EXPORT uint16_t GramOpenUdr(uint16_t handle, void* dictionaries) {
    return Fake().GramOpenUdr(handle, dictionaries);
}
FAKE_EXPORT uint16_t GramCloseUdr(uint16_t handle) {
    return Fake().GramCloseUdr(handle);
}
// The second argument and the version record are dropped and the rest goes to GramInit, so a
// scripted init failure shows here too. StartSentenceEngine disregards that answer.
FAKE_EXPORT uint16_t GramInitWB(uint16_t* handle, intptr_t, const GramHostChars* host,
                                GramVersionInfo*, GramSetsInfo* sets, void* extra) {
    return Fake().GramInit(handle, host, sets, extra);
}
// BindSentenceEngine refuses a library without this name, so it is exported although it finds
// nothing.
FAKE_EXPORT uint16_t GramGetSentence() {
    return 0;
}
// Units are the same records as errors. The difference lies in the host: GetNextUnit comes here
// without first asking whether the rule is ignored.
FAKE_EXPORT uint16_t GramGetWord(uint16_t handle, const GramTextBlock* block,
                                 const GramCheckResult* result, uint16_t index, uint8_t* info) {
    return Fake().GramGetError(handle, block, result, index, info);
}
