# The libraries' boundaries, kept by the build itself rather than by habit.

# zuvori_library_folders(target folder...): the folders' sources make up the target
# (each folder's CMakeLists.txt lists its files, one unit a line), and code sees their
# headers as "folder/Name.h" only when it links the target. Each library has an include
# directory of its own that holds links to its own folders alone, so that, say,
# #include "ui/Twips.h" in model/ finds no such file.
function(zuvori_library_folders target)
    set(headers ${PROJECT_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${headers})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${headers}/${folder} SYMBOLIC)
        add_subdirectory(${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_BINARY_DIR}/${folder})
    endforeach()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${headers}>)
endfunction()

# zuvori_links_only(target allowed...): the configuration fails when the target links
# anything else, privately or in its link interface, or sees the whole source tree as
# an include directory. Checked at the end, once every folder has had its say.
function(zuvori_links_only target)
    # A deferred call reads its variables when it runs: the names go in as they are now.
    list(JOIN ARGN " " allowed)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL zuvori_check_links ${target} ${allowed})")
endfunction()

function(zuvori_check_links target)
    set(allowed ${ARGN})
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS direct interface)
        if(NOT library)
            continue()
        endif()
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        if(NOT library IN_LIST allowed)
            message(FATAL_ERROR "${target} may link only ${allowed}, and links ${library}")
        endif()
    endforeach()
    get_target_property(includes ${target} INCLUDE_DIRECTORIES)
    get_target_property(interfaceIncludes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(directory IN LISTS includes interfaceIncludes)
        if(directory MATCHES "^(\\$<BUILD_INTERFACE:)?${PROJECT_SOURCE_DIR}/?>?$")
            message(FATAL_ERROR "${target} must not see the whole source tree (${directory}): "
                                "its headers come through zuvori_library_folders")
        endif()
    endforeach()
endfunction()
