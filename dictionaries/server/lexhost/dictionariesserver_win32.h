// CDictionariesServer: the dictionary server's COM object. It answers IUnknown, IDispatch (from
// the program's type library), IDictionariesServer and IProvideClassInfo, and hands every
// method to its CDictionaryTable, turning texts and lists into BSTRs the caller owns. The
// program makes one and keeps it: client references hold the module lock, not the object.
#pragma once

#include <windows.h>

#include <ocidl.h>

#include "base/com/com.h"
#include "dictionaries/server/dictionarytable.h"
#include "lexhost_h.h"

class CDictionariesServer : public IDictionariesServer, public IProvideClassInfo {
public:
    CDictionariesServer();
    virtual ~CDictionariesServer() = default;
    CDictionariesServer(const CDictionariesServer&) = delete;
    CDictionariesServer& operator=(const CDictionariesServer&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                               DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;
    // IProvideClassInfo
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    // IDictionariesServer
    STDMETHODIMP OpenDictionary(BSTR path, LONG* index) override;
    STDMETHODIMP SearchPhrase(LONG dictionary, BSTR text, LONG cursor, LONG* found) override;
    STDMETHODIMP GetXMLSearchResult(ULONG flags, BSTR* result) override;
    STDMETHODIMP GetSurrounding(LONG dictionary, BSTR text, LONG* count, LONG* match,
                                BSTR* list) override;
    STDMETHODIMP GetFastTyping(LONG dictionary, BSTR input, BSTR* list, LONG* count) override;
    STDMETHODIMP SuggestPhrase(LONG dictionary, BSTR phrase, BSTR* list, LONG* found) override;
    STDMETHODIMP GetDictionaryImage(LONG dictionary, BSTR* image, LONG* size) override;
    STDMETHODIMP GetDictionaryDescription(LONG dictionary, BSTR* description) override;
    STDMETHODIMP CloseAllDictionaries() override;

    // The references clients hold now.
    LONG GetReferenceCount() const { return references_; }

private:
    using ListRequest = int32_t (CDictionaryTable::*)(int32_t, const char16_t*, DictionaryList*,
                                                      int32_t*);
    // A list request of the table, its list as one BSTR with the entries' zeros.
    HRESULT AnswerList(ListRequest request, LONG dictionary, BSTR text, BSTR* list, LONG* count);

    CDictionaryTable table_;
    velt::com::CTypeInfoDispatch dispatch_;
    LONG references_ = 0;
};
