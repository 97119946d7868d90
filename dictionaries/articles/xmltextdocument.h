// CXmlTextDocument: the article writer's document natively (full engine only), a small tree of
// elements and attributes that serialises itself as XML text, the form a DOM's own
// serialisation gives. It refuses what a well-formed document cannot hold (a name that is no
// XML name, a character XML forbids, a child that already has a parent), so whatever it
// serialises parses again.
#pragma once

#ifndef VELT_ARTICLES_SYNONYMER

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionaries/articles/articlexml.h"

class CXmlTextDocument : public IArticleXmlDocument {
public:
    CXmlTextDocument();
    ~CXmlTextDocument() override;
    CXmlTextDocument(const CXmlTextDocument&) = delete;
    CXmlTextDocument& operator=(const CXmlTextDocument&) = delete;

    CArticleXmlNode* CreateElement(const char16_t* name) override;
    bool SetAttribute(CArticleXmlNode* element, const char16_t* name,
                      const char16_t* value) override;
    bool AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) override;
    // Elements live as long as the document; a release only drops the caller's hold.
    void Release(CArticleXmlNode*) override {}

    // Makes the element the document's one root; false when it has one, or the element has a
    // parent.
    bool SetRoot(CArticleXmlNode* element);
    // The root and everything under it, or an empty text without a root.
    std::u16string Serialise() const;

private:
    std::vector<std::unique_ptr<CArticleXmlNode>> nodes_;
    CArticleXmlNode* root_ = nullptr;
};

#endif
