/*
 * Carries COM clients' calls to one dictionary table and turns its answers into COM types.
 * Incoming strings are viewed in place, outgoing texts are copied into new BSTRs. Where a method
 * fills local variables first, a null output pointer reaches the table as null, and the writes
 * after S_OK rely on the table answering otherwise for it. Type information loaded in the
 * constructor serves IDispatch and IProvideClassInfo, and each client reference is mirrored by one
 * module lock.
 */
#include "dictionaries/server/lexhost/dictionariesserver_win32.h"

#include <oleauto.h>

#include "dictionaries/server/lexhost/msxmldocument_win32.h"

namespace {

// Views the caller's characters without a copy, both types being 16 bits wide here. A null BSTR
// stays null, and the pointer is good only while that BSTR lives.
const char16_t* Text(BSTR text) {
    return reinterpret_cast<const char16_t*>(text);
}

// The text as a BSTR of its length (zeros inside kept); a null string for an empty text.
HRESULT ToBstr(const DictionaryText& text, BSTR* out) {
    *out = nullptr;
    // Settled before the allocation, so that a null string further down can only mean that memory
    // ran out.
    if (text.length <= 0 || !text.text) return S_OK;
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.text.get()),
                             static_cast<UINT>(text.length));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

CDictionariesServer::CDictionariesServer() {
    if (ITypeLib* library = velt::com::LoadOwnTypeLib()) {
        // Without its type library the object still answers through its vtable.
        (void)dispatch_.Load(library, IID_IDictionariesServer, CLSID_DictionariesServer);
        // Gives back the local reference whether or not Load succeeded.
        library->Release();
    }
}

STDMETHODIMP CDictionariesServer::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Both bases derive from IUnknown, so one of them has to be chosen for good: COM compares
    // IUnknown pointers to tell whether two interfaces belong to the same object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, IID_IDictionariesServer))
        *object = static_cast<IDictionariesServer*>(this);
    else if (IsEqualIID(riid, IID_IProvideClassInfo))
        *object = static_cast<IProvideClassInfo*>(this);
    else
        return E_NOINTERFACE;
    // The pointer handed out carries its own reference; an unknown interface has returned before
    // this and counts nothing.
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CDictionariesServer::AddRef() {
    velt::com::LockModule();
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

STDMETHODIMP_(ULONG) CDictionariesServer::Release() {
    // The count is kept from the decrement itself, so the answer belongs to this call even if
    // another follows. Zero deletes nothing, and the table keeps its state for the next client.
    const LONG left = InterlockedDecrement(&references_);
    velt::com::UnlockModule();
    return static_cast<ULONG>(left);
}

STDMETHODIMP CDictionariesServer::GetTypeInfoCount(UINT* count) {
    return dispatch_.GetTypeInfoCount(count);
}

STDMETHODIMP CDictionariesServer::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    return dispatch_.GetTypeInfo(index, info);
}

STDMETHODIMP CDictionariesServer::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                                DISPID* ids) {
    return dispatch_.GetIDsOfNames(riid, names, count, ids);
}

STDMETHODIMP CDictionariesServer::Invoke(DISPID id, REFIID riid, LCID, WORD flags,
                                         DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                         UINT* argumentError) {
    // The cast picks the base whose vtable the type information describes; a pointer to the other
    // base would lead to the wrong slots.
    return dispatch_.Invoke(static_cast<IDictionariesServer*>(this), id, riid, flags, params,
                            result, exception, argumentError);
}

STDMETHODIMP CDictionariesServer::GetClassInfo(ITypeInfo** info) {
    return dispatch_.GetClassInfo(info);
}

STDMETHODIMP CDictionariesServer::OpenDictionary(BSTR path, LONG* index) {
    // Copied out whatever the result, so a client reads -1 unless the table set a slot.
    int32_t slot = -1;
    const HRESULT result = table_.OpenDictionary(Text(path), index ? &slot : nullptr);
    if (index) *index = slot;
    return result;
}

