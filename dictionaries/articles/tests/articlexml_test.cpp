// The XML article writer through the native document: every article is written, serialised,
// parsed again by an independent XML parser (expat) and compared with the elements and
// attributes the viewer's stylesheets read. Natively only: the Windows build writes through
// MSXML, whose tests are the server's.
#if !defined(VELT_ARTICLES_SYNONYMER) && defined(VELT_HAS_EXPAT)

#include <expat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionaries/articles/articlexml.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/tests/rusfixture.h"
#include "dictionaries/articles/tests/testtext.h"
#include "dictionaries/articles/xmltextdocument.h"
#include "testsupport/xmlelement.h"

namespace {

using articles_test::Cp1251;
using namespace articles;

using Element = velt::test::XmlElement;
using Expected = velt::test::XmlElement;
using velt::test::ExpectElement;

// Encodes by hand in one to four bytes, by the size of the code point. «д» is U+0434: 0xC0 | 0x10
// gives 0xD0 and 0x80 | 0x34 gives 0xB4.
std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high surrogate takes the next unit with it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600. The ++i in the sum steps over the second half, and the size check keeps that
        // read inside the text; a high surrogate in last place is encoded like an ordinary unit,
        // in three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the |, so this is 0xC0 | (c >> 6). The lead byte needs
            // no mask because c is below 0x800 here.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+1F600 comes out as F0 9F 98 80: the top bits are 0, then 0x1F, 0x18 and 0 fill the
            // three following bytes.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// What the expat handlers share through the user data pointer. open is the path from the root to
// the innermost element not yet closed, and is empty before the first start tag. Its pointers lead
// into root, so root must stay where it is until parsing ends.
struct ParseState {
    Element root;
    std::vector<Element*> open;
};

// The serialised document parsed again; false when it is not well-formed.
bool Parse(const std::u16string& xml, Element* root) {
    ParseState state;
    // A name given here overrides the encoding the document declares for itself, so the text
    // parses as the UTF-8 that ToUtf8 makes whatever the declaration says.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<ParseState*>(data);
            // With nothing open this is the document element, which is filled in place in root; a
            // later element is first appended to its parent.
            Element* element = &s->root;
            if (!s->open.empty()) {
                // Growing this vector may move the earlier children, which is harmless: they are
                // already closed, so open holds no pointer to them. Pointers to the ancestors are
                // unaffected.
                s->open.back()->children.emplace_back();
                element = &s->open.back()->children.back();
            }
            element->name = name;
            // expat passes names and values alternately in one array ended by a null pointer,
            // hence the step of two.
            for (const XML_Char** a = attributes; *a; a += 2)
                element->attributes.emplace_back(a[0], a[1]);
            s->open.push_back(element);
        },
        [](void* data, const XML_Char*) { static_cast<ParseState*>(data)->open.pop_back(); });
    const std::string text = ToUtf8(xml);
    // The final 1 says that this is the whole input, so an element left open at the end is an
    // error and not a wait for more data.
    const bool parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    *root = std::move(state.root);
    // The tree is handed over even when parsing failed, and then holds just what came before the
    // error; callers must look at the result first.
    return parsed;
}

// One line of an article under test. The defaults let a row name just its type and text. The
// strings are borrowed, so they must live until Article() has copied them into the line.
struct LineSpec {
    uint8_t type;
    const char* text;
    std::vector<const char*> labels = {};
    int32_t match = kMatchedLine;
};

// The stress mark is markup inside an attribute's text, not an XML element. The parser undoes the
// XML escaping, so the expected value holds these tags literally.
const std::string kOpen = "<font class=\"stress_letter\">";
const std::string kClose = "</font>";
std::string Stressed(const std::string& letter) {
    return kOpen + letter + kClose;
}

