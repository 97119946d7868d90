// CMsxmlResultDocument: the search result document of lexhost, an MSXML DOM document
// (IXMLDOMDocument2, made in process) loaded with the prologue that names the viewer's
// stylesheet and the empty "articles" element. The article writer makes its elements with
// createNode (type 1, no namespace), its attributes with createAttribute, put_value and
// setNamedItem; the text is the DOM's own serialisation (get_xml), the form the viewer loads.
#pragma once

#include <windows.h>

#include <memory>

#include "dictionaries/server/dictionarytable.h"

struct IXMLDOMDocument2;
struct IXMLDOMNode;

class CMsxmlResultDocument : public IResultDocument {
public:
    // None when MSXML cannot make the document or load the prologue. COM must be initialised
    // on the calling thread.
    static std::unique_ptr<CMsxmlResultDocument> Create();
    ~CMsxmlResultDocument() override;
    CMsxmlResultDocument(const CMsxmlResultDocument&) = delete;
    CMsxmlResultDocument& operator=(const CMsxmlResultDocument&) = delete;

    // The prologue the document starts from.
    static const wchar_t kPrologue[];

    // An element is the DOM node itself; a failed call of the DOM answers none or false.
    CArticleXmlNode* CreateElement(const char16_t* name) override;
    bool SetAttribute(CArticleXmlNode* element, const char16_t* name,
                      const char16_t* value) override;
    bool AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) override;
    void Release(CArticleXmlNode* element) override;
    CArticleXmlNode* GetArticlesElement() override;
    bool GetXml(DictionaryText* out) override;

private:
    CMsxmlResultDocument(IXMLDOMDocument2* document, IXMLDOMNode* articles)
        : document_(document), articles_(articles) {}

    IXMLDOMDocument2* document_;
    IXMLDOMNode* articles_;
};