STDMETHODIMP CDictionariesServer::SearchPhrase(LONG dictionary, BSTR text, LONG cursor,
                                               LONG* found) {
    int32_t count = 0;
    const HRESULT result =
        table_.SearchPhrase(dictionary, Text(text), cursor, found ? &count : nullptr);
    // On any other result the client's variable keeps its former value, unlike the index of
    // OpenDictionary.
    if (found && result == S_OK) *found = count;
    return result;
}

STDMETHODIMP CDictionariesServer::GetXMLSearchResult(ULONG, BSTR* result) {
    // Checked here and not left to the table, because *result is cleared before the table is
    // asked.
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    // A document that cannot be made answers a null string.
    std::unique_ptr<CMsxmlResultDocument> document = CMsxmlResultDocument::Create();
    DictionaryText xml;
    bool present = false;
    const HRESULT written = table_.GetXMLSearchResult(document.get(), &xml, &present);
    // A success without a document text leaves through here too, with S_OK and the null string.
    if (written != S_OK || !present) return written;
    return ToBstr(xml, result);
}

STDMETHODIMP CDictionariesServer::GetSurrounding(LONG dictionary, BSTR text, LONG* count,
                                                 LONG* match, BSTR* list) {
    if (list) *list = nullptr;
    int32_t n = 0, at = 0;
    DictionaryList entries;
    const HRESULT result = table_.GetSurrounding(dictionary, Text(text), count ? &n : nullptr,
                                                 match ? &at : nullptr, list ? &entries : nullptr);
    if (result != S_OK) return result;
    *count = n;
    *match = at;
    // Count and match are already written, so they stay set even when this runs out of memory.
    return ToBstr(entries, list);
}

// Serves the two list methods whose table functions share one signature; `request` names the one
// to run on table_.
HRESULT CDictionariesServer::AnswerList(ListRequest request, LONG dictionary, BSTR text, BSTR* list,
                                        LONG* count) {
    if (list) *list = nullptr;
    int32_t n = 0;
    DictionaryList entries;
    const HRESULT result =
        (table_.*request)(dictionary, Text(text), list ? &entries : nullptr, count ? &n : nullptr);
    if (result != S_OK) return result;
    *count = n;
    // The BSTR's length, not its first zero, marks the end: entries of 3 and 4 letters give a
    // count of 2 and 3 + 1 + 4 + 1 = 9 characters.
    return ToBstr(entries, list);
}

STDMETHODIMP CDictionariesServer::GetFastTyping(LONG dictionary, BSTR input, BSTR* list,
                                                LONG* count) {
    return AnswerList(&CDictionaryTable::GetFastTyping, dictionary, input, list, count);
}

STDMETHODIMP CDictionariesServer::SuggestPhrase(LONG dictionary, BSTR phrase, BSTR* list,
                                                LONG* found) {
    return AnswerList(&CDictionaryTable::SuggestPhrase, dictionary, phrase, list, found);
}

STDMETHODIMP CDictionariesServer::GetDictionaryImage(LONG dictionary, BSTR* image, LONG* size) {
    if (image) *image = nullptr;
    std::unique_ptr<uint8_t[]> bytes;
    // Goes in as the room the client offers and comes back as the size the table answers.
    int32_t room = size ? *size : 0;
    const HRESULT result =
        table_.GetDictionaryImage(dictionary, image ? &bytes : nullptr, size ? &room : nullptr);
    if (result != S_OK) return result;
    *size = room;
    // Without bytes the client still gets the size, with a null picture and S_OK.
    if (!bytes) return S_OK;
    // The picture and its closing zero, as bytes.
    *image = SysAllocStringByteLen(reinterpret_cast<const char*>(bytes.get()),
                                   static_cast<UINT>(room) + 1);
    return *image ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CDictionariesServer::GetDictionaryDescription(LONG dictionary, BSTR* description) {
    if (description) *description = nullptr;
    DictionaryText text;
    bool present = false;
    const HRESULT result =
        table_.GetDictionaryDescription(dictionary, description ? &text : nullptr, &present);
    // An absent description is told by `present`, not by the result, and leaves the null string
    // set above.
    if (result != S_OK || !present) return result;
    return ToBstr(text, description);
}

STDMETHODIMP CDictionariesServer::CloseAllDictionaries() {
    return table_.CloseAllDictionaries();
}
