// Valid table sections of an invented language and what reads them back, for the tests and the
// fuzz target of the table loaders: a stand-in for the language object (it hands out a character
// class as component 5), an invented language's morphology factory, a "MORF", a "FLEX" and a
// "CLSALT" section, and a reader of every morphology table.
#pragma once

#include <cstdint>

#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/writers/lexwriter.h"

namespace velt::test {

// Answers component 5 with its character class (74 when it has none) and every other id but 1
// with 50, as a language object does for an id it does not know.
class FakeLanguage : public CVELT_IUnknown {
public:
    explicit FakeLanguage(CVELT_IChar* charClass) : charClass_(AddRefed(charClass)) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        tagVELTErrorCode forwarded;
        if (ForwardQuery(id, out, &forwarded)) return forwarded;
        if (id == VELT_IID_SELF) return GiveSelf(this, out);
        if (id != VELT_CID_CHAR) return VELT_E_BAD_ARGUMENT;
        if (!charClass_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(charClass_);
        return VELT_OK;
    }

    static FakeLanguage* Make(CVELT_IChar* charClass) {
        return new VeltObject<FakeLanguage>(charClass);
    }

protected:
    ~FakeLanguage() { ReleaseAndClear(&charClass_); }

private:
    CVELT_IChar* charClass_;
};

// An invented language's morphology factory: its morphology is the base class.
class InventedFactoryMorf : public CVELT_FactoryMorf {
public:
    using CVELT_FactoryMorf::CVELT_FactoryMorf;
    using CVELT_FactoryMorf::PresetGroups;
    using CVELT_FactoryMorf::PresetLetterSet;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override {
        if (kind != VELT_CID_MORF) return nullptr;
        CVELT_Morf* morf = nullptr;
        // None when out of memory, which the caller checks.
        (void)NewComponent(&morf, outer);
        return morf;
    }

protected:
    ~InventedFactoryMorf() = default;
};

// Two paradigm groups (one with prefix tables, one without endings) and, with the header, a
// prefix table and a letter set.
Bytes MorfTablesSource(bool header);
// Five endings and auxCount auxiliary lists of two endings each.
Bytes FlexTablesSource(unsigned auxCount);
// Three groups of class alternatives, with and without records and texts.
Bytes ClsAltTablesSource();

// Reads every table the morphology holds, inside and just outside its ranges; the sum of what
// it read (so that nothing is optimised away).
uint32_t ReadMorfTables(const CVELT_Morf* morf);

} // namespace velt::test
