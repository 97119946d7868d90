// The German prefix packing: German verbs keep a prefix that stays in front of some forms and
// stands apart in others. A stored word text carries it as a marker: "P>R" (prefix P kept in
// the word PR) or "W<P" (word W, prefix P apart); only the first ">" (else the first "<")
// counts. The prefix unpacker turns the marker into the article's prefix fields after the
// inner (West European) unpacking; the prefix packer turns the prefix fields back into the
// marker before the inner packing.
#pragma once

#include <cstdint>

#include "store/packing.h"

// The marker of the stored text into the article's prefix fields (the prefix field keeps at
// most 31 letters, and the prefix length is what it holds). Always 1.
int SplitPrefixMarker(_VELT_Article* article);
// The article's prefix fields into the marker of its word; the prefix fields are then cleared.
// 0 when the word and marker would not fit in 63 letters (nothing changed), else 1.
int JoinPrefixMarker(_VELT_Article* article);

// The prefix unpacker over an inner unpacker: every entry it reads and every key it decodes has
// its marker resolved. It keeps no letter table of its own, so it never answers
// VELT_IID_KEY_LETTERS: its keys are not the inner letters.
class CVELT_UnPackPrefix : public CVELT_UnPack {
public:
    CVELT_UnPackPrefix(CVELT_IUnknown* outer, CVELT_IUnPack* inner);

    tagVELTErrorCode Begin(tagPackCursor* cursor, const uint8_t* block, uint16_t length) override;
    tagVELTErrorCode SetValueArea(tagPackCursor* cursor, const uint8_t* area,
                                  uint16_t length) override;
    // The inner Next, then the marker.
    tagVELTErrorCode Next(tagPackCursor* cursor, _VELT_Article* article) override;
    // The inner decoding, then the marker: 1, or 0 when the inner one failed.
    int32_t DecodeKey(const uint8_t* bytes, _VELT_Article* article) override;
    // Both pass to the inner unpacker; 50 without an out pointer.
    tagVELTErrorCode SetMode(int32_t mode) override;
    tagVELTErrorCode GetMode(int32_t* mode) override;

    CVELT_IUnPack* Inner() const { return inner_; }

protected:
    ~CVELT_UnPackPrefix();

private:
    CVELT_IUnPack* inner_;
};

// The prefix packer over an inner packer: an article with a prefix is packed as a copy whose
// word carries the marker; the caller's article is never changed.
class CVELT_PackPrefix : public CVELT_Pack {
public:
    CVELT_PackPrefix(CVELT_IUnknown* outer, CVELT_IPack* inner);

    tagVELTErrorCode Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) override;
    tagVELTErrorCode SetValueArea(tagPackCursor* cursor, uint8_t* area, uint16_t capacity,
                                  int16_t wordCount) override;
    // Without prefix the inner Put; else the marked copy's, or 53 when the word and its marker
    // would not fit in 63 letters (nothing packed).
    tagVELTErrorCode Put(tagPackCursor* cursor, _VELT_Article* article) override;
    // Passes to the inner packer and keeps the mode; GetMode answers the inner one (50 without
    // an out pointer).
    tagVELTErrorCode SetMode(int32_t mode) override;
    tagVELTErrorCode GetMode(int32_t* mode) override;

    CVELT_IPack* Inner() const { return inner_; }

protected:
    ~CVELT_PackPrefix();

private:
    CVELT_IPack* inner_;
};

// The prefix-packing factory over an inner packing factory: kinds 9 and 10 wrap what the inner
// factory makes for the same kind; any other kind 74.
class CVELT_FactoryPackPrefix : public CVELT_IFactory {
public:
    CVELT_FactoryPackPrefix(CVELT_IUnknown* outer, CVELT_IFactory* inner);

    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

    CVELT_IFactory* Inner() const { return inner_; }

protected:
    ~CVELT_FactoryPackPrefix();

private:
    CVELT_IFactory* inner_;
};

// Creators (outer, out object, inner object kept with a reference): the out pointer is cleared;
// 6 when out of memory, 50 without an out pointer (or, for the wrappers, without an inner
// object).
tagVELTErrorCode CreateFactoryPackPrefix(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IFactory* inner);
tagVELTErrorCode CreateUnPackPrefix(CVELT_IUnknown* outer, CVELT_IUnPack** out,
                                    CVELT_IUnPack* inner);
tagVELTErrorCode CreatePackPrefix(CVELT_IUnknown* outer, CVELT_IPack** out, CVELT_IPack* inner);
