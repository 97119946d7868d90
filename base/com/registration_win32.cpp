/*
 * Writes and removes the registry entries of a COM server and its type library, and provides the
 * class object that serves one instance. Both row and tree functions open the scope's root, work
 * on keys relative to it and close it again. The type library functions first read the library's
 * identity from the file, so the file must still be loadable when it is unregistered. They use the
 * row and tree functions for the extra neutral-locale entry of a library that has a locale.
 */
#include "base/com/registration.h"

#include <cwchar>
#include <string>

#include "base/com/com.h"

// mingw's oleauto.h leaves the per-user type library calls undeclared.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* helpDir);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID libraryId, WORD major, WORD minor, LCID lcid,
                                        SYSKIND syskind);
}

namespace velt::com {

namespace {

// The classes root of the scope, opened for writing; the caller closes it.
HRESULT OpenRoot(RegistryScope scope, HKEY* root) {
    if (scope == RegistryScope::Machine) {
        *root = HKEY_CLASSES_ROOT;
        return S_OK;
    }
    // Creates the user's classes key when it is missing, so a first registration in a new profile
    // works.
    const LONG opened = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0,
                                        KEY_ALL_ACCESS, nullptr, root, nullptr);
    return HRESULT_FROM_WIN32(opened);
}

void CloseRoot(RegistryScope scope, HKEY root) {
    // The machine root is a predefined handle that OpenRoot did not open, so only the user's key
    // is closed.
    if (scope == RegistryScope::User) RegCloseKey(root);
}

HRESULT WriteRow(HKEY root, const RegistryRow& row) {
    HKEY key = nullptr;
    LONG result =
        RegCreateKeyExW(root, row.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return HRESULT_FROM_WIN32(result);
    if (row.value) {
        // REG_SZ data is sized in bytes with its terminator: "abc" gives (3 + 1) * 2 = 8.
        const DWORD bytes = static_cast<DWORD>((wcslen(row.value) + 1) * sizeof(wchar_t));
        result = RegSetValueExW(key, row.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(row.value),
                                bytes);
    }
    RegCloseKey(key);
    return HRESULT_FROM_WIN32(result);
}

// On success the caller owns the library reference and must release it. The attributes are a copy,
// because the library's own structure is given back before returning.
HRESULT LibraryAttributes(const wchar_t* path, ITypeLib** library, TLIBATTR* attributes) {
    HRESULT result = LoadTypeLibEx(path, REGKIND_NONE, library);
    if (FAILED(result)) return result;
    TLIBATTR* own = nullptr;
    result = (*library)->GetLibAttr(&own);
    if (FAILED(result)) {
        (*library)->Release();
        return result;
    }
    *attributes = *own;
    (*library)->ReleaseTLibAttr(own);
    return S_OK;
}

// "TypeLib\{LIBID}\major.minor\0": where Wine's universal marshaller looks for the library
// of an interface, whatever locale the library has.
std::wstring NeutralLocaleKey(const TLIBATTR& attributes) {
    wchar_t id[40];
    if (StringFromGUID2(attributes.guid, id, 40) == 0) return std::wstring();
    wchar_t version[16];
    // The version is written in hexadecimal, as the registry's type library keys have it: version
    // 1.10 becomes "1.a".
    swprintf(version, 16, L"%x.%x", attributes.wMajorVerNum, attributes.wMinorVerNum);
    return std::wstring(L"TypeLib\\") + id + L"\\" + version + L"\\0";
}

} // namespace

// Stops at the first failing row; rows written before it stay in the registry.
HRESULT WriteRegistryRows(RegistryScope scope, const RegistryRow* rows, size_t count) {
    HKEY root = nullptr;
    HRESULT result = OpenRoot(scope, &root);
    if (FAILED(result)) return result;
    for (size_t i = 0; i < count && SUCCEEDED(result); ++i)
        result = WriteRow(root, rows[i]);
    CloseRoot(scope, root);
    return result;
}

HRESULT DeleteRegistryTrees(RegistryScope scope, const wchar_t* const* keys, size_t count) {
    HKEY root = nullptr;
    HRESULT result = OpenRoot(scope, &root);
    if (FAILED(result)) return result;
    for (size_t i = 0; i < count; ++i) {
        const LONG deleted = RegDeleteTreeW(root, keys[i]);
        // A failure does not stop the loop: the remaining trees are still deleted and the first
        // error is the one returned.
        if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND && SUCCEEDED(result))
            result = HRESULT_FROM_WIN32(deleted);
        if (deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND)
            (void)RegDeleteKeyW(root, keys[i]); // the emptied key itself; gone already is fine
    }
    CloseRoot(scope, root);
    return result;
}

