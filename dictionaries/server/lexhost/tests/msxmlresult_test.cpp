// The search result written through MSXML, as lexhost writes it: the document's own text loaded
// back into a new MSXML document and compared element by element with the expected articles,
// in ranking order, with the stress fonts and the dictionary's markup characters as entity texts.
#include <windows.h>

#include <msxml2.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionaries/server/lexhost/msxmldocument_win32.h"
#include "dictionaries/server/testfixture/dictfixture.h"
#include "testsupport/xmlelement.h"

namespace {

using namespace dictserver_test;
using namespace dictresult;

// The ids are repeated because those of the document class sit in its own unnamed namespace.
constexpr CLSID kDomDocumentClass = {
    0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr IID kDomDocument2Interface = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Gives each test its own COM apartment. A test's local documents are destroyed when its body
// ends, before TearDown, so their last Release still finds COM running.
class ComApartment : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

// A null BSTR becomes an empty string. The inner call is qualified because this function hides the
// fixture's one of the same name.
std::string Utf8(BSTR text) {
    return dictserver_test::Utf8(
        std::u16string(reinterpret_cast<const char16_t*>(text), text ? SysStringLen(text) : 0));
}

using Element = velt::test::XmlElement;
using velt::test::ExpectElement;

// Copies a DOM element into a plain tree, depth first: name, attributes, then a recursive call per
// child element. The failures it meets are recorded but do not stop it, so the later comparison
// shows what is absent as well. The node stays the caller's to release.
Element Read(IXMLDOMNode* node) {
    Element element;
    BSTR name = nullptr;
    EXPECT_EQ(node->get_nodeName(&name), S_OK);
    element.name = Utf8(name);
    SysFreeString(name);
    IXMLDOMNamedNodeMap* attributes = nullptr;
    if (SUCCEEDED(node->get_attributes(&attributes)) && attributes) {
        long count = 0;
        EXPECT_EQ(attributes->get_length(&count), S_OK);
        // Attributes are collected in the map's order, and get_text gives their values with
        // entities already resolved once.
        for (long i = 0; i < count; ++i) {
            IXMLDOMNode* attribute = nullptr;
            EXPECT_EQ(attributes->get_item(i, &attribute), S_OK);
            if (!attribute) continue;
            BSTR key = nullptr, value = nullptr;
            EXPECT_EQ(attribute->get_nodeName(&key), S_OK);
            EXPECT_EQ(attribute->get_text(&value), S_OK);
            element.attributes.emplace_back(Utf8(key), Utf8(value));
            SysFreeString(key);
            SysFreeString(value);
            attribute->Release();
        }
        attributes->Release();
    }
    IXMLDOMNode* child = nullptr;
    // A missing child or sibling is S_FALSE with a null pointer, not a failure, so SUCCEEDED is
    // the right test and null ends the loop.
    EXPECT_TRUE(SUCCEEDED(node->get_firstChild(&child)));
    while (child) {
        DOMNodeType type = NODE_INVALID;
        EXPECT_EQ(child->get_nodeType(&type), S_OK);
        // Text nodes and other kinds are passed over, so character data between elements would not
        // show in the comparison.
        if (type == NODE_ELEMENT) element.children.push_back(Read(child));
        // The sibling is fetched while this child is still held, since the child is the only way
        // to it.
        IXMLDOMNode* next = nullptr;
        EXPECT_TRUE(SUCCEEDED(child->get_nextSibling(&next)));
        child->Release();
        child = next;
    }
    return element;
}

// The text loaded into a new MSXML document: its root element, and the stylesheet it names.
Element Load(const std::u16string& xml, std::string* stylesheet) {
    IXMLDOMDocument2* document = nullptr;
    EXPECT_EQ(CoCreateInstance(kDomDocumentClass, nullptr, CLSCTX_INPROC_SERVER,
                               kDomDocument2Interface, reinterpret_cast<void**>(&document)),
              S_OK);
    // An empty element has no name, so the caller's comparison fails too instead of crashing here.
    if (!document) return {};
    // The length is passed along, so the text is taken whole and not up to a first zero.
    BSTR text = SysAllocStringLen(reinterpret_cast<const wchar_t*>(xml.data()),
                                  static_cast<UINT>(xml.size()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    EXPECT_EQ(document->loadXML(text, &loaded), S_OK);
    EXPECT_EQ(loaded, VARIANT_TRUE);
    SysFreeString(text);
    Element root;
    IXMLDOMElement* element = nullptr;
    if (document->get_documentElement(&element) == S_OK && element) {
        root = Read(element);
        element->Release();
    }
    IXMLDOMNode* instruction = nullptr;
    // The instruction stands beside the root element, not below it, so it needs a query of its
    // own. Its text is the data after the target name, and stylesheet stays untouched when none is
    // found.
    BSTR query = SysAllocString(L"/processing-instruction('xml-stylesheet')");
    if (document->selectSingleNode(query, &instruction) == S_OK && instruction) {
        BSTR data = nullptr;
        EXPECT_EQ(instruction->get_text(&data), S_OK);
        *stylesheet = Utf8(data);
        SysFreeString(data);
        instruction->Release();
    }
    SysFreeString(query);
    document->Release();
    return root;
}

// Runs the real path: the table searches, writes its articles through the MSXML document, and the
// text is parsed afresh. Two articles are found and their order counts.
TEST_F(ComApartment, SearchResultLoadsBackAsTheRankedArticles) {
    ForestTable forest;
    CDictionaryTable& table = forest.table;
    // Starts at a value no search should give, so a call that never writes the count is noticed.
    int32_t found = -1;
    ASSERT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kOk);
    ASSERT_EQ(found, 2);
    auto document = CMsxmlResultDocument::Create();
    ASSERT_NE(document, nullptr);
    DictionaryText xml;
    bool present = false;
    ASSERT_EQ(table.GetXMLSearchResult(document.get(), &xml, &present), kOk);
    ASSERT_TRUE(present);

    std::string stylesheet;
    const Element root =
        Load(std::u16string(xml.text.get(), static_cast<size_t>(xml.length)), &stylesheet);
    // The same two settings as in kPrologue, without the quoting that C++ needs there.
    EXPECT_EQ(stylesheet, "type=\"text/xsl\" href=\"convert.xsl\"");
    using A = std::vector<std::pair<std::string, std::string>>;
    // Each element is name, attributes, children. Markup is plain text once the parser has
    // resolved it: the stress font reads back as a tag inside the value, while the dictionary's
    // own angle brackets were escaped twice and still read as &lt; and &gt;. The second synonym
    // has no priority, so an attribute written for it would fail the test.
    ExpectElement(root, {"articles",
                         {},
                         {{"article",
                           {},
                           {{"synonym", A{{"text", "л<font class=\"stress_letter\">е</font>с"},
                                          {"match", "1"},
                                          {"priority", "2"}}},
                            // The dictionary's «<» and «>» reach the value as entity texts: a
                            // stylesheet's unescaped copy shows them as characters.
                            {"definition", A{{"text", "много &lt;деревьев&gt;"}}}}},
                          {"article",
                           {},
                           {{"synonym", A{{"text", "лесной край"}, {"match", "1"}}},
                            {"definition", A{{"text", "пример"}}}}}}});
}

// Exercises the replacement inside SetAttribute, where the DOM hands the old attribute back to be
// released.
TEST_F(ComApartment, ALaterAttributeOfTheSameNameReplacesTheFirst) {
    auto document = CMsxmlResultDocument::Create();
    ASSERT_NE(document, nullptr);
    CArticleXmlNode* article = document->CreateElement(u"article");
    ASSERT_NE(article, nullptr);
    EXPECT_TRUE(document->SetAttribute(article, u"priority", u"7"));
    EXPECT_TRUE(document->SetAttribute(article, u"priority", u"3"));
    EXPECT_TRUE(document->AppendChild(document->GetArticlesElement(), article));
    // The tree holds its own reference after the append, so the article must still be there when
    // GetXml serialises the document.
    document->Release(article);
    DictionaryText xml;
    ASSERT_TRUE(document->GetXml(&xml));
    std::string stylesheet;
    const Element root =
        Load(std::u16string(xml.text.get(), static_cast<size_t>(xml.length)), &stylesheet);
    // Exactly one priority is expected, with the later value 3; the earlier 7 must leave no trace.
    ExpectElement(root, {"articles", {}, {{"article", {{"priority", "3"}}}}});
}

} // namespace
