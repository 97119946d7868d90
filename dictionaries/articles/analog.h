// CVELT_Analog: the analogous-form generator. A word form was analysed as a form of one article
// (the source); the generator finds the forms of another article (the target) that carry the same
// grammatical features, so a synonym or a replacement can stand in the form of the word it
// replaces. It works only through the morphology of one language object and that object's
// character class; its answer is a list of zero-separated 8-bit texts.
//
// Form codes are the morphology's match records (tagMatchRecord): the form number, a second
// number (its `alignment` field) and flags. A code array handed to BuildAnalogousForms holds
// kAnalogCodeRoom codes.
#pragma once

#include <cstdint>

#include "base/containers.h"
#include "morph/analysis.h"
#include "base/component.h"
#include "morph/morftables.h"

class CVELT_IChar;

// Codes a code array holds and the matchers ever choose.
inline constexpr int32_t kAnalogCodeRoom = VELT_MATCH_ITEM_ROOM;
// Marks of an analysis item the generator reads: a derived article (feature mask) whose kind the
// item's second link byte (`parent`) holds.
inline constexpr uint32_t kAnalogDerivedItem = 0x100;

class CVELT_IAnalog : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Keeps the object's morphology (component 27) with a reference: 0, also when it has none;
    // 50 without an object.
    virtual tagVELTErrorCode Attach(CVELT_IUnknown* object) = 0;
    virtual tagVELTErrorCode Detach() = 0;
    // Codes in (count = the source codes), the chosen target codes out with their count; the
    // chosen forms go to the result list. 50 for a missing item or code array.
    virtual tagVELTErrorCode BuildAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                                 tagMatchRecord* codes, int32_t* count,
                                                 int32_t max) = 0;
    // The forms of the target for the source word form (query) into out, zero-separated and
    // ended by an empty text; size in bytes in and out. 54 with the needed size (the list is kept
    // for the next call with the same items and word); without a buffer nothing is written.
    virtual tagVELTErrorCode GetAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                               tagMatchQuery* query, int32_t max, char* out,
                                               int32_t* size) = 0;
    // *out 1 when the second item's paradigm group may replace the first's; with adjust, group 1
    // of a derived item counts as group 19.
    virtual tagVELTErrorCode AreClassesCompatible(const tagAnalysisItem* first,
                                                  const tagAnalysisItem* second, int32_t adjust,
                                                  int32_t* out) = 0;

protected:
    ~CVELT_IAnalog() = default;
};

class CVELT_Analog : public CVELT_IAnalog {
public:
    explicit CVELT_Analog(CVELT_IUnknown* outer) : CVELT_IAnalog(outer) {}

    tagVELTErrorCode Attach(CVELT_IUnknown* object) override;
    tagVELTErrorCode Detach() override;
    tagVELTErrorCode BuildAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                         tagMatchRecord* codes, int32_t* count,
                                         int32_t max) override;
    tagVELTErrorCode GetAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                       tagMatchQuery* query, int32_t max, char* out,
                                       int32_t* size) override;
    tagVELTErrorCode AreClassesCompatible(const tagAnalysisItem* first,
                                          const tagAnalysisItem* second, int32_t adjust,
                                          int32_t* out) override;

    // The forms built and not yet copied out.
    int32_t GetResultCount() const { return results_.GetCount(); }

protected:
    // The morphology is the owner's to detach; only the result list goes.
    ~CVELT_Analog() = default;

private:
    tagVELTErrorCode BuildInto(tagAnalysisItem* source, tagAnalysisItem* target,
                               tagMatchRecord* codes, int32_t* count, int32_t max);
    bool IsKeptFor(const tagAnalysisItem& source, const tagAnalysisItem& target,
                   const tagMatchQuery& query) const;

    CVELT_IMorf* morf_ = nullptr;
    CSzArray results_;
    bool stringsWanted_ = false;
    // What the list kept after a 54 was built for.
    bool kept_ = false;
    _VELT_Article keptSource_ = {};
    _VELT_Article keptTarget_ = {};
    char keptWord_[sizeof(tagMatchQuery::word)] = {};
};

// The generator aggregated into the language object and attached to it: 0, or 6 (out none).
tagVELTErrorCode CreateAnalog(CVELT_IUnknown* object, CVELT_Analog** out);

namespace analog {

// The rows of the form correspondence table whose features match: x of each row with y = key
// whose masks meet the genders and animacy of A that B shares. Answers the number written.
int32_t MapFormsByFeatures(int32_t key, const tagArticleInfo& a, const tagArticleInfo& b,
                           int16_t* out, int32_t room);
// The y of the rows for a derived source item's kind and the key that fit the target's flags;
// the target's information failure is returned. *written gets the number written.
tagVELTErrorCode MapFormsBySourceKind(CVELT_IMorf* morf, const tagAnalysisItem& source,
                                      const tagAnalysisItem& target, int32_t key, int16_t* out,
                                      int32_t room, int32_t* written);
// Two kinds of derived articles that stand for the same participle.
bool AreKindsEquivalent(int32_t a, int32_t b);
// Group b may replace group a (both 0 to 20).
bool GroupAllows(int32_t a, int32_t b);

} // namespace analog