class ArticleXml : public articles_test::GeneratorTest {
protected:
    // Lines are added empty and filled through their fields, so their morphological information
    // stays zero until a test copies some in. Labels go in the order given, which matters: of P7
    // and P3 the later one counts.
    std::unique_ptr<CDocumentArticle> Article(const std::vector<LineSpec>& lines) {
        auto article = std::make_unique<CDocumentArticle>(generator_.get(), generator_.get());
        for (const LineSpec& row : lines) {
            // EXPECT and not ASSERT, here and in Written: a fatal assertion returns without a
            // value, which a function with a result cannot do.
            EXPECT_TRUE(article->AddLine(nullptr));
            CDocumentLine* line = article->GetLine(article->GetLineCount() - 1);
            line->lineType = row.type;
            line->SetText(Cp1251(row.text).c_str());
            line->matchMark = row.match;
            for (const char* label : row.labels)
                line->AddLabel(Cp1251(label).c_str(), 0);
        }
        return article;
    }
    // The article written into a new document as its root, serialised and parsed again.
    Element Written(CDocumentArticle& article) {
        CXmlTextDocument document;
        CArticleXmlNode* node = article.WriteXml(&document);
        EXPECT_NE(node, nullptr);
        // The node becomes the root before serialising, since the output is the tree under the
        // root.
        EXPECT_TRUE(document.SetRoot(node));
        Element root;
        const std::u16string xml = document.Serialise();
        EXPECT_TRUE(Parse(xml, &root)) << ToUtf8(xml);
        return root;
    }
};

// Checks how coded labels turn into attributes and marks: A with a letter number marks stress, P
// sets the priority, and a label that fits neither form becomes a child element.
TEST_F(ArticleXml, SynonymLinesCarryStressPriorityAndLabels) {
    using A = std::vector<std::pair<std::string, std::string>>;
    // The limit on stress marks: 33 labels ask for letters 1 to 33 but 32 are marked, so letters
    // 33 and 34 stay plain, the "aa" of the expected text.
    const std::string many(34, 'a'); // 34 letters, each one stressed below
    std::vector<const char*> thirtyThree;
    static std::vector<std::string> stressLabels;
    for (int i = 1; i <= 33; ++i)
        stressLabels.push_back("A" + std::to_string(i));
    // A second loop, because the pointers may be taken only once stressLabels has stopped growing;
    // a reallocation would move the strings and leave earlier pointers dangling.
    for (const std::string& l : stressLabels)
        thirtyThree.push_back(l.c_str());
    std::string first32;
    for (int i = 0; i < 32; ++i)
        first32 += Stressed("a");
    // Priorities 0 to 99 are written; P100 and a number too large for an integer give no
    // attribute. Stress numbers count letters alone: in «черный, белый» the first word has six, so
    // A7 falls on «б» past the comma and blank. An overflowing number is skipped and the rest of
    // its label still read, while a 0 stops the reading. «A1ё» turns letter 1 from «е» into «ё»
    // without a mark.
    const struct {
        LineSpec line;
        std::string text;
        const char* priority; // none when the attribute must be missing
        std::vector<Expected> children;
    } cases[] = {
        {{kLineLanguage2, "дом", {"A2", "P5"}}, "д" + Stressed("о") + "м", "5", {}},
        {{kLineLanguage2, "дом", {"P100"}}, "дом", nullptr, {}},
        {{kLineLanguage2, "дом", {"P0"}}, "дом", "0", {}},
        {{kLineLanguage2, "дом", {"P99"}}, "дом", "99", {}},
        {{kLineLanguage2, "дом", {"P7", "P3"}}, "дом", "3", {}}, // a later one replaces
        {{kLineLanguage2, "дом", {"P99999999999"}}, "дом", nullptr, {}},
        {{kLineLanguage2, "елка", {"A1ё"}}, "ёлка", nullptr, {}},
        {{kLineLanguage2, "черный, белый", {"A7"}},
         "черный, " + Stressed("б") + "елый",
         nullptr,
         {}},
        // Joiners are not counted either; a number past the text marks nothing.
        {{kLineLanguage2, "из-за", {"A4", "A5"}}, "из-з" + Stressed("а"), nullptr, {}},
        {{kLineLanguage2, "дом", {"A1A3"}}, Stressed("д") + "о" + Stressed("м"), nullptr, {}},
        {{kLineLanguage2, "дом", {"A1,A3"}}, Stressed("д") + "о" + Stressed("м"), nullptr, {}},
        {{kLineLanguage2, "дом", {"A1,3"}}, Stressed("д") + "ом", nullptr, {}},
        {{kLineLanguage2, "дом", {"A99999999999"}}, "дом", nullptr, {}},
        {{kLineLanguage2, "дом", {"A99999999999,A2"}}, "д" + Stressed("о") + "м", nullptr, {}},
        {{kLineLanguage2, "дом", {"A0,A2"}}, "дом", nullptr, {}}, // a 0 ends the label
        {{kLineLanguage2, many.c_str(), thirtyThree}, first32 + "aa", nullptr, {}},
        // Labels in order: a class label of the morphology, then a plain one.
        {{kLineLanguage2, "дом", {"сущ.", "разг."}},
         "дом",
         nullptr,
         {{"partofspeech", A{{"text", "сущ."}}}, {"label", A{{"text", "разг."}}}}},
        // Not coded: «ё» only last, no other letters.
        {{kLineLanguage2, "дом", {"A1ёA2", "A2b"}},
         "дом",
         nullptr,
         {{"label", A{{"text", "A1ёA2"}}}, {"label", A{{"text", "A2b"}}}}},
        {{kLineLanguage1, "дом", {}, kOtherSynonymLine}, "дом", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.line.text << " / " << (c.line.labels.empty() ? "" : c.line.labels[0]));
        auto article = Article({c.line});
        // The match attribute is the line's matchMark as a number: 1 for a matched line, 2 for
        // another synonym.
        A attributes = {{"text", c.text}, {"match", std::to_string(c.line.match)}};
        // A null priority leaves the attribute out of the expected list, which differs from
        // expecting an empty value.
        if (c.priority) attributes.emplace_back("priority", c.priority);
        ExpectElement(Written(*article), {"article", {}, {{"synonym", attributes, c.children}}});
    }
}

