// The one error-code enumeration of the linguistic core and of every engine export. The type is
// [[nodiscard]]: a caller handles every answer, or discards it with (void) and a comment saying
// why.
#pragma once

#include <cstdint>

enum [[nodiscard]] tagVELTErrorCode : int32_t{
    VELT_OK = 0,
    VELT_E_NOT_AVAILABLE = 2, // required object, section or data missing
    VELT_E_OUT_OF_MEMORY = 6,
    VELT_E_BAD_FILE = 7, // wrong signature or check byte, unreadable directory
    VELT_E_BAD_ARGUMENT = 50, VELT_E_NOT_SUPPORTED = 51,
    VELT_E_LANGUAGE = 52, // language not supported or file/request mismatch
    VELT_E_TOO_LONG = 53,
    VELT_E_BUFFER_TOO_SMALL = 54, // the size out-parameter tells what is needed
    VELT_E_NOT_FOUND = 55, VELT_E_WRONG_KIND = 56, VELT_E_DAMAGED_SECTION = 57,
    VELT_E_SECTION_CHECK = 58, VELT_E_READ_WRITE = 59, VELT_E_END_OF_DATA = 60,
    VELT_E_TRIGRAM = 61, // letter sequence refused by the trigram model
    VELT_E_VERSION_TOO_OLD = 62,
    // The same number from a Russian vocabulary's QueryInterface for its packer: success, the
    // packer handed out (with a reference) is the special Russian one of the file's blocks.
    VELT_S_SPECIAL_PACKER = 62, VELT_E_NO_INFORMATION = 63,
    VELT_E_ENTRY_REFUSED = 64, // refused by a dictionary under construction, or a duplicate
    VELT_E_NOTHING_TO_DO = 65, // also an empty dictionary file, which opening accepts
    VELT_E_ALREADY_EXISTS = 66, VELT_E_ACCESS_DENIED = 68,
    VELT_E_PACKING = 69, // article does not survive packing and unpacking
    VELT_E_NOT_INSTALLED = 71, VELT_E_STOPPED = 72, VELT_E_NO_INTERFACE = 74,
    VELT_E_VERSION_TOO_NEW = 76, VELT_E_BAD_CHARACTERS = 78, VELT_E_NO_OUTPUT = 81,
    VELT_E_UNKNOWN_HANDLE = 83,
    VELT_E_VALUE_AREA = 85, // additional-information index cannot be stored or read
};
