// A hyphenator object whose word answers the test gives: the classic interface with every
// operation but Hyphenate succeeding.
#pragma once

#include <functional>

#include "word/api/hyphenator_iface.h"

class AnsweringHyphenator : public CVELT_IHyphenator {
public:
    using CVELT_IHyphenator::CVELT_IHyphenator;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        return AnswerOwnQuery(static_cast<CVELT_IHyphenator*>(this), id, out);
    }
    uint16_t GetVersion(uint16_t*, uint16_t*, uint16_t*) override { return hyphcode16::Ok; }
    uint16_t Init() override { return hyphcode16::Ok; }
    uint16_t Terminate() override { return hyphcode16::Ok; }
    uint16_t OpenLang(uint16_t, const char*) override { return hyphcode16::Ok; }
    uint16_t CloseLang(uint16_t) override { return hyphcode16::Ok; }
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override {
        return answer ? answer(word, result) : hyphcode16::Failed;
    }

    // Fills the cleared result record for the word; its code is the call's answer.
    std::function<uint16_t(const char* word, tagHyphResult* result)> answer;
};