// Seven lines give four elements: the article number, the word text and the line of no type write
// nothing. Both language types become synonyms, and these alone carry match. A definition drops
// its labels; an example keeps its priority and plain labels but loses A1 without a trace.
TEST_F(ArticleXml, LineTypesGiveTheirElementsInLineOrder) {
    using A = std::vector<std::pair<std::string, std::string>>;
    auto article = Article({
        {kLineArticleNumber, "12"},
        {kLineLanguage2, "дом", {"A2"}},
        {kLineLanguage1, "здание", {}, kOtherSynonymLine},
        {kLineText, "Жилое строение.", {"A1"}},
        {kLineWordText, "постройка", {"разг."}},
        // Examples never carry stress marks, nor described parts of speech.
        {kLinePair, "дом и сад", {"A1", "P4", "разг."}},
        {kLineNone, "ничто"},
    });
    ExpectElement(Written(*article),
                  {"article",
                   {},
                   {{"synonym", A{{"text", "д" + Stressed("о") + "м"}, {"match", "1"}}},
                    {"synonym", A{{"text", "здание"}, {"match", "2"}}},
                    {"definition", A{{"text", "Жилое строение."}}},
                    {"example",
                     A{{"text", "дом и сад"}, {"priority", "4"}},
                     {{"label", A{{"text", "разг."}}}}}}});
}

TEST_F(ArticleXml, PartOfSpeechIsDescribedOnlyWithoutALabelAndWithInformation) {
    using A = std::vector<std::pair<std::string, std::string>>;
    // The first word of the dictionary whose information has a part of speech and flags.
    uint8_t info[kArticleInfoSize] = {};
    // Doubles as the flag for "not found yet", which ends both loops below.
    std::string headword;
    for (const char* candidate : {"рука", "лес", "стол", "белый", "читать"}) {
        _VELT_Article records[kLookupRoom];
        const int32_t count = generator_->AnalyseWord(Cp1251(candidate).c_str(), records);
        // The search must stop at the first fit: each further record would overwrite info, which
        // has to stay that of the chosen headword.
        for (int32_t r = 0; r < count && headword.empty(); ++r) {
            // FromArticleRecord hands over a new object, so the word is owned here and freed after
            // each record.
            std::unique_ptr<CMorphWord> word(
                CMorphWord::FromArticleRecord(records[r], generator_->GetCharClass(), 0));
            int32_t values[2];
            if (generator_->GetArticleInfo(*word, info)) std::memcpy(values, info, sizeof values);
            if (values[0] > 0 && values[1] != 0) headword = candidate;
        }
        if (!headword.empty()) break;
    }
    ASSERT_FALSE(headword.empty());
    char description[kFormRoom];
    // The expected text comes from the generator itself, so the test checks where the description
    // is placed and not its wording. It is in code page 1251 and is converted before comparing.
    ASSERT_TRUE(generator_->DescribeArticleInfo(info, description));
    ASSERT_NE(description[0], 0);
    const std::string described = articles_test::Utf8(description);

    const char* h = headword.c_str();
    // The same word four times, differing in labels and information: no label, a plain label, a
    // part of speech label, and a last line left without information.
    auto article = Article({{kLineLanguage2, h},
                            {kLineLanguage2, h, {"разг."}},
                            {kLineLanguage2, h, {"сущ."}},
                            {kLineLanguage2, h}});
    // Stops before the fourth line on purpose, to keep its information zero. info is an array
    // here, so sizeof gives its full size.
    for (int32_t i = 0; i < 3; ++i)
        std::memcpy(article->GetLine(i)->info, info, sizeof info);
    const A text = {{"text", headword}, {"match", "1"}};
    // A plain label does not hold back the description, which follows it. The label «сущ.» does,
    // so that the synonym has a single partofspeech.
    ExpectElement(Written(*article),
                  {"article",
                   {},
                   {{"synonym", text, {{"partofspeech", A{{"text", described}}}}},
                    {"synonym",
                     text,
                     {{"label", A{{"text", "разг."}}}, {"partofspeech", A{{"text", described}}}}},
                    {"synonym", text, {{"partofspeech", A{{"text", "сущ."}}}}},
                    {"synonym", text}}}); // zero information: nothing to describe
}

