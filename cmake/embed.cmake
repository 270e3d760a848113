# zelvar_embed(<target> <symbol> <file>)
# Compiles <file> into <target> as `extern const unsigned char <symbol>[]` with
# `<symbol>Size`, declared in the generated header <symbol>.h. Done by CMake
# itself so that cross builds need no host tool.
function(zelvar_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(cpp "${out_dir}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${cpp}" "${out_dir}/${symbol}.h"
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DSYMBOL=${symbol} -DOUT_DIR=${out_dir}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS "${abs}" ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    VERBATIM)
  target_sources(${target} PRIVATE "${cpp}")
  target_include_directories(${target} PUBLIC "${out_dir}")
endfunction()
