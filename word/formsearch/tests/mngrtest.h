// What the managers' tests share: the layer tests' stand-in made current, managers made over it,
// and the value of a named field in a logged call.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "word/formsearch/wapimngr.h"
#include "word/layer/tests/wordtest.h"

namespace mngrtest {

using wordtest::Commands;

class ManagerTest : public wordtest::WordTest {
protected:
    // A Word access manager over the stand (Word 8.0: the UTF-16 object), log cleared.
    CVELT_IWApiMngr* MakeWB() {
        CVELT_IWApiMngr* manager = nullptr;
        EXPECT_EQ(CreateWApiMngrWB(nullptr, &manager), VELT_OK);
        managers_.push_back(manager);
        if (manager) (void)manager->SetCodePage(1251); // answers the previous one, 0
        stand.log.clear();
        return manager;
    }
    CVELT_IWApiMngr* MakeCOM() {
        CVELT_IWApiMngr* manager = nullptr;
        EXPECT_EQ(CreateWApiMngrCOM(nullptr, &manager), VELT_OK);
        managers_.push_back(manager);
        return manager;
    }
    ~ManagerTest() override {
        for (CVELT_IWApiMngr* manager : managers_)
            if (manager) manager->Release();
    }

private:
    std::vector<CVELT_IWApiMngr*> managers_;
};

// The value of a named 16-bit field of a call, or none when the call does not carry it.
inline std::optional<int64_t> Field(const wordstand::LoggedCall* call, uint16_t field) {
    if (!call) return std::nullopt;
    for (const wordstand::LoggedArg& arg : call->args)
        if (arg.field == field) return arg.value;
    return std::nullopt;
}

} // namespace mngrtest