// Text passes two layers of escaping: the writer's for the HTML the value will be shown as, and
// the serialiser's for XML. The parser removes the second, so "<" is expected as "&lt;". The
// stress mark goes around the whole entity, counting "<" as letter 1, and quotes stay as they are.
TEST_F(ArticleXml, DictionaryTextNeverBecomesMarkup) {
    using A = std::vector<std::pair<std::string, std::string>>;
    // The last line starts empty because its bytes are set directly afterwards: Article() converts
    // from UTF-8, which a lone 0x98 is not.
    auto article = Article({{kLineLanguage2, "<b>&", {"A1", "<i>"}},
                            {kLineText, "<script>x</script>"},
                            {kLinePair, "a>b", {"&c"}},
                            {kLineText, ""}});
    // The byte 1251 leaves undefined keeps the system's U+0098; a control character XML cannot
    // hold becomes U+FFFD.
    article->GetLine(3)->SetText("a\x98\x01\tb\"'");
    ExpectElement(Written(*article),
                  {"article",
                   {},
                   {{"synonym",
                     A{{"text", Stressed("&lt;") + "b&gt;&amp;"}, {"match", "1"}},
                     {{"label", A{{"text", "&lt;i&gt;"}}}}},
                    {"definition", A{{"text", "&lt;script&gt;x&lt;/script&gt;"}}},
                    {"example", A{{"text", "a&gt;b"}}, {{"label", A{{"text", "&amp;c"}}}}},
                    {"definition", A{{"text", "a\u0098\uFFFD\tb\"'"}}}}});
}

// A document that cannot make elements of one name, or any attribute of one name.
class RefusingDocument : public CXmlTextDocument {
public:
    // An empty name refuses nothing, since no element or attribute is called that; a case uses it
    // for the half it does not test. The names are held as strings so that the comparisons below
    // go by content and not by address.
    RefusingDocument(const char16_t* element, const char16_t* attribute)
        : element_(element), attribute_(attribute) {}
    CArticleXmlNode* CreateElement(const char16_t* name) override {
        return element_ == name ? nullptr : CXmlTextDocument::CreateElement(name);
    }
    bool SetAttribute(CArticleXmlNode* element, const char16_t* name,
                      const char16_t* value) override {
        // A refused name does not reach the base class, so the element is left without the
        // attribute and the caller sees false.
        return attribute_ != name && CXmlTextDocument::SetAttribute(element, name, value);
    }

private:
    std::u16string element_, attribute_;
};

