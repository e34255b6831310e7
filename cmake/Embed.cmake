# corvastin_embed(<target> <symbol> <file>)
# Compiles <file> into <target> as `extern const unsigned char <symbol>[]`
# with `<symbol>_size`, so resources travel inside the binary and need no
# path at run time.
function(corvastin_embed target symbol file)
    get_filename_component(abs "${file}" ABSOLUTE)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol}
                -P "${PROJECT_SOURCE_DIR}/tools/embed_file.cmake"
        DEPENDS "${abs}" "${PROJECT_SOURCE_DIR}/tools/embed_file.cmake"
        COMMENT "Embedding ${file}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
endfunction()
