/*
 * Builds an XML element tree in memory and writes it out as UTF-16 text. CreateElement makes loose
 * nodes that the document owns; SetAttribute, AppendChild and SetRoot check their input and link
 * the nodes through plain pointers, and Serialise walks down from the root. Because names and
 * values are checked on entry, the writing functions only escape and never validate. A node that
 * is not linked under the root stays owned but is not written.
 */
#ifndef VELT_ARTICLES_SYNONYMER

#include "dictionaries/articles/xmltextdocument.h"

#include <new>

class CArticleXmlNode {
public:
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::vector<CArticleXmlNode*> children;
    CArticleXmlNode* parent = nullptr;
    // The root has a null parent, as a loose node has, so AppendChild needs this flag to refuse it
    // as a child.
    bool isRoot = false;
};

namespace {

bool IsNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Names stay within ASCII: every name the writer uses does.
bool IsXmlName(const char16_t* name) {
    // An empty name is refused here too, as its first unit is the terminating NUL.
    if (!name || !IsNameStart(name[0])) return false;
    for (const char16_t* c = name + 1; *c; ++c)
        if (!IsNameStart(*c) && !(*c >= u'0' && *c <= u'9') && *c != u'-' && *c != u'.')
            return false;
    return true;
}

bool IsXmlCharacter(char16_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

// A well-formed UTF-16 text of XML characters: surrogates only in pairs.
bool IsXmlText(const char16_t* text) {
    for (const char16_t* c = text; *c; ++c) {
        if (*c >= 0xD800 && *c <= 0xDBFF) {
            // At the end of the text c[1] is the NUL, which is below 0xDC00, so a lone high
            // surrogate is refused without reading past the end.
            if (c[1] < 0xDC00 || c[1] > 0xDFFF) return false;
            ++c;
        } else if ((*c >= 0xDC00 && *c <= 0xDFFF) || !IsXmlCharacter(*c)) {
            return false;
        }
    }
    return true;
}

void AppendAttributeValue(const std::u16string& value, std::u16string* out) {
    for (const char16_t c : value) {
        switch (c) {
        case u'&':
            *out += u"&amp;";
            break;
        case u'<':
            *out += u"&lt;";
            break;
        case u'>':
            *out += u"&gt;";
            break;
        case u'"':
            *out += u"&quot;";
            break;
        // Written as references, or a parser would read them as blanks.
        case u'\t':
            *out += u"&#9;";
            break;
        case u'\n':
            *out += u"&#10;";
            break;
        case u'\r':
            *out += u"&#13;";
            break;
        default:
            *out += c;
        }
    }
}

void AppendElement(const CArticleXmlNode& node, std::u16string* out) {
    *out += u'<';
    *out += node.name;
    for (const auto& [name, value] : node.attributes) {
        *out += u' ';
        *out += name;
        *out += u"=\"";
        AppendAttributeValue(value, out);
        *out += u'"';
    }
    if (node.children.empty()) {
        *out += u"/>";
        return;
    }
    *out += u'>';
    // The recursion goes as deep as the tree and ends because AppendChild refuses cycles.
    for (const CArticleXmlNode* child : node.children)
        AppendElement(*child, out);
    *out += u"</";
    *out += node.name;
    *out += u'>';
}

} // namespace

CXmlTextDocument::CXmlTextDocument() = default;
CXmlTextDocument::~CXmlTextDocument() = default;

CArticleXmlNode* CXmlTextDocument::CreateElement(const char16_t* name) {
    if (!IsXmlName(name)) return nullptr;
    try {
        auto node = std::make_unique<CArticleXmlNode>();
        node->name = name;
        // When the vector grows it moves the owning pointers, not the nodes, so element pointers
        // handed out earlier stay valid.
        nodes_.push_back(std::move(node));
        return nodes_.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CXmlTextDocument::SetAttribute(CArticleXmlNode* element, const char16_t* name,
                                    const char16_t* value) {
    if (!element || !IsXmlName(name) || !value || !IsXmlText(value)) return false;
    try {
        // An XML element may not carry the same attribute twice, so a repeated name replaces the
        // value and keeps its first position.
        for (auto& attribute : element->attributes) {
            if (attribute.first == name) {
                attribute.second = value;
                return true;
            }
        }
        element->attributes.emplace_back(name, value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CXmlTextDocument::AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) {
    if (!parent || !child || child->parent || child->isRoot) return false;
    // The walk starts at parent itself, so it refuses a node as its own child as well as a cycle:
    // with b under a, appending a to b goes b, then a, and stops.
    for (const CArticleXmlNode* up = parent; up; up = up->parent)
        if (up == child) return false;
    try {
        parent->children.push_back(child);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only after push_back succeeded, so a child whose append failed is still loose and can be
    // appended again.
    child->parent = parent;
    return true;
}

bool CXmlTextDocument::SetRoot(CArticleXmlNode* element) {
    if (!element || root_ || element->parent) return false;
    root_ = element;
    element->isRoot = true;
    return true;
}

std::u16string CXmlTextDocument::Serialise() const {
    std::u16string out;
    if (root_) AppendElement(*root_, &out);
    return out;
}

#endif
