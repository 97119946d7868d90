// The server's COM object in process, without activation: its interfaces, every method with a
// missing argument, BSTR lists with their zeros, the picture as bytes, and the same methods
// through IDispatch by the names GetIDsOfNames gives, as a script client calls them.
#include <windows.h>

#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/com/com.h"
#include "dictionaries/server/lexhost/dictionariesserver_win32.h"
#include "dictionaries/server/testfixture/dictfixture.h"

namespace {

using namespace dictserver_test;
using velt::com::Bstr;

// Each test gets COM on its thread, the forest dictionary saved to a scratch folder, and a server
// held by value. The server is a member, so it lives as long as the fixture: tests go on calling
// it after the last interface reference is released, and a count back at zero must not destroy it.
class ServerObject : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Wide turns each byte into one 16-bit unit, which suits ASCII paths only. The temporary
        // string lives until the end of the statement, long enough for SysAllocString to copy it.
        path_ = SysAllocString(
            reinterpret_cast<const OLECHAR*>(Wide(ForestDictionary().Save(scratch_)).c_str()));
    }
    void TearDown() override {
        SysFreeString(path_);
        CoUninitialize();
    }
    // The caller owns the BSTR returned.
    static BSTR Make(const char16_t* text) {
        return SysAllocString(reinterpret_cast<const OLECHAR*>(text));
    }
    // The length comes from the BSTR's own prefix and not from a terminator, so zeros inside a
    // list survive; a null BSTR reads as an empty string.
    static std::u16string Of(BSTR text) {
        return std::u16string(reinterpret_cast<const char16_t*>(text),
                              text ? SysStringLen(text) : 0);
    }
    velt::test::ScratchDir scratch_;
    BSTR path_ = nullptr;
    CDictionariesServer server_;
};

