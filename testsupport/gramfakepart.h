// A dictionary part of the grammar dictionary layer that answers chosen 224-byte analysis items
// (groups, class numbers, forms, flags, additional-information keys), put into a layer's part
// table, so that the unit reader's class filters, capitalisation and word parts can be driven
// item by item. Header only: only test programs that link the grammar library include it.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "engines/grammar/gram_dic.h"
#include "morph/enumwf.h" // the fixture below uses it
#include "testsupport/check_fixture.h"

namespace velt::test {

// A reading the look-up accepts as a full match unless flags say otherwise.
inline tagAnalysisItem GramItem(const std::string& text, int16_t group,
                                std::initializer_list<int16_t> classes, int16_t form = 0,
                                uint32_t flags = 0x20 | VELT_ITEM_FLAG_FIT,
                                int32_t addInfoKey = -1) {
    tagAnalysisItem item = MakeReading(text.c_str(), 0, flags);
    item.article.classCount = static_cast<int16_t>(classes.size());
    int i = 0;
    for (int16_t c : classes)
        item.article.classes[i++] = c;
    item.article.groupIndex = group;
    item.article.formNumber = form;
    item.article.addInfoIndex = addInfoKey;
    return item;
}

// Puts a new fake part into the layer's table (the table holds its reference): the part, or none
// when the table refused it.
inline FakeVoc* AddFakeGrammarPart(gram::CVELT_GrammarDic* dic, uint32_t flags,
                                   const char* name = "fake") {
    FakeVoc* voc = new VeltObject<FakeVoc>();
    if (!dic->PartTable().Add(flags, name, voc)) {
        voc->Release();
        return nullptr;
    }
    return voc;
}

} // namespace velt::test
