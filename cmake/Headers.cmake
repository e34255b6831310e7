# corvastin_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <paths...>)
# What of our sources <target> may include: the folders and files <paths>,
# written from the source root, and no other. Each is linked into an include
# folder of the target's own in the build tree (include/<target>/), at the
# same path below it, and that folder becomes the target's include
# directory; so `#include "game/board_state.h"` resolves against it as
# against the source root, but only for what was linked there. PUBLIC hands
# the folder on to whatever links the target, as the layers build on each
# other; the source root itself is never an include directory. The root is
# the folder above this file's, so that a project of its own in a folder of
# the tree (fuzz/) can use it too.
get_filename_component(corvastin_headers_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
function(corvastin_headers target scope)
    set(root ${corvastin_headers_root})
    set(dir ${PROJECT_BINARY_DIR}/include/${target})
    # Made afresh at each configure, so a path taken out of the list is gone.
    # The links are removed, never what they point to.
    file(REMOVE_RECURSE ${dir})
    foreach(path IN LISTS ARGN)
        if(NOT EXISTS ${root}/${path})
            message(FATAL_ERROR "corvastin_headers(${target}): no ${path} in the sources")
        endif()
        get_filename_component(parent ${dir}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${root}/${path} ${dir}/${path} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${dir})
endfunction()
