/*
 * Turns the command line into one of two jobs: changing the registry entries through which COM
 * finds this program, or serving the dictionaries object until nobody uses it. Run first stores
 * the program's own path, which both registration and removal need, and then picks the job. When
 * serving, the main thread pumps messages while a second thread watches an event that is set as
 * the module's last lock goes. After a quiet time-out that thread posts WM_QUIT, and the main
 * thread joins it before taking anything down.
 */
#include "dictionaries/server/lexhost/lexhostmodule_win32.h"

#include <string>

#include "base/com/com.h"
#include "base/com/registration.h"
#include "dictionaries/server/lexhost/dictionariesserver_win32.h"

namespace {

using velt::com::RegistryRow;
using velt::com::RegistryScope;

// These are macros, not constants, so that adjacent literals join into whole key paths at compile
// time. This id also fills the class's TypeLib value.
#define LEXHOST_APPID L"{98674B37-A311-4318-9AEF-C1203CC9AA0D}"
// Must be the same id as CLSID_DictionariesServer, which Serve registers: COM starts the program
// by this key and then waits for that class object.
#define LEXHOST_CLSID L"{D04C59B4-7834-47D7-B824-91E0478F94F0}"
#define LEXHOST_CLASS_KEY L"CLSID\\" LEXHOST_CLSID
constexpr wchar_t kObjectName[] = L"CDictionariesServer Object";

// Everything registration writes, save LocalServer32's path, and everything removal deletes.
constexpr const wchar_t* kRemovedTrees[] = {L"AppID\\" LEXHOST_APPID, L"AppID\\lexhost.EXE",
                                            L"lexhost.DictionariesServer.1",
                                            L"lexhost.DictionariesServer", LEXHOST_CLASS_KEY};

// The rows point into quotedPath's buffer, so the string has to outlive the call. A row is key,
// value name, data; a null name means the key's default value. A new key outside the trees in
// kRemovedTrees must be added there too, or removal leaves it behind.
HRESULT WriteKeys(RegistryScope scope, const std::wstring& quotedPath) {
    const RegistryRow rows[] = {
        {L"AppID\\" LEXHOST_APPID, nullptr, L"lexhost"},
        {L"AppID\\lexhost.EXE", L"AppID", LEXHOST_APPID},
        {L"lexhost.DictionariesServer.1", nullptr, kObjectName},
        {L"lexhost.DictionariesServer.1\\CLSID", nullptr, LEXHOST_CLSID},
        {L"lexhost.DictionariesServer", nullptr, kObjectName},
        {L"lexhost.DictionariesServer\\CLSID", nullptr, LEXHOST_CLSID},
        {L"lexhost.DictionariesServer\\CurVer", nullptr, L"lexhost.DictionariesServer.1"},
        {LEXHOST_CLASS_KEY, nullptr, kObjectName},
        {LEXHOST_CLASS_KEY, L"AppID", LEXHOST_APPID},
        {LEXHOST_CLASS_KEY L"\\ProgID", nullptr, L"lexhost.DictionariesServer.1"},
        {LEXHOST_CLASS_KEY L"\\VersionIndependentProgID", nullptr, L"lexhost.DictionariesServer"},
        {LEXHOST_CLASS_KEY L"\\Programmable", nullptr, nullptr},
        // Quoted: unquoted, a path with blanks is read as a command line.
        {LEXHOST_CLASS_KEY L"\\LocalServer32", nullptr, quotedPath.c_str()},
        {LEXHOST_CLASS_KEY L"\\LocalServer32", L"ThreadingModel", L"apartment"},
        {LEXHOST_CLASS_KEY L"\\TypeLib", nullptr, LEXHOST_APPID},
    };
    return velt::com::WriteRegistryRows(scope, rows, sizeof rows / sizeof rows[0]);
}

} // namespace

