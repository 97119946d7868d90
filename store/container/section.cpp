/*
 * Loads whole files from a storage into memory and checks them before handing them out. Opening,
 * reading and the optional check byte come first; section reading then adds the tests of the
 * header's size and kind. A block reaches the caller only when every requested check has passed,
 * and is freed here otherwise. The remaining functions work directly on a header in memory: they
 * compare its version with a range and write its date field.
 */
#include "store/container/section.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/faultseam.h"
#include "base/files.h"
#include "base/localtime.h"
#include "store/container/bytes.h"
#include "store/container/storage.h"

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

uint8_t SumBytes(const void* bytes, uint32_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The sum may wrap at 32 bits without harm, because the low 8 bits stay correct. Bytes 200 and
    // 100 add up to 300, which is returned as 44.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += p[i];
    return static_cast<uint8_t>(sum);
}

// The last byte is left out of its own sum: the three bytes 200, 100, 44 pass.
bool HasValidCheckByte(const void* bytes, uint32_t size) {
    if (!bytes || size < 2) return false;
    return static_cast<const uint8_t*>(bytes)[size - 1] == SumBytes(bytes, size - 1);
}

tagVELTErrorCode OpenStorageFile(CVELT_IStorage* storage, const char* name, CVELT_IFile** out,
                                 uint32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!storage) return VELT_E_BAD_ARGUMENT;
    const tagVELTErrorCode result = storage->OpenFile(name, out, mode, nullptr);
    if (result != VELT_OK) {
        // A storage may have set the pointer although it reports an error; clearing it means that
        // a caller never has to release anything after a failure.
        ReleaseAndClear(out);
        return result;
    }
    return *out ? VELT_OK : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode ReadStorageFile(CVELT_IStorage* storage, const char* name, bool check,
                                 void** block, uint32_t* size) {
    if (block) *block = nullptr;
    if (size) *size = 0;
    CVELT_IFile* file = nullptr;
    const tagVELTErrorCode opened = OpenStorageFile(storage, name, &file, filemode::OpenRead);
    if (opened != VELT_OK) return opened;

    tagVELTErrorCode result = VELT_OK;
    const uint32_t length = file->GetSize();
    uint8_t* data = nullptr;
    // One read of the whole size: a size that the read's signed count cannot carry is as
    // unreadable as a failed read.
    if (length == kFileFailure || length > static_cast<uint32_t>(INT32_MAX)) {
        result = VELT_E_READ_WRITE;
    } else {
        // An empty file still gets one byte, so a null result can only mean that memory ran out.
        data = static_cast<uint8_t*>(faultseam::Malloc(length ? length : 1));
        if (!data) {
            // The seek is required even for a file just opened: a section window starts wherever
            // its parent happens to stand.
            result = VELT_E_OUT_OF_MEMORY;
        } else if (file->Seek(0, 0) != 0 ||
                   file->Read(data, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) {
            result = VELT_E_READ_WRITE;
        } else if (check && !HasValidCheckByte(data, length)) {
            result = VELT_E_SECTION_CHECK;
        }
    }
    ReleaseAndClear(&file);
    if (result != VELT_OK) {
        std::free(data);
        return result;
    }
    if (size) *size = length;
    // Without a block pointer the call still reads and checks the file and reports its size, and
    // the data is dropped.
    if (block)
        *block = data;
    else
        std::free(data);
    return VELT_OK;
}

tagVELTErrorCode ReadSection(CVELT_IStorage* storage, const char* name, bool check, void** block,
                             const char* kind) {
    if (!block) return VELT_E_BAD_ARGUMENT;
    *block = nullptr;
    if (!kind) return VELT_E_BAD_ARGUMENT;
    void* data = nullptr;
    uint32_t size = 0;
    const tagVELTErrorCode read = ReadStorageFile(storage, name, check, &data, &size);
    if (read != VELT_OK) return read;

    const auto* bytes = static_cast<uint8_t*>(data);
    tagVELTErrorCode result = VELT_OK;
    // The length test must come first, since the size field and the kind name are read straight
    // from the block and need a complete header.
    if (size < VELT_SECTION_HEADER_SIZE || LoadU32(bytes + VELT_SECTION_SIZE_AT) != size) {
        result = VELT_E_NOT_AVAILABLE;
    } else {
        if (!IsSectionHeader(bytes, kind)) result = VELT_E_DAMAGED_SECTION;
    }
    if (result != VELT_OK) {
        std::free(data);
        return result;
    }
    *block = data;
    return VELT_OK;
}

int IsSectionHeader(const void* block, const char* name) {
    if (!block || !name) return 0;
    // Looking at 9 characters is enough to tell a name of exactly 8 from one that is too long. The
    // block's own length is not known here, so the caller must provide at least the 16 bytes up to
    // the end of the name field.
    const size_t length = strnlen(name, 9);
    if (length > 8) return 0;
    const auto* field = static_cast<const uint8_t*>(block) + VELT_SECTION_KIND_AT;
    // A shorter name must be followed by the zero in the field.
    const size_t compared = length < 8 ? length + 1 : 8;
    for (size_t i = 0; i < compared; ++i)
        if (field[i] != static_cast<uint8_t>(name[i])) return 0;
    return 1;
}

void FreeSectionBlock(void* block) {
    std::free(block);
}

tagVELTErrorCode CheckVersionRange(const void* header, uint16_t newest, uint16_t oldest) {
    if (!header) return VELT_E_BAD_ARGUMENT;
    const auto* bytes = static_cast<const uint8_t*>(header);
    // Put together from single bytes, low byte first, so the header needs no alignment: bytes 2
    // and 1 give 0x0102. Both limits of the range are themselves accepted.
    const uint16_t version = static_cast<uint16_t>(bytes[VELT_SECTION_VERSION_AT] |
                                                   (bytes[VELT_SECTION_VERSION_AT + 1] << 8));
    if (version > newest) return VELT_E_VERSION_TOO_NEW;
    if (version < oldest) return VELT_E_VERSION_TOO_OLD;
    return VELT_OK;
}

void FormatDateField(void* header, int32_t year, int32_t month, int32_t day) {
    if (!header) return;
    char text[40];
    // A month outside 1 to 12 leaves the middle part empty, as in "5--2009", instead of indexing
    // past the table.
    const char* monthName = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
    std::snprintf(text, sizeof(text), "%d-%s-%d", static_cast<int>(day), monthName,
                  static_cast<int>(year));
    char* field = static_cast<char*>(header) + VELT_SECTION_DATE_AT;
    // Clearing the field first removes the rest of a longer earlier date and supplies the
    // terminator: "31-Dec-2009" takes 11 of the 12 bytes.
    std::memset(field, 0, VELT_SECTION_DATE_SIZE);
    std::memcpy(field, text, strnlen(text, VELT_SECTION_DATE_SIZE - 1));
}

void FormatCurrentDate(void* header) {
    if (!header) return;
    int64_t now = VeltCurrentUnixTime();
    // A clock set before 1970 is treated as the start of 1970.
    if (now < 0) now = 0;
    VeltLocalDate date;
    if (!VeltLocalDateOfUnixTime(now, &date)) return;
    FormatDateField(header, date.year, date.month, date.day);
}

void FixHeaderByteOrder(void*) {}
