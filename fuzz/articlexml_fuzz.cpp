// Any bytes as a DOCS article, written as XML into the native document: the serialised text
// parses again, holds only the writer's elements and attributes, and the only markup inside a
// value is the writer's own stress font; every other "<", ">" and "&" of the bytes arrives as
// an entity text.
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/xmltextdocument.h"

namespace {

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsWriterName(const char* name, const char* const* names) {
    for (; *names; ++names)
        if (std::strcmp(name, *names) == 0) return true;
    return false;
}

// True when the value's markup is the stress font alone and its "&" begin entity texts.
bool IsWriterValue(const char* value) {
    static const char* const kAllowed[] = {"<font class=\"stress_letter\">", "</font>", "&amp;",
                                           "&lt;", "&gt;"};
    for (const char* c = value; *c;) {
        if (*c != '<' && *c != '>' && *c != '&') {
            ++c;
            continue;
        }
        size_t taken = 0;
        for (const char* allowed : kAllowed)
            if (std::strncmp(c, allowed, std::strlen(allowed)) == 0) taken = std::strlen(allowed);
        if (taken == 0) return false;
        c += taken;
    }
    return true;
}

void CheckElement(void*, const XML_Char* name, const XML_Char** attributes) {
    static const char* const kElements[] = {"article", "synonym",      "definition", "example",
                                            "label",   "partofspeech", nullptr};
    static const char* const kAttributes[] = {"text", "match", "priority", nullptr};
    if (!IsWriterName(name, kElements)) std::abort();
    for (const XML_Char** a = attributes; *a; a += 2)
        if (!IsWriterName(a[0], kAttributes) || !IsWriterValue(a[1])) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    CDocumentArticle article(nullptr, nullptr);
    // A rejected record keeps the lines read before it; they are written too.
    (void)article.ReadFromDocs(bytes.empty() ? nullptr : bytes.data(), static_cast<int64_t>(size));
    CXmlTextDocument document;
    CArticleXmlNode* root = article.WriteXml(&document);
    if (!root || !document.SetRoot(root)) std::abort();
    const std::string xml = ToUtf8(document.Serialise());
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, CheckElement, nullptr);
    const bool parsed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) std::abort();
    return 0;
}
