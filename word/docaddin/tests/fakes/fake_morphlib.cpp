// fake_morphlib.dll, a morphology engine library of the tests: DLL_CreateInstance makes, for
// interface 603, an engine that writes every call with its arguments to a log and answers the
// codes a test scripted (per operation, on its n-th call or on every call). Built three times:
// the working library, one without DLL_CreateInstance (FAKE_NO_FACTORY) and one whose creation
// fails (FAKE_FAILING_CREATE).
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "base/codepages.h"
#include "engines/morphology/api/morphlibiface.h"

namespace {

// The log, script and counts belong to the library, not to an engine, so a test can still read the
// entries for Terminate and Release after the engine is gone.
std::string g_log;
std::map<std::string, std::map<int32_t, tagVELTErrorCode>> g_script; // op -> nth (0 all) -> code
std::map<std::string, int32_t> g_calls;
// Handles are plain numbers cast to pointers and never dereferenced here. The first dictionary
// gets 100, the next 101, which makes each Close in the log traceable to its Open.
uintptr_t g_nextHandle = 100;

void Log(const std::string& line) {
    g_log += line;
    g_log += ';';
}

// A null, an unconvertible and an empty text each leave a different word in the log, so a test can
// tell which one the caller passed.
std::string Utf8(const char16_t* text) {
    if (!text) return "(none)";
    char out[1024] = {};
    if (UnicodeToAnsi(out, text, sizeof out, codepage::Utf8) < 0) return "(unconvertible)";
    return out[0] ? out : "(empty)";
}

std::string Number(uintptr_t value) {
    return std::to_string(value);
}

// The scripted answer of the operation's call now made, 0 without one.
tagVELTErrorCode Answer(const std::string& op) {
    // Every call counts, scripted or not, starting from 1 after a reset.
    const int32_t nth = ++g_calls[op];
    auto it = g_script.find(op);
    if (it == g_script.end()) return VELT_OK;
    // An answer for the exact call outranks the one for all calls. With an error under 0 and
    // VELT_OK under 2, the second call succeeds and the others fail.
    if (auto at = it->second.find(nth); at != it->second.end()) return at->second;
    if (auto all = it->second.find(0); all != it->second.end()) return all->second;
    return VELT_OK;
}

// The scripted operations log first and ask Answer afterwards, so a call scripted to fail still
// appears in the log with its arguments.
class FakeEngine : public CVELT_IMorphLib {
public:
    FakeEngine() = default;

