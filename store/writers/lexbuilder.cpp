/*
 * Supplies the non-template steps behind LexBuilder: class ranges become groups, words become
 * fixed-size articles, and articles are put in the order CommonVocabulary writes them. OpenLex is
 * the reading side: it creates a language object, hands it a request list for the sections of a
 * saved .lex, and passes the object on only when the open succeeded. The functions share no state;
 * LexArticle and SortByWord meet in the zero-terminated word field, which one fills and the other
 * compares.
 */
#include "store/writers/lexbuilder.h"

#include <algorithm>
#include <cstring>

namespace velt::test {

std::vector<LexGroup> GroupsOfRanges(const int16_t (*ranges)[2], size_t count) {
    std::vector<LexGroup> groups;
    for (size_t i = 0; i < count; ++i) {
        LexGroup group;
        group.firstClass = ranges[i][0];
        group.classCount = ranges[i][1];
        groups.push_back(group);
    }
    return groups;
}

_VELT_Article LexArticle(const std::string& word, const std::vector<int16_t>& classes) {
    _VELT_Article article = {};
    // One byte stays free, so the zeroed article leaves a terminator after even the longest word;
    // the strcmp in SortByWord needs it.
    const size_t n = std::min(word.size(), sizeof article.word - 1);
    std::memcpy(article.word, word.data(), n);
    article.wordLength = static_cast<uint8_t>(n);
    article.classCount = static_cast<int16_t>(std::min<size_t>(classes.size(), 16));
    for (int16_t i = 0; i < article.classCount; ++i)
        article.classes[i] = classes[static_cast<size_t>(i)];
    article.addInfoIndex = -1;
    return article;
}

// Two bytes carry 11 bits: U+0416 gives 0xD0 (0xC0 | 0x10) and 0x96 (0x80 | 0x16).
void AppendUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void SortByWord(std::vector<_VELT_Article>* articles) {
    std::stable_sort(articles->begin(), articles->end(),
                     [](const _VELT_Article& a, const _VELT_Article& b) {
                         return std::strcmp(a.word, b.word) < 0;
                     });
}

tagVELTErrorCode OpenLex(LanguageCreator create, uint16_t langId, bool addInfo,
                         const std::string& path, CVELT_Object** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Object* object = nullptr;
    tagVELTErrorCode result = create(nullptr, &object, langId);
    // *out was cleared first, so the caller finds null there on this failure and on a failed open.
    if (result != VELT_OK) return result;
    const ComponentRequest requests[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"},
        // Without the additional information the list ends one request earlier.
        addInfo ? ComponentRequest{VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, "ADDINF"}
                : ComponentRequest{VELT_REQ_END, 0, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    result = object->OpenFile(path.c_str(), requests);
    if (result != VELT_OK) {
        // The object is given up; what it opened goes with it.
        (void)object->Close(); // its answer changes nothing here
        object->Release();
        return result;
    }
    *out = object;
    return VELT_OK;
}

} // namespace velt::test