TEST_F(ServerObject, AnswersItsFourInterfacesAndHoldsTheModuleWhileReferenced) {
    // Later counts are compared with this starting value, not with zero, so the test does not
    // depend on locks held elsewhere.
    const LONG locks = velt::com::ModuleLockCount();
    for (const IID& iid :
         {IID_IUnknown, IID_IDispatch, IID_IDictionariesServer, IID_IProvideClassInfo}) {
        IUnknown* unknown = nullptr;
        ASSERT_EQ(server_.QueryInterface(iid, reinterpret_cast<void**>(&unknown)), S_OK);
        // The reference just obtained accounts for the one extra lock. It is released before the
        // next interface is asked for, so the expected value is the same in each round.
        EXPECT_EQ(velt::com::ModuleLockCount(), locks + 1);
        unknown->Release();
    }
    // A non-null start value shows that a refused QueryInterface writes null to the pointer, as
    // COM demands, and does not merely leave it alone.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(server_.QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(velt::com::ModuleLockCount(), locks);

    ITypeInfo* info = nullptr;
    ASSERT_EQ(server_.GetClassInfo(&info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    // The type information has to describe the coclass itself, not its dispatch interface.
    EXPECT_TRUE(IsEqualGUID(attributes->guid, CLSID_DictionariesServer));
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    // The attributes belong to the type information and go back through it, so this must precede
    // its Release.
    info->ReleaseTypeAttr(attributes);
    info->Release();
}

TEST_F(ServerObject, MissingArgumentsAnswerTheirCodes) {
    LONG index = -1, value = 0, other = 0;
    BSTR out = nullptr;
    Bstr text(Make(u"лес"));
    EXPECT_EQ(server_.OpenDictionary(nullptr, &index), E_POINTER);
    EXPECT_EQ(server_.OpenDictionary(path_, nullptr), E_POINTER);
    // Slot 0 is open from here on, so the refusals below that name it come from the missing
    // argument and not from a missing dictionary.
    ASSERT_EQ(server_.OpenDictionary(path_, &index), S_OK);
    EXPECT_EQ(server_.SearchPhrase(0, nullptr, 0, &value), E_INVALIDARG);
    EXPECT_EQ(server_.SearchPhrase(0, text.get(), 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(server_.GetXMLSearchResult(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(server_.GetSurrounding(0, nullptr, &value, &other, &out), E_INVALIDARG);
    EXPECT_EQ(server_.GetSurrounding(0, text.get(), &value, nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(server_.GetFastTyping(0, nullptr, &out, &value), E_INVALIDARG);
    EXPECT_EQ(server_.GetFastTyping(0, text.get(), nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(server_.SuggestPhrase(0, nullptr, &out, &value), E_INVALIDARG);
    EXPECT_EQ(server_.SuggestPhrase(0, text.get(), &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(server_.GetDictionaryImage(0, nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(server_.GetDictionaryImage(0, &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(server_.GetDictionaryDescription(0, nullptr), E_INVALIDARG);
    // Here the argument is present but the slot is not: only slot 0 was opened.
    EXPECT_EQ(server_.GetDictionaryDescription(1, &out), E_INVALIDARG);
    // The refused calls shared this variable; still null, it shows that none of them left a string
    // behind for the caller to free.
    EXPECT_EQ(out, nullptr);
    // The next call proceeds.
    EXPECT_EQ(server_.SearchPhrase(0, text.get(), 0, &value), S_OK);
    // The headword лес refers to two articles, its own and «лесной край».
    EXPECT_EQ(value, 2);
}

TEST_F(ServerObject, ListsKeepTheirZerosAndThePictureArrivesAsBytes) {
    LONG index = -1, count = 0, match = -1;
    ASSERT_EQ(server_.OpenDictionary(path_, &index), S_OK);
    Bstr text(Make(u"лёс")), list;
    ASSERT_EQ(server_.GetSurrounding(0, text.get(), &count, &match, list.out()), S_OK);
    EXPECT_EQ(count, 2);
    // Nine units: three letters and a zero, then four letters and a zero. The length is given
    // because a plain literal would end at its first zero.
    EXPECT_EQ(Of(list.get()), std::u16string(u"лес\0стол\0", 9));

    // One byte less than the picture's three, so the first call returns no data but still succeeds
    // and writes the size needed. The second call passes that size back.
    LONG size = 2;
    Bstr image;
    ASSERT_EQ(server_.GetDictionaryImage(0, image.out(), &size), S_OK);
    EXPECT_EQ(image.get(), nullptr); // too small
    EXPECT_EQ(size, 3);
    ASSERT_EQ(server_.GetDictionaryImage(0, image.out(), &size), S_OK);
    ASSERT_NE(image.get(), nullptr);
    // A BSTR from this method holds whole 16-bit units: three bytes take two units, and the fourth
    // byte is a zero. The zero within the picture itself shows that the data is not cut like text.
    ASSERT_EQ(SysStringByteLen(image.get()), 4u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.get());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{7, 0, 9, 0}));

    Bstr description;
    EXPECT_EQ(server_.GetDictionaryDescription(0, description.out()), S_OK);
    EXPECT_EQ(description.get(), nullptr); // the forest dictionary has none
}

// One call through IDispatch by name, its arguments given in order (Invoke takes them last
// first).
HRESULT CallByName(IDispatch* dispatch, const wchar_t* name, std::vector<VARIANT> arguments,
                   VARIANT* result, EXCEPINFO* exception = nullptr) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT found = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // An unknown name ends here with the code of GetIDsOfNames, and Invoke is not reached.
    if (found != S_OK) return found;
    // For SearchPhrase(0, text, 0) the cursor comes first in the array and the dictionary's index
    // last.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // This resets the result without freeing what it held, so a caller that reuses the variable
    // must clear a string result beforehand.
    VariantInit(result);
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                            exception, nullptr);
}

VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The VARIANT only borrows the string: nothing here clears it, so the owner of the BSTR still
// frees it.
VARIANT String(BSTR value) {
    VARIANT v = Long(0);
    v.vt = VT_BSTR;
    v.bstrVal = value;
    return v;
}

TEST_F(ServerObject, MethodsAnswerThroughIDispatchByName) {
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(server_.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    UINT infos = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&infos), S_OK);
    // One means that the object offers type information; zero would mean none.
    EXPECT_EQ(infos, 1u);

    DISPID ids[2] = {};
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"SearchPhrase"),
                        const_cast<LPOLESTR>(L"CloseAllDictionaries")};
    // The names need two calls, since GetIDsOfNames takes the names after the first as parameters
    // of that method.
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, ids), S_OK);
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names + 1, 1, LOCALE_USER_DEFAULT, ids + 1), S_OK);
    // Clients may keep these numbers instead of asking by name, so a changed number breaks them
    // even when the names stay.
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 9);

    VARIANT result;
    ASSERT_EQ(CallByName(dispatch, L"OpenDictionary", {String(path_)}, &result), S_OK);
    // The index, an output pointer in the direct call, arrives as the method's return value.
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 0);
    Bstr text(Make(u"лес"));
    ASSERT_EQ(
        CallByName(dispatch, L"SearchPhrase", {Long(0), String(text.get()), Long(0)}, &result),
        S_OK);
    EXPECT_EQ(result.lVal, 2);
    ASSERT_EQ(CallByName(dispatch, L"GetXMLSearchResult", {Long(0)}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    const std::string xml = dictserver_test::Utf8(Of(result.bstrVal));
    EXPECT_NE(xml.find("<synonym text=\"лесной край\" match=\"1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("convert.xsl"), std::string::npos);
    // The XML string belongs to this test and has to be freed before the next call resets the
    // variable.
    VariantClear(&result);
    // A method's own error comes back as an exception of automation carrying its code.
    EXCEPINFO exception = {};
    // Only slot 0 is open, so index 5 makes the method itself fail.
    EXPECT_EQ(CallByName(dispatch, L"SearchPhrase", {Long(5), String(text.get()), Long(0)}, &result,
                         &exception),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    // The strings of the exception record pass to the caller; SysFreeString accepts those left
    // null.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    EXPECT_EQ(CallByName(dispatch, L"NoSuchMethod", {}, &result), DISP_E_UNKNOWNNAME);
    dispatch->Release();
}

} // namespace