    uint32_t Release() override {
        // The count is kept in a local because the object may be gone once it reaches 0; what
        // follows touches no member. Only the last release is logged, so one "Release" entry means
        // one engine ended.
        const uint32_t left = CVELT_IMorphLib::Release();
        if (left == 0) Log("Release");
        return left;
    }
    tagVELTErrorCode Reserved(void* argument) override {
        Log("Reserved " + Number(reinterpret_cast<uintptr_t>(argument)));
        return Answer("Reserved");
    }
    tagVELTErrorCode Initialize() override {
        Log("Initialize");
        return Answer("Initialize");
    }
    tagVELTErrorCode Terminate(uint8_t flag) override {
        Log("Terminate " + Number(flag));
        return Answer("Terminate");
    }
    tagVELTErrorCode SetOption(int32_t type, int32_t value) override {
        Log("SetOption " + std::to_string(type) + " " + std::to_string(value));
        return Answer("SetOption");
    }
    tagVELTErrorCode GetOption(int32_t type, int32_t* out) override {
        Log("GetOption " + std::to_string(type));
        // The value is written even when the scripted answer is an error.
        if (out) *out = 5;
        return Answer("GetOption");
    }
    tagVELTErrorCode OpenDictionary(const tagMorphLexDesc* desc,
                                    tagMorphLexResult* result) override {
        Log("Open " + Number(desc->kind) + " " + Utf8(desc->path));
        const tagVELTErrorCode code = Answer("Open");
        // Only a successful open uses up a number: if the second of three opens fails, the first
        // and third get 100 and 101.
        if (code == VELT_OK && result) result->handle = reinterpret_cast<void*>(g_nextHandle++);
        return code;
    }
    tagVELTErrorCode CloseDictionary(void* handle, uint8_t flag) override {
        Log("Close " + Number(reinterpret_cast<uintptr_t>(handle)) + " " + Number(flag));
        return Answer("Close");
    }
    tagVELTErrorCode CreateContext(void** out) override {
        Log("CreateContext");
        const tagVELTErrorCode code = Answer("CreateContext");
        // A failed creation hands out null; a successful one hands out 900, which ReleaseContext
        // and the queries then show in the log.
        if (out) *out = code == VELT_OK ? reinterpret_cast<void*>(uintptr_t{900}) : nullptr;
        return code;
    }
    tagVELTErrorCode ReleaseContext(void* context) override {
        Log("ReleaseContext " + Number(reinterpret_cast<uintptr_t>(context)));
        return Answer("ReleaseContext");
    }
    // The result buffer is left untouched, so even a VELT_OK answer brings the caller no results.
    tagVELTErrorCode Query(void* context, const tagMorphRequest*, const tagMorphInput* input,
                           _MorphReturnBuf*) override {
        Log("Query " + Number(reinterpret_cast<uintptr_t>(context)) + " " + Utf8(input->text));
        return Answer("Query");
    }
    tagVELTErrorCode ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                  const tagMorphInput* input, _MorphReturnBuf* out) override {
        std::string handles;
        // Handles are joined with commas in the order given: 100 and 101 are logged as
        // "[100,101]", none as "[]".
        for (uint64_t i = 0; i < input->handleCount; ++i)
            handles += (i ? "," : "") + Number(reinterpret_cast<uintptr_t>(input->handles[i]));
        Log("ShowParadigm " + Number(reinterpret_cast<uintptr_t>(context)) + " " +
            Number(request->kind) + " " + Utf8(input->text) + " " + Number(input->length) + " [" +
            handles + "]");
        // A form handed back, as the engine's dialog does; the caller frees it.
        if (out && (out->strings = static_cast<char16_t*>(out->Allocate(8))) != nullptr) {
            // Eight bytes are three char16_t units and their terminator; the capacity of 4 counts
            // the terminator, the length of 3 does not.
            std::memcpy(out->strings, u"abc", 8);
            out->stringCapacity = 4;
            out->stringLength = 3;
        }
        // Asked only after the buffer is filled, so a call scripted to fail also leaves the caller
        // a block to free.
        return Answer("ShowParadigm");
    }
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        return AnswerOwnQuery(static_cast<CVELT_IMorphLib*>(this), id, out);
    }

protected:
    ~FakeEngine() = default;
};

} // namespace

extern "C" {

const char* FakeMorphLog() {
    // The pointer goes stale with the next logged call or reset, so a caller that wants to keep
    // the text must copy it.
    return g_log.c_str();
}

// Clears the log, the script and the call counts.
void FakeMorphReset() {
    g_log.clear();
    g_script.clear();
    g_calls.clear();
    // Handle numbers start over too, so expected logs do not depend on the tests that ran before.
    g_nextHandle = 100;
}

// The operation ("Open", "Terminate", "Create", ...) answers the code on its n-th call (0: all).
void FakeMorphScript(const char* op, int32_t nth, int32_t code) {
    // Calls are numbered from the last reset, so calls already made count towards n. Scripting the
    // same operation and n again replaces the earlier code.
    g_script[op][nth] = static_cast<tagVELTErrorCode>(code);
}

#if !FAKE_NO_FACTORY
tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, VELT_IID kind, void** out,
                                    uint16_t langId, uint16_t uiLangId, uint32_t flags) {
    // Logged before any check, so refused requests show up as well.
    Log("Create " + Number(static_cast<uintptr_t>(kind)) + " " + Number(langId) + " " +
        Number(uiLangId) + " " + Number(flags) + (outer ? " outer" : ""));
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // A refused interface returns before Answer is asked, so it does not count as a "Create" call
    // for the script.
    if (kind != VELT_IID_MORPHLIB) return VELT_E_NO_INTERFACE;
#if FAKE_FAILING_CREATE
    return VELT_E_BAD_FILE;
#else
    // A scripted error returns before an engine is made: *out stays null and no "Release" entry
    // follows.
    if (const tagVELTErrorCode code = Answer("Create"); code != VELT_OK) return code;
    FakeEngine* engine = nullptr;
    const tagVELTErrorCode code = NewComponent(&engine);
    if (code != VELT_OK) return code;
    *out = static_cast<CVELT_IMorphLib*>(engine);
    return VELT_OK;
#endif
}
#endif
}
