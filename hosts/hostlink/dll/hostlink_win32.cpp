// hostlink.dll: the Office exports of the host-integration library over velt_hostlink. The
// library keeps no state between calls; its entry point only answers success. Every export
// answers a plain integer (or nothing) and never lets an exception out to the host.
#include <windows.h>

#include <cstdint>
#include <new>

#include "hosts/hostlink/win32/libraryswap.h"
#include "hosts/hostlink/win32/officemodules.h"
#include "hosts/hostlink/win32/officeregistration.h"

namespace {

// Stored by SetVeltVersion and read by nothing: every key uses the suite's installed version.
int g_veltVersion = 0;

// Memory running out inside an export answers failure instead of unwinding into the host.
template <typename Call> int Guarded(int failure, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return failure;
    }
}

template <typename Call> void GuardedVoid(Call call) {
    try {
        call();
    } catch (const std::bad_alloc&) {
        // Nothing to report: these exports have no result.
    }
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

int RegisterOffice90(int kind, int language, const char* suiteFolder, const char* moduleFile,
                     const char* lexiconFile, int mode, int officeVersion) {
    return Guarded(0, [&] {
        return hostlink::RegisterOffice90(kind, language, suiteFolder, moduleFile, lexiconFile,
                                          mode, officeVersion);
    });
}

int GetOriginalDictOrEngineModule(int kind, int language, char* out, uint32_t* length, int what,
                                  int nameVariant, const char* exclusion) {
    return Guarded(0, [&] {
        return hostlink::GetOriginalDictOrEngineModule(kind, language, out, length, what,
                                                       nameVariant, exclusion);
    });
}

int GetEngNLSModules(void* reserved, char* out, uint32_t* length, int which) {
    return Guarded(0, [&] { return hostlink::GetEngNLSModules(reserved, out, length, which); });
}

int AttachOffice12(const char* suiteFolder) {
    return Guarded(0, [&] { return hostlink::AttachOffice12(suiteFolder); });
}

int DetachOffice12() {
    return Guarded(0, [] { return hostlink::DetachOffice12(); });
}

int AttachOffice14(const char* suiteFolder) {
    return Guarded(0, [&] { return hostlink::AttachOffice14(suiteFolder); });
}

int DetachOffice14() {
    return Guarded(0, [] { return hostlink::DetachOffice14(); });
}

void DetachMS2007ProofingTool(int kind, int language) {
    GuardedVoid([&] { hostlink::DetachMS2007ProofingTool(kind, language); });
}

void AttachMS2007ProofingTool(int kind, int language) {
    GuardedVoid([&] { hostlink::AttachMS2007ProofingTool(kind, language); });
}

void DetachMS2010ProofingTool(int kind, int language) {
    GuardedVoid([&] { hostlink::DetachMS2010ProofingTool(kind, language); });
}

void AttachMS2010ProofingTool(int kind, int language) {
    GuardedVoid([&] { hostlink::AttachMS2010ProofingTool(kind, language); });
}

void DetachGrammarMS() {
    GuardedVoid([] { hostlink::DetachGrammarMS(); });
}

void AttachGrammarMS() {
    GuardedVoid([] { hostlink::AttachGrammarMS(); });
}

void SetVeltVersion(int version) {
    if (version != 0) g_veltVersion = version;
}

} // extern "C"

// Every frame row of the export table names a function defined above; a family row declares its
// six exports with the families' signatures (the .def names all six, so the link wants them).
#define HOSTLINK_EXPORT(name) static_assert(sizeof(&name) != 0);
#define HOSTLINK_FAMILY(suffix, ...)                                                               \
    extern "C" int Exist##suffix(int kind, int language, void*, void*);                            \
    extern "C" int Attach##suffix(int kind, int language, void*, void*);                           \
    extern "C" int Detach##suffix(int kind, int language, void*, void*);                           \
    extern "C" int Check##suffix(int kind, int language, void*, void*);                            \
    extern "C" int Avail##suffix(int kind, int language, void*, void*);                            \
    extern "C" int Info##suffix(void*, void*, char* text, uint32_t* length);
#include "hosts/hostlink/dll/exports.inc"
#undef HOSTLINK_FAMILY
#undef HOSTLINK_EXPORT
