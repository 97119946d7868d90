# The layer check: every include must stay within the link graph. The graph is written at
# configure time (one line a target: name, folder, linked targets, sources) and
# tools/layercheck/layercheck.py reads it with every build, in the native and the win64 tree.

function(velt_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        velt_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes the graph of the targets defined below `dir` and adds the check to every build.
function(velt_add_layer_check dir checker)
    velt_collect_targets(${dir} targets)
    set(graph "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(folder ${target} SOURCE_DIR)
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(libs ${target} ${property})
            if(libs)
                foreach(lib IN LISTS libs)
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
                    if(TARGET ${lib})
                        list(APPEND links ${lib})
                    endif()
                endforeach()
            endif()
        endforeach()
        set(sources "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(sources ${target} SOURCES)
            list(FILTER sources EXCLUDE REGEX "\\$<")
        endif()
        list(REMOVE_DUPLICATES links)
        string(APPEND graph "${target}\t${folder}\t${links}\t${sources}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/layers.graph "${graph}")
    # The check runs on the build machine: a cross toolchain's find root (the win64 tree's
    # mingw sysroot) must not hide the host's interpreter or offer a target one.
    find_program(VELT_PYTHON python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    add_custom_target(velt_layer_check ALL
        COMMAND ${VELT_PYTHON} ${checker} ${CMAKE_BINARY_DIR}/layers.graph ${PROJECT_SOURCE_DIR}
        COMMENT "Checking includes against the link graph" VERBATIM)
endfunction()
