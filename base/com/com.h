// The COM pieces the project's servers share (Windows only, what ATL would give): the module
// lock count, IDispatch and IProvideClassInfo answered from the program's own type library
// (its TYPELIB 1 resource), and a BSTR that frees itself.
#pragma once

#include <windows.h>

#include <oaidl.h>
#include <ocidl.h>

namespace velt::com {

// The module lock count: every client reference of a served object and every
// IClassFactory::LockServer(TRUE) holds one. The server ends when it falls to 0.
void LockModule();
void UnlockModule();
LONG ModuleLockCount();
// The event set each time the count falls to 0 (none: no event).
void SetModuleIdleEvent(HANDLE event);

// The type library of the running program (TYPELIB 1 of its file): none when it has none.
ITypeLib* LoadOwnTypeLib();

// IDispatch of a dual interface through its type information.
class CTypeInfoDispatch {
public:
    CTypeInfoDispatch() = default;
    ~CTypeInfoDispatch();
    CTypeInfoDispatch(const CTypeInfoDispatch&) = delete;
    CTypeInfoDispatch& operator=(const CTypeInfoDispatch&) = delete;

    // Takes the type information of the interface and of the class from the library; false
    // when it lacks one of them.
    bool Load(ITypeLib* library, REFIID interfaceId, REFCLSID classId);

    HRESULT GetTypeInfoCount(UINT* count) const;
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) const;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const;
    // Calls the object's method of the interface the dispatch id names.
    HRESULT Invoke(void* object, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const;
    HRESULT GetClassInfo(ITypeInfo** info) const;

private:
    ITypeInfo* interface_ = nullptr;
    ITypeInfo* class_ = nullptr;
};

// A BSTR owned until Detach.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(BSTR text) : text_(text) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }
    BSTR* out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    BSTR Detach() {
        BSTR text = text_;
        text_ = nullptr;
        return text;
    }

private:
    BSTR text_ = nullptr;
};

} // namespace velt::com
