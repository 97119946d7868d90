// Registration of a COM server over a key table (Windows only): each row a key under the
// classes root, a value name (empty for the default value) and its text. The root is
// HKEY_CLASSES_ROOT machine-wide, HKEY_CURRENT_USER\Software\Classes per user. Writing first
// removes the keys the table says so; removing deletes every key of the table's removable
// trees and keeps the shared containers ("AppID", "CLSID") themselves.
#pragma once

#include <windows.h>

#include <oaidl.h>

namespace velt::com {

struct RegistryRow {
    const wchar_t* key;
    const wchar_t* name; // nullptr: the key's default value; key alone when value is nullptr too
    const wchar_t* value;
};

enum class RegistryScope { Machine, User };

// Writes every row (keys made as needed); the first failure's HRESULT.
HRESULT WriteRegistryRows(RegistryScope scope, const RegistryRow* rows, size_t count);
// Deletes the key trees, a missing one counting as deleted.
HRESULT DeleteRegistryTrees(RegistryScope scope, const wchar_t* const* keys, size_t count);

// The type library of the file, registered or removed machine-wide or for the user.
HRESULT RegisterTypeLibrary(RegistryScope scope, const wchar_t* path);
HRESULT UnregisterTypeLibrary(RegistryScope scope, const wchar_t* path);

// A class object that hands out one object and refuses aggregation. Its own references do not
// hold the module; LockServer does.
class CSingletonFactory : public IClassFactory {
public:
    explicit CSingletonFactory(IUnknown* object) : object_(object) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    IUnknown* object_;
    LONG references_ = 0;
};

} // namespace velt::com
