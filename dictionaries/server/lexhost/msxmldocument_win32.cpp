/*
 * Builds the search result as an MSXML DOM and hands it out as text. Create loads the prologue and
 * keeps two references, to the document and to its root element. Callers then make elements, give
 * them attributes and append them below that root, and GetXml copies the serialised whole into a
 * buffer of its own. Element handles are DOM node pointers under another type, so each created one
 * is a COM reference that its caller must give back through Release, appended or not.
 */
#include "dictionaries/server/lexhost/msxmldocument_win32.h"

#include <msxml2.h>
#include <oleauto.h>

#include <cwchar>

namespace {

// MSXML's version-independent DOM document class and the document's interface (mingw's
// headers leave both undefined).
constexpr CLSID kDomDocumentClass = {
    0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr IID kDomDocument2Interface = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr int32_t kElementNode = 1; // NODE_ELEMENT

// A BSTR that frees itself.
class Bstr {
public:
    // The allocation gives null for a null text or when memory is short, so ok() must be asked
    // before use.
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
    // Both character types are 16-bit units on Windows, so the cast changes no data.
    explicit Bstr(const char16_t* text) : Bstr(reinterpret_cast<const wchar_t*>(text)) {}
    ~Bstr() { SysFreeString(text_); }
    // A copy would free the same string twice.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }
    bool ok() const { return text_ != nullptr; }

private:
    BSTR text_;
};

// Undoes the cast made in CreateElement and GetArticlesElement; the reference count stays as it
// is.
IXMLDOMNode* Node(CArticleXmlNode* node) {
    return reinterpret_cast<IXMLDOMNode*>(node);
}

} // namespace

// Create looks up the root by its path "/articles", so a new root name has to change in both
// places.
const wchar_t CMsxmlResultDocument::kPrologue[] =
    L"<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"convert.xsl\"?>"
    L"<articles></articles>";

std::unique_ptr<CMsxmlResultDocument> CMsxmlResultDocument::Create() {
    IXMLDOMDocument2* document = nullptr;
    if (FAILED(CoCreateInstance(kDomDocumentClass, nullptr, CLSCTX_INPROC_SERVER,
                                kDomDocument2Interface, reinterpret_cast<void**>(&document))) ||
        !document)
        return nullptr;
    Bstr prologue(kPrologue), query(L"/articles");
    VARIANT_BOOL loaded = VARIANT_FALSE;
    IXMLDOMNode* articles = nullptr;
    // Success codes are not enough here: loadXML answers S_FALSE for text it cannot parse, and
    // selectSingleNode answers S_FALSE when nothing matches. Hence the tests of loaded and for
    // exactly S_OK.
    if (!prologue.ok() || !query.ok() || FAILED(document->loadXML(prologue.get(), &loaded)) ||
        loaded != VARIANT_TRUE || document->selectSingleNode(query.get(), &articles) != S_OK ||
        !articles) {
        document->Release();
        return nullptr;
    }
    // The new object takes over both references. If the allocation fails no destructor will run,
    // so they are released below.
    std::unique_ptr<CMsxmlResultDocument> made(new (std::nothrow)
                                                   CMsxmlResultDocument(document, articles));
    if (!made) {
        articles->Release();
        document->Release();
    }
    return made;
}

CMsxmlResultDocument::~CMsxmlResultDocument() {
    articles_->Release();
    document_->Release();
}

CArticleXmlNode* CMsxmlResultDocument::CreateElement(const char16_t* name) {
    Bstr bstrName(name), space(L"");
    if (!bstrName.ok() || !space.ok()) return nullptr;
    VARIANT type;
    VariantInit(&type);
    // createNode takes the node type as a VARIANT; the empty namespace string puts the element in
    // no namespace.
    type.vt = VT_I4;
    type.lVal = kElementNode;
    IXMLDOMNode* node = nullptr;
    if (FAILED(document_->createNode(type, bstrName.get(), space.get(), &node))) return nullptr;
    return reinterpret_cast<CArticleXmlNode*>(node);
}

bool CMsxmlResultDocument::SetAttribute(CArticleXmlNode* element, const char16_t* name,
                                        const char16_t* value) {
    if (!element || !name || !value) return false;
    Bstr bstrName(name);
    if (!bstrName.ok()) return false;
    IXMLDOMAttribute* attribute = nullptr;
    if (FAILED(document_->createAttribute(bstrName.get(), &attribute)) || !attribute) return false;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(reinterpret_cast<const wchar_t*>(value));
    bool set = text.bstrVal && SUCCEEDED(attribute->put_value(text));
    // Frees the value's BSTR on success and failure alike, so no path below has to.
    VariantClear(&text);
    IXMLDOMNamedNodeMap* map = nullptr;
    if (set) set = SUCCEEDED(Node(element)->get_attributes(&map)) && map;
    if (set) {
        // An attribute of the same name is pushed out and handed back with a reference: setting
        // priority to 7 and then 3 leaves 3, and the 7 is released here.
        IXMLDOMNode* replaced = nullptr;
        set = SUCCEEDED(map->setNamedItem(attribute, &replaced));
        if (replaced) replaced->Release();
    }
    if (map) map->Release();
    attribute->Release();
    return set;
}

bool CMsxmlResultDocument::AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) {
    if (!parent || !child) return false;
    // The DOM hands the child back with an additional reference, which is dropped at once; the
    // caller's own stays.
    IXMLDOMNode* appended = nullptr;
    const bool done = SUCCEEDED(Node(parent)->appendChild(Node(child), &appended));
    if (appended) appended->Release();
    return done;
}

void CMsxmlResultDocument::Release(CArticleXmlNode* element) {
    if (element) Node(element)->Release();
}

// Lent without a new reference: the destructor releases it, so callers must not pass it to
// Release.
CArticleXmlNode* CMsxmlResultDocument::GetArticlesElement() {
    return reinterpret_cast<CArticleXmlNode*>(articles_);
}

bool CMsxmlResultDocument::GetXml(DictionaryText* out) {
    *out = DictionaryText();
    BSTR xml = nullptr;
    if (FAILED(document_->get_xml(&xml)) || !xml) return false;
    const UINT length = SysStringLen(xml);
    // One more than the text for the closing zero, which out->length leaves out: 4 characters take
    // 5 units and report 4.
    out->text.reset(new (std::nothrow) char16_t[length + 1]);
    if (out->text) {
        std::wmemcpy(reinterpret_cast<wchar_t*>(out->text.get()), xml, length);
        out->text[length] = 0;
        out->length = static_cast<int32_t>(length);
    }
    SysFreeString(xml);
    return out->text != nullptr;
}
