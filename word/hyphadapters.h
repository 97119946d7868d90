// The hyphenator adapters: one interface over an object of the other. CHyph3 gives a classic
// hyphenator the session set (the exports' Hyphenator* set runs through it); CHyph gives a
// session engine the classic interface. Only the adapters translate result codes (the two maps
// of hyphenator_iface.h) and add codes of their own; each keeps one reference to its inner
// object.
#pragma once

#include <cstdint>

#include "word/api/hyphenator_iface.h"
#include "word/hyphtext.h"

// Session interface over a classic hyphenator.
class CHyph3 : public CVELT_IHyphenator3 {
public:
    CHyph3(CVELT_IUnknown* outer, CVELT_IHyphenator* inner, uint16_t langId);

    // Always 0: the numbers come from the inner GetVersion, whose failure leaves them 0.
    uint32_t Version(HyphenatorInfo* info) override;
    uint32_t Init(const HyphenatorParams* params) override;
    uint32_t Terminate(uint32_t force) override;
    // Options 0, 2, 3 and 4 are kept; option 2 is the shortest word that gets marks (a word
    // no longer than it gets none), 3 and 4 the letters left unmarked at its start and end.
    uint32_t SetOptions(uint32_t id, uint32_t value) override;
    uint32_t GetOptions(uint32_t id, uint32_t* value) override;
    uint32_t OpenLex(const HyphenatorLexIn* lexicon, HyphenatorLexOut* out) override;
    uint32_t CloseLex(uint64_t lexicon, uint32_t force) override;
    uint32_t Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) override;

protected:
    ~CHyph3();

private:
    uint32_t* OptionSlot(uint32_t id);

    CVELT_IHyphenator* inner_;
    uint16_t fixedLangId_ = 0;
    uint32_t codePage_ = 0;
    HyphAnsiEncoder encoder_;  // of codePage_
    uint32_t options_[4] = {}; // ids 0, 2, 3, 4
    tagHyphResult work_{};
    uint16_t currentLangId_ = 0xFFFF;
};

// Classic interface over a session engine.
class CHyph : public CVELT_IHyphenator {
public:
    CHyph(CVELT_IUnknown* outer, CVELT_IHyphenator3* inner, uint16_t langId);

    uint16_t GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) override;
    uint16_t Init() override;
    uint16_t Terminate() override;
    uint16_t OpenLang(uint16_t langId, const char* dictionaryPath) override;
    uint16_t CloseLang(uint16_t langId) override;
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override;

    CVELT_IHyphenator3* Inner() const { return inner_; }

protected:
    ~CHyph();

private:
    static constexpr int kBufferLength = 128;

    CVELT_IHyphenator3* inner_;
    uint16_t fixedLangId_ = 0;
    uint32_t codePage_ = 0;
    uint64_t lexicon_ = 0;
    char16_t word_[kBufferLength] = {};
    char16_t text_[kBufferLength] = {};
    uint32_t marks_[kBufferLength] = {};
    HyphenatorCheckIn checkIn_{};
    HyphenatorCheckOut checkOut_{};
};

// 50 without an inner object, 6 out of memory. A language other than 0 fixes the code page
// of the words to that language's.
tagVELTErrorCode CreateHyph3Adapter(CVELT_IUnknown* outer, CHyph3** out, CVELT_IHyphenator* inner,
                                    uint16_t langId);
tagVELTErrorCode CreateHyphAdapter(CVELT_IUnknown* outer, CHyph** out, CVELT_IHyphenator3* inner,
                                   uint16_t langId);
