/*
 * Keeps the module lock count and answers dispatch calls from type information. LockModule and
 * UnlockModule move one process-wide counter, and the drop to 0 sets the idle event if one was
 * given. LoadOwnTypeLib supplies a library that CTypeInfoDispatch::Load can read; until a Load
 * succeeds, the calls that need type information return E_NOTIMPL.
 */
#include "base/com/com.h"

namespace velt::com {

namespace {

LONG moduleLocks = 0;
HANDLE idleEvent = nullptr;

} // namespace

void LockModule() {
    InterlockedIncrement(&moduleLocks);
}

void UnlockModule() {
    if (InterlockedDecrement(&moduleLocks) == 0 && idleEvent) SetEvent(idleEvent);
}

// The handle is only stored, so it must stay open while set here. Storing it when the count is
// already 0 signals nothing; the next drop to 0 does.
void SetModuleIdleEvent(HANDLE event) {
    idleEvent = event;
}

LONG ModuleLockCount() {
    // Exchanging 0 for 0 changes nothing and serves as an atomic read.
    return InterlockedCompareExchange(&moduleLocks, 0, 0);
}

ITypeLib* LoadOwnTypeLib() {
    wchar_t path[MAX_PATH + 1];
    // A cut path returns the full room, 261, while the longest path that fits returns 260.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    // A path cut at the room names another file.
    if (length == 0 || length > MAX_PATH) return nullptr;
    ITypeLib* library = nullptr;
    if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library))) return nullptr;
    return library;
}

CTypeInfoDispatch::~CTypeInfoDispatch() {
    if (interface_) interface_->Release();
    if (class_) class_->Release();
}

bool CTypeInfoDispatch::Load(ITypeLib* library, REFIID interfaceId, REFCLSID classId) {
    // After a successful Load, later calls keep the first type information and return true,
    // whatever ids they pass.
    if (!library || interface_) return interface_ != nullptr;
    ITypeInfo* interfaceInfo = nullptr;
    ITypeInfo* classInfo = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(interfaceId, &interfaceInfo))) return false;
    if (FAILED(library->GetTypeInfoOfGuid(classId, &classInfo))) {
        interfaceInfo->Release();
        return false;
    }
    // Both members are set together, so a failed Load leaves the object empty and it can be tried
    // again.
    interface_ = interfaceInfo;
    class_ = classInfo;
    return true;
}

HRESULT CTypeInfoDispatch::GetTypeInfoCount(UINT* count) const {
    if (!count) return E_POINTER;
    *count = interface_ ? 1 : 0;
    return S_OK;
}

HRESULT CTypeInfoDispatch::GetTypeInfo(UINT index, ITypeInfo** info) const {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    if (!interface_) return E_NOTIMPL;
    interface_->AddRef();
    *info = interface_;
    return S_OK;
}

HRESULT CTypeInfoDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count,
                                         DISPID* ids) const {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!interface_) return E_NOTIMPL;
    return DispGetIDsOfNames(interface_, names, count, ids);
}

HRESULT CTypeInfoDispatch::Invoke(void* object, DISPID id, REFIID riid, WORD flags,
                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                  UINT* argumentError) const {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!interface_) return E_NOTIMPL;
    // The call goes through the object's method table, so object must point to the very interface
    // given to Load; the void pointer allows no check.
    return DispInvoke(object, interface_, id, flags, params, result, exception, argumentError);
}

HRESULT CTypeInfoDispatch::GetClassInfo(ITypeInfo** info) const {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (!class_) return E_NOTIMPL;
    class_->AddRef();
    *info = class_;
    return S_OK;
}

} // namespace velt::com
