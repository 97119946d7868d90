# Build conventions shared by every folder.

# Compile options of the project's own code (not of third-party sources).
add_library(velt_options INTERFACE)
target_compile_options(velt_options INTERFACE -Wall -Wextra)
if(VELT_WERROR)
    target_compile_options(velt_options INTERFACE -Werror)
    # GCC 12 misreads inlined std::string appends and string calls at -O3 (GCC bugs 105329 and
    # 104854) and frees of a moved vector (-Wfree-nonheap-object): those stay warnings there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(velt_options INTERFACE -Wno-error=restrict
                               -Wno-error=stringop-overread -Wno-error=free-nonheap-object)
    endif()
endif()
if(WIN32)
    target_compile_definitions(velt_options INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
endif()

# Sources of a folder of portable code: every .cpp beside the CMakeLists, plus the platform
# backend files of the current build (name_win32.cpp or name_posix.cpp in platform/).
function(velt_folder_sources out dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(WIN32)
        file(GLOB backend CONFIGURE_DEPENDS ${dir}/platform/*_win32.cpp)
    else()
        file(GLOB backend CONFIGURE_DEPENDS ${dir}/platform/*_posix.cpp)
    endif()
    set(${out} ${sources} ${backend} PARENT_SCOPE)
endfunction()

# GoogleTest from the sources Debian ships, for both builds.
macro(velt_setup_googletest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

# Test-program files compiled on their own: each names a helper of its anonymous namespace as
# another file of its program does (a unity batch would hold both).
set(VELT_UNITY_OWN_FILE
    base/ui/tests/formcontrol_test.cpp
    base/ui/tests/propsheet_test.cpp
    base/ui/tests/window_test.cpp
    base/ui/tests/windowcreate_test.cpp
    base/ui/tests/wrappers_test.cpp
    engines/grammar/tests/gram_errors_test.cpp
    engines/hyphenator/tests/hyph_words_test.cpp
    engines/speller/tests/russian_test.cpp
    engines/teach/dialog/tests/homdialog_test.cpp
    engines/teach/dialog/tests/realengine_test.cpp
    engines/teach/dialog/tests/teachdialog_test.cpp
    engines/teach/dialog/tests/voceditor_test.cpp
    engines/teach/dialog/tests/wordlisteditor_test.cpp
    engines/teach/tests/rules_test.cpp
    morph/lang/tests/enumwfprt_test.cpp
    morph/lang/tests/finishfra_test.cpp
    morph/lang/tests/finishita_test.cpp
    morph/lang/tests/finishprt_test.cpp
    morph/lang/tests/finishrus_test.cpp
    morph/lang/tests/templateukr_test.cpp
    registry/tests/win32/toollookup_test.cpp
    store/charclass/tests/chareuro_test.cpp
    store/charclass/tests/charrus_test.cpp
    store/tests/vocindex_test.cpp
    engines/speller/bridge/tests/fakes/fake_engine.cpp)

# One test program per library area: all *_test.cpp files of the given folders. Under the win64
# preset ctest runs it through the Wine wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
function(velt_add_test_program name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*_test.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velt_testsupport gmock gtest_main)
    # GoogleTest's headers and the templates they instantiate are most of a test file's compile
    # time: compiled in batches, a program parses and generates them once a batch, not once a file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # (Set in the caller's folder, where the property counts; a file the program takes later, as
    # the bridge's fake engine, has it too.)
    foreach(file IN LISTS VELT_UNITY_OWN_FILE)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${file}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
    # The test code of the Windows tree needs line tables, not variables, and no -O2: the DLLs and
    # libraries it tests keep the build type's flags.
    if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${name} PRIVATE -O1 -g1)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# The Wine wrapper of the win64 build; the prefix is made by tools/wine-env.sh.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(VELT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# Test programs that show windows and read which one is active or holds the focus. All of them
# share one X display, where activation is one for the whole screen: run them one at a time.
function(velt_uses_display)
    foreach(test ${ARGN})
        if(TEST ${test})
            set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK velt_display)
        endif()
    endforeach()
endfunction()
