// The framework's part of a Word add-in's open and remove.
#include "word/addin/apwll.h"

#include "word/layer/wordbasicobject.h"

int32_t AP_Wll::OnAutoOpen(uint16_t addInId) {
    // A second open without a remove would otherwise leak the first object.
    ReleaseAndClear(&word_);
    if (CreateWordBasicForVersion(nullptr, &word_) != VELT_OK || !word_) {
        ReleaseAndClear(&word_);
        return 0;
    }
    addInId_ = addInId;
    // The object answers the version it read when it was made; its status is always 0.
    (void)word_->GetVersion(&version_);
    if (word_->GetLanguage(&language_) != worderror::Ok) language_ = 0;
    return 1;
}

int32_t AP_Wll::OnAutoRemove() {
    addInId_ = 0;
    ReleaseAndClear(&word_);
    return 1;
}
