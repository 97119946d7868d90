// vocabkit_scripted.dll, built only with the tests: vocabkit's factory and objects, with a
// dialog runner that plays the user of the add and delete dialogs through the engine's own
// interface, as the test's script says. The add dialog explains the word (mode 1), filters the
// candidates by the script's node, writes the chosen one into the request's first user
// dictionary and returns its article; the delete dialog takes the word's reading of that
// dictionary out of it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engines/teach/dll/vocabkitfactory.h"
#include "engines/teach/harness/scripted/api/scriptlog.h"
#include "engines/teach/teachengine.h"

namespace {

constexpr uint32_t kKeepDictionary = 0x10000000u;
constexpr uint32_t kArticleResult = 2; // result kind in flag bits 24-27: code 2048

ScriptedTeachLog* Log() {
    const char* text = std::getenv("VELT_SCRIPTED_TEACH_LOG");
    if (!text || !text[0]) return nullptr;
    return reinterpret_cast<ScriptedTeachLog*>(
        static_cast<uintptr_t>(std::strtoull(text, nullptr, 16)));
}

tagVELTErrorCode RunDialog(const TeachDialogCall& call) {
    ScriptedTeachLog* log = Log();
    if (!log || !call.engine || !call.request) return VELT_E_NOT_AVAILABLE;
    const bool adding = call.operation == teachop::AddDlg;
    if (!adding && call.operation != teachop::DelDlg) return VELT_E_NOT_SUPPORTED;
    const tagTeachWordRequest& request = *call.request;
    (adding ? log->adds : log->deletes)++;
    const size_t length = std::min<size_t>(request.wordLength, sizeof log->word - 1);
    std::memcpy(log->word, request.text + request.wordStart, length);
    log->word[length] = 0;
    log->dialogFlags = call.flags;
    log->userCount = request.userCount;
    if (log->cancel) return VELT_E_STOPPED;
    if (request.userCount == 0 || !request.userIds) return VELT_E_NOT_AVAILABLE;
    const uint32_t target = request.userIds[0];
    CVELT_ITeach* engine = call.engine;

    uint16_t count = 0;
    log->explainAnswer = engine->ExplainWord(adding ? 1 : 0, &request, &count, 0);
    log->candidates = count;
    if (log->explainAnswer != 0 || count == 0) return VELT_E_NOT_AVAILABLE;
    std::vector<uint8_t> mask(count, 0);
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFF;
    query.node = adding ? log->node : 0;
    query.dictionaryBit = adding ? 0 : target;
    tagTeachFilterResult filtered = {};
    filtered.itemMask = mask.data();
    log->filtrateAnswer = engine->Filtrate(&query, &filtered, 0);
    if (log->filtrateAnswer != 0) return VELT_E_NOT_AVAILABLE;
    const auto normalForm = [&](uint16_t item, char* out, uint32_t size) {
        query.itemIndex = item;
        tagTeachWordInfo info = {};
        info.buffer = out;
        info.capacity = size;
        if (engine->GetWordInfo(1024, &query, &info) != 0) out[0] = 0;
    };
    int chosen = -1;
    uint16_t seen = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (!mask[i]) continue;
        if (adding && log->want[0]) {
            if (chosen < 0 && seen < 3) {
                char form[64] = {};
                normalForm(i, form, sizeof form);
                if (std::strncmp(form, log->want, sizeof form) == 0) chosen = i;
            }
        } else if (seen == log->pick) {
            chosen = i;
        }
        ++seen;
    }
    log->selected = seen;
    if (chosen < 0) return VELT_E_NOT_AVAILABLE;
    normalForm(static_cast<uint16_t>(chosen), log->lemma, sizeof log->lemma);
    query.itemIndex = static_cast<uint16_t>(chosen);
    if (!(call.flags & kKeepDictionary)) {
        log->writeAnswer = adding ? engine->AddUdr(target, &query) : engine->DelUdr(target, &query);
        if (log->writeAnswer != 0) return VELT_E_NOT_AVAILABLE;
    }
    if (call.result && ((call.flags >> 24) & 0xF) == kArticleResult) {
        if (engine->GetWordInfo(2048, &query, call.result) != 0) return VELT_E_NOT_AVAILABLE;
        if (call.result->ids && call.result->idCapacity > 0) {
            call.result->ids[0] = target;
            call.result->idCount = 1;
        }
    }
    return VELT_OK;
}

} // namespace

extern "C" tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t kind, void** out,
                                               uint16_t langId, uint16_t uiLangId,
                                               uint32_t /*flags: not used*/) {
    SetTeachDialogRunner(RunDialog);
    return VocabkitCreateInstance(outer, kind, out, langId, uiLangId);
}

extern "C" int __stdcall DllMain(void*, unsigned long, void*) {
    return 1;
}
