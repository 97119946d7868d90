// TextHost: a host of the callback road over an in-memory text in code page 1251, as callhub's
// hosts hand formsearch their documents. Its find runs Word's wildcard matcher (the stand-in's)
// from its own search point, which it keeps in the two positions the manager passes, and writes
// the whole word around the match as the hit, as Word selects it. It answers the operations 2, 3,
// 4, 6, 7 and 8 and logs every call. The callbacks are plain functions: one host is current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/wordstand/wordcall.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/formsearch/api/hostcallbacks.h"

namespace formtest {

class TextHost {
public:
    struct Call {
        int32_t operation; // 0 for a find
        int16_t flag;
        std::string text; // the pattern or the replacement
    };

    explicit TextHost(const std::string& cp1251) : text_(wordstand::FromBytes(cp1251, 1251)) {
        current_ = this;
    }
    ~TextHost() {
        if (current_ == this) current_ = nullptr;
    }
    TextHost(const TextHost&) = delete;
    TextHost& operator=(const TextHost&) = delete;

    static int32_t Find(const char* pattern, char* hit, int32_t* start, int32_t* end,
                        int16_t forward) {
        return current_ ? current_->DoFind(pattern, hit, start, end, forward) : 1;
    }
    static int32_t Operation(int32_t operation, int16_t flag, const char* text) {
        return current_ ? current_->DoOperation(operation, flag, text) : 0;
    }

    // The caret or selection the run begins with (characters).
    void Select(int32_t start, int32_t end) {
        start_ = start;
        end_ = end;
    }
    std::string Text() const { return wordstand::ToBytes(text_, 1251); }
    const std::vector<Call>& Log() const { return log_; }
    int Finds() const { return finds_; }

private:
    int32_t DoFind(const char* pattern, char* hit, int32_t* start, int32_t* end, int16_t forward) {
        ++finds_;
        if (log_.size() < kLogLimit) log_.push_back({0, forward, pattern ? pattern : ""});
        // The manager keeps the positions between calls; the host's own are the truth.
        *start = start_;
        *end = end_;
        if (!pattern) return 1;
        const std::u16string what = wordstand::FromBytes(pattern, 1251);
        const size_t from = static_cast<size_t>(forward ? end_ : start_);
        const auto found = wordstand::FindInText(text_, from, what, true, false, forward == 0);
        if (!found) return 1;
        size_t a = found->first, b = found->second;
        while (a > 0 && wordstand::IsWordChar(text_[a - 1]))
            --a;
        while (b < text_.size() && wordstand::IsWordChar(text_[b]))
            ++b;
        start_ = static_cast<int32_t>(a);
        end_ = static_cast<int32_t>(b);
        *start = start_;
        *end = end_;
        const std::string bytes = wordstand::ToBytes(text_.substr(a, b - a), 1251);
        const size_t n =
            bytes.size() < kHostHitBufferSize - 1 ? bytes.size() : kHostHitBufferSize - 1;
        bytes.copy(hit, n);
        hit[n] = 0;
        return 0;
    }

    int32_t DoOperation(int32_t operation, int16_t flag, const char* text) {
        if (log_.size() < kLogLimit) log_.push_back({operation, flag, text ? text : ""});
        const int32_t length = static_cast<int32_t>(text_.size());
        switch (operation) {
        case hostop::ToDocumentStart:
            start_ = end_ = 0;
            return 0;
        case hostop::ToDocumentEnd:
            start_ = end_ = length;
            return 0;
        case hostop::HasSelection:
            return start_ != end_ ? 1 : 0;
        case hostop::AtDocumentStart:
            return end_ == 0 ? 1 : 0;
        case hostop::AtDocumentEnd:
            return start_ >= length ? 1 : 0;
        case hostop::ReplaceCurrentHit: {
            const std::u16string with = wordstand::FromBytes(text ? text : "", 1251);
            text_.replace(static_cast<size_t>(start_), static_cast<size_t>(end_ - start_), with);
            end_ = start_ + static_cast<int32_t>(with.size());
            return 0;
        }
        default:
            return 0;
        }
    }

    // A benchmark's run makes millions of calls: only the first ones are kept.
    static constexpr size_t kLogLimit = 100000;
    static inline TextHost* current_ = nullptr;
    std::u16string text_;
    int32_t start_ = 0;
    int32_t end_ = 0;
    int finds_ = 0;
    std::vector<Call> log_;
};

} // namespace formtest