int CLexhostModule::Run(const char* commandLine) {
    // The buffer holds 261 characters. A path of 260 fits with its zero and returns 260; a longer
    // one is cut and returns 261, which the next line rejects.
    const DWORD length = GetModuleFileNameW(nullptr, path_, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return -1; // a cut path names another program
    // The HRESULT of a registry switch becomes the exit code as it is, so 0 means success to the
    // caller of the program.
    switch (ScanLexhostSwitches(commandLine)) {
    case LexhostSwitch::RegServer:
        return Register(false);
    case LexhostSwitch::UnregServer:
        return Unregister(false);
    case LexhostSwitch::RegServerPerUser:
        return Register(true);
    case LexhostSwitch::UnregServerPerUser:
        return Unregister(true);
    case LexhostSwitch::Serve:
        break;
    }
    return Serve();
}

// The steps form a chain: the first failure skips the rest and is the result.
HRESULT CLexhostModule::Register(bool perUser) {
    const RegistryScope scope = perUser ? RegistryScope::User : RegistryScope::Machine;
    // An older class key and its Programmable subkey go first.
    const wchar_t* const classKey[] = {LEXHOST_CLASS_KEY};
    HRESULT result = velt::com::DeleteRegistryTrees(scope, classKey, 1);
    if (SUCCEEDED(result)) result = WriteKeys(scope, L"\"" + std::wstring(path_) + L"\"");
    if (SUCCEEDED(result)) result = velt::com::RegisterTypeLibrary(scope, path_);
    return result;
}

HRESULT CLexhostModule::Unregister(bool perUser) {
    const RegistryScope scope = perUser ? RegistryScope::User : RegistryScope::Machine;
    // Both removals run whatever the other gives, so a failing type library does not keep the keys
    // in place. If both fail, the library's error is reported.
    const HRESULT library = velt::com::UnregisterTypeLibrary(scope, path_);
    const HRESULT keys = velt::com::DeleteRegistryTrees(
        scope, kRemovedTrees, sizeof kRemovedTrees / sizeof kRemovedTrees[0]);
    return FAILED(library) ? library : keys;
}

int CLexhostModule::Serve() {
    if (FAILED(CoInitialize(nullptr))) return -1;
    // Made at the first request in the original; made at once here, it opens nothing yet.
    auto* server = new (std::nothrow) CDictionariesServer();
    if (!server) {
        CoUninitialize();
        return E_OUTOFMEMORY;
    }
    // Lives on the stack, which works because the class object is revoked before this function
    // returns.
    velt::com::CSingletonFactory factory(static_cast<IDictionariesServer*>(server));
    DWORD cookie = 0;
    // Multiple use lets one running program answer every client, so they share the single server
    // object.
    HRESULT result = CoRegisterClassObject(CLSID_DictionariesServer, &factory, CLSCTX_LOCAL_SERVER,
                                           REGCLS_MULTIPLEUSE, &cookie);
    if (FAILED(result)) {
        delete server;
        CoUninitialize();
        return result;
    }
    // The thread id and the event must be in place before CreateThread, as the monitor reads both
    // without a lock.
    mainThread_ = GetCurrentThreadId();
    // Auto-reset: each wait that succeeds consumes the signal, so the monitor sees a later release
    // as a new one.
    activity_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    velt::com::SetModuleIdleEvent(activity_);
    HANDLE monitor = activity_ ? CreateThread(nullptr, 0, MonitorIdle, this, 0, nullptr) : nullptr;
    int code = E_FAIL;
    if (monitor) {
        MSG message;
        BOOL got;
        // GetMessage gives -1 on an error, hence the test for more than 0. Calls from clients
        // reach this apartment through the loop, so it must not block elsewhere.
        while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        code = got == 0 ? static_cast<int>(message.wParam) : static_cast<int>(GetLastError());
        // The monitor uses activity_ and this object; it has to be finished before either goes.
        WaitForSingleObject(monitor, INFINITE);
        CloseHandle(monitor);
    }
    (void)CoRevokeClassObject(cookie); // the program ends either way
    Sleep(kShutdownPause);
    // Detached before the handle is closed, so a late release cannot signal a closed handle.
    velt::com::SetModuleIdleEvent(nullptr);
    if (activity_) CloseHandle(activity_);
    delete server;
    CoUninitialize();
    return code;
}

// With releases at 0 and 3 seconds and none after, the inner wait times out at 8 seconds.
DWORD WINAPI CLexhostModule::MonitorIdle(void* module) {
    auto* self = static_cast<CLexhostModule*>(module);
    // The event is set each time the last lock goes: a program started by hand and never used
    // keeps serving.
    for (;;) {
        WaitForSingleObject(self->activity_, INFINITE);
        // Another release within the time-out starts the wait anew.
        while (WaitForSingleObject(self->activity_, kIdleTimeout) == WAIT_OBJECT_0) {
        }
        // A client may have taken a lock during the wait, which sets no event. The count then is
        // not 0, and the loop goes back to wait for the next last release.
        if (velt::com::ModuleLockCount() == 0) {
            // PostQuitMessage would reach only the calling thread, so the message goes to the main
            // thread by id. Its wParam 0 becomes the exit code.
            PostThreadMessageA(self->mainThread_, WM_QUIT, 0, 0);
            return 0;
        }
    }
}