HRESULT RegisterTypeLibrary(RegistryScope scope, const wchar_t* path) {
    ITypeLib* library = nullptr;
    TLIBATTR attributes;
    HRESULT result = LibraryAttributes(path, &library, &attributes);
    if (FAILED(result)) return result;
    OLECHAR* file = const_cast<OLECHAR*>(path);
    result = scope == RegistryScope::Machine ? RegisterTypeLib(library, file, nullptr)
                                             : RegisterTypeLibForUser(library, file, nullptr);
    library->Release();
    // With locale 0 the registration above has already made the neutral entry.
    if (FAILED(result) || attributes.lcid == 0) return result;
    // A library of a locale is entered under the neutral locale too, for Wine's marshaller.
    const std::wstring neutral = NeutralLocaleKey(attributes);
    if (neutral.empty()) return E_OUTOFMEMORY;
    const std::wstring key = neutral + L"\\win64";
    // The row only borrows the text of `key` and `path`, so both must outlive the write.
    const RegistryRow row = {key.c_str(), nullptr, path};
    return WriteRegistryRows(scope, &row, 1);
}

HRESULT UnregisterTypeLibrary(RegistryScope scope, const wchar_t* path) {
    ITypeLib* library = nullptr;
    TLIBATTR attributes;
    HRESULT result = LibraryAttributes(path, &library, &attributes);
    if (FAILED(result)) return result;
    // The library can go now, since the calls below need only the copied attributes.
    library->Release();
    if (attributes.lcid != 0) {
        const std::wstring neutral = NeutralLocaleKey(attributes);
        const wchar_t* keys[] = {neutral.c_str()};
        // A count of 0 keeps an empty key name away from the delete calls, where it would stand
        // for the root itself. On a failure here the library's main registration is left in place.
        result = DeleteRegistryTrees(scope, keys, neutral.empty() ? 0 : 1);
        if (FAILED(result)) return result;
    }
    result = scope == RegistryScope::Machine
                 ? UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum,
                                     attributes.wMinorVerNum, attributes.lcid, attributes.syskind)
                 : UnRegisterTypeLibForUser(attributes.guid, attributes.wMajorVerNum,
                                            attributes.wMinorVerNum, attributes.lcid,
                                            attributes.syskind);
    // A library that was not registered is removed already.
    return result == TYPE_E_REGISTRYACCESS ? S_OK : result;
}

STDMETHODIMP CSingletonFactory::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
        return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CSingletonFactory::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

// Reaching 0 destroys nothing: the factory's lifetime belongs to whoever created it, and the count
// is only reported.
STDMETHODIMP_(ULONG) CSingletonFactory::Release() {
    return static_cast<ULONG>(InterlockedDecrement(&references_));
}

STDMETHODIMP CSingletonFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // Each call hands out the same object, and its QueryInterface takes the client's reference.
    // The factory holds no reference of its own, so the object must outlive it.
    return object_->QueryInterface(riid, object);
}

// Each TRUE must be matched by one FALSE, or the module's lock count does not return to 0.
STDMETHODIMP CSingletonFactory::LockServer(BOOL lock) {
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

} // namespace velt::com
