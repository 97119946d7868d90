// The ids of the core's components and the kinds of the requests that open them. Store and morph
// both name components by these ids (a vocabulary asks its language object for the character
// class, the morphology and the unpacker), so they live below both; morph/langobject.h, which
// hands the components out, includes this header for its users.
#pragma once

#include <cstdint>

#include "base/component.h"

// Component ids under which a language object hands out its parts. The object kinds that
// factories make use the same numbers (with VELT_CID_VOCABULARY for any vocabulary).
inline constexpr VELT_IID VELT_CID_OBJECT = 1;
inline constexpr VELT_IID VELT_CID_LANGUAGE_OBJECT = 2;
inline constexpr VELT_IID VELT_CID_DICTIONARY_STORAGE = 3;
inline constexpr VELT_IID VELT_CID_WORKING_STORAGE = 4;
inline constexpr VELT_IID VELT_CID_CHAR = 5;
inline constexpr VELT_IID VELT_CID_TRIGRAM = 6;
inline constexpr VELT_IID VELT_CID_FLEX = 8;
inline constexpr VELT_IID VELT_CID_UNPACKER = 9;
inline constexpr VELT_IID VELT_CID_PACKER = 10;
inline constexpr VELT_IID VELT_CID_VOCABULARY = 11; // object kind of every vocabulary
inline constexpr VELT_IID VELT_CID_MAIN_VOC = 12;
inline constexpr VELT_IID VELT_CID_COMMON_VOC = 13;
inline constexpr VELT_IID VELT_CID_INVERSE_VOC = 14;
inline constexpr VELT_IID VELT_CID_USER_VOC = 15;
inline constexpr VELT_IID VELT_CID_NEW_VOC_FACTORY = 16;
inline constexpr VELT_IID VELT_CID_NEW_USER_VOC_FACTORY = 17;
inline constexpr VELT_IID VELT_CID_NEW_TRIGRAM_FACTORY = 18;
// The id under which every vocabulary manager answers with itself (besides VELT_CID_OBJECT).
inline constexpr VELT_IID VELT_CID_VOC_MANAGER = 19;
inline constexpr VELT_IID VELT_CID_CLSALT = 20;
inline constexpr VELT_IID VELT_CID_NEW_TEMPLATE = 21;
inline constexpr VELT_IID VELT_CID_MORF = 27;
inline constexpr VELT_IID VELT_CID_ADDINFO = 800;

// Request kinds of a language object's ComponentRequest and of a factory's OpenDescriptor.
enum tagVELTRequestKind : int32_t {
    VELT_REQ_END = 0, // ends a request list
    VELT_REQ_TRIGRAM = 1,
    VELT_REQ_MORF = 2,
    VELT_REQ_FLEX = 3,
    VELT_REQ_PACK = 4, // unpacker, then packer, from one factory
    VELT_REQ_MAIN_VOC = 5,
    VELT_REQ_COMMON_VOC = 6,
    VELT_REQ_INVERSE_VOC = 7,
    VELT_REQ_USER_VOC = 8, // only through OpenUserVocabulary; refused in a request list
    VELT_REQ_CLSALT = 12,
    VELT_REQ_SKIPPED = 13, // accepted and skipped
    VELT_REQ_ADDINFO = 19,
};

// Mode of a dictionary container and of the sections nested in it, as a language object opens
// them (OpenFile).
inline constexpr uint32_t VELT_OBJECT_CONTAINER_MODE = 0x28000;