// A refused element takes just itself away: without "label" the «сущ.» of the synonym survives, as
// it is written as partofspeech. A refused priority removes the whole synonym with its children,
// while the lines that have no priority are untouched.
TEST_F(ArticleXml, WhatTheDocumentCannotMakeIsLeftOut) {
    using A = std::vector<std::pair<std::string, std::string>>;
    // One article serves all the cases: writing it into one document leaves it fit to be written
    // into the next.
    auto article = Article({{kLineLanguage2, "дом", {"разг.", "сущ.", "P3"}},
                            {kLineText, "строение"},
                            {kLinePair, "дом", {"разг."}}});
    const struct {
        const char16_t* element;
        const char16_t* attribute;
        std::vector<Expected> children; // none when no article is made
    } cases[] = {
        {u"article", u"", {}},
        {u"label",
         u"",
         {{"synonym",
           A{{"text", "дом"}, {"match", "1"}, {"priority", "3"}},
           {{"partofspeech", A{{"text", "сущ."}}}}},
          {"definition", A{{"text", "строение"}}},
          {"example", A{{"text", "дом"}}}}},
        {u"definition",
         u"",
         {{"synonym",
           A{{"text", "дом"}, {"match", "1"}, {"priority", "3"}},
           {{"label", A{{"text", "разг."}}}, {"partofspeech", A{{"text", "сущ."}}}}},
          {"example", A{{"text", "дом"}}, {{"label", A{{"text", "разг."}}}}}}},
        // An element without its match or priority would say something else: left out.
        {u"",
         u"priority",
         {{"definition", A{{"text", "строение"}}},
          {"example", A{{"text", "дом"}}, {{"label", A{{"text", "разг."}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(std::u16string(c.element) + u"/" + c.attribute));
        RefusingDocument document(c.element, c.attribute);
        CArticleXmlNode* node = article->WriteXml(&document);
        // Without the article element there is nothing to hold the lines, so the writer returns
        // null and the case ends here. The conversion to a string makes this compare text and not
        // pointers.
        if (std::u16string(c.element) == u"article") {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(document.SetRoot(node));
        Element root;
        ASSERT_TRUE(Parse(document.Serialise(), &root));
        ExpectElement(root, {"article", {}, c.children});
    }
}

// The document's own checks, called directly and without the article writer: names, attribute
// values and the shape of the tree.
TEST(XmlTextDocument, RefusesWhatAWellFormedDocumentCannotHold) {
    CXmlTextDocument document;
    // Names are checked on creation: a leading digit, a blank inside and an empty name each give
    // null.
    EXPECT_EQ(document.CreateElement(u"1a"), nullptr);
    EXPECT_EQ(document.CreateElement(u"a b"), nullptr);
    EXPECT_EQ(document.CreateElement(u""), nullptr);
    CArticleXmlNode* root = document.CreateElement(u"articles");
    CArticleXmlNode* child = document.CreateElement(u"article");
    ASSERT_TRUE(root && child);
    // The document refuses a control character outright; the U+FFFD seen in article text is put in
    // before the value gets here.
    EXPECT_FALSE(document.SetAttribute(root, u"a", u"\x01"));
    // The first half of a surrogate pair followed by an ordinary letter has no valid encoding.
    EXPECT_FALSE(document.SetAttribute(root, u"a", u"\xD800x"));
    EXPECT_FALSE(document.SetAttribute(root, u"a=", u"x"));
    // A surrogate pair is accepted, as are markup characters and white space. Tab, line feed and
    // carriage return must be written as character references, because a parser turns them into
    // blanks when they stand literally in an attribute.
    EXPECT_TRUE(document.SetAttribute(root, u"a", u"\xD83D\xDE00 <&>\"\t\n\r"));
    EXPECT_TRUE(document.AppendChild(root, child));
    EXPECT_FALSE(document.AppendChild(root, child)); // has a parent
    EXPECT_FALSE(document.AppendChild(child, root)); // a cycle
    // A node that has a parent cannot be the root as well.
    EXPECT_FALSE(document.SetRoot(child));
    EXPECT_TRUE(document.SetRoot(root));
    // The root can be set once; even the same node is refused the second time.
    EXPECT_FALSE(document.SetRoot(root));
    Element parsed;
    ASSERT_TRUE(Parse(document.Serialise(), &parsed));
    // A count of one shows that the three refused calls left nothing behind on the element.
    ASSERT_EQ(parsed.attributes.size(), 1u);
    EXPECT_EQ(parsed.attributes[0].second, "\U0001F600 <&>\"\t\n\r");
    // Likewise the refused second append must not have put the child in twice.
    ASSERT_EQ(parsed.children.size(), 1u);
    EXPECT_EQ(parsed.children[0].name, "article");
}

} // namespace

#endif
