# embed_resources(TARGET DIR): a library holding every file named in DIR/manifest.txt
# (lines "TYPE<tab>NAME<tab>FILE") and the table that ResourceTable::builtIn() returns.
function(embed_resources target dir)
  set(manifest ${dir}/manifest.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(STRINGS ${manifest} lines ENCODING UTF-8)
  # Page-aligned at both ends, so that the pages the resources lie on hold nothing else.
  set(asm "    .section .rodata\n    .balign 4096\nvmres_begin:\n")
  set(decls "")
  set(rows "")
  set(files "")
  set(i 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Z]+)\t([A-Za-z0-9_]+)\t(.+)$")
      message(FATAL_ERROR "bad manifest line: ${line}")
    endif()
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(path ${dir}/${CMAKE_MATCH_3})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "resource ${name}: missing file ${path}")
    endif()
    list(APPEND files ${path})
    string(APPEND asm "    .balign 16\nvmres_${i}:\n    .incbin \"${path}\"\nvmres_${i}_end:\n    .globl vmres_${i}, vmres_${i}_end\n")
    string(APPEND decls "extern const std::uint8_t vmres_${i}[], vmres_${i}_end[];\n")
    string(APPEND rows "        {\"${type}\", \"${name}\", {vmres_${i}, std::size_t(vmres_${i}_end - vmres_${i})}},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND asm "    .balign 4096\nvmres_end:\n    .globl vmres_begin, vmres_end\n")
  string(APPEND asm "    .section .note.GNU-stack,\"\",@progbits\n")
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(CONFIGURE OUTPUT ${gen}/resources.S CONTENT "${asm}" @ONLY)
  file(CONFIGURE OUTPUT ${gen}/resource_table.cpp CONTENT
"#include <cstddef>
#include <cstdint>
#include \"platform/Resources.h\"

extern \"C\" {
extern const std::uint8_t vmres_begin[], vmres_end[];
${decls}}

const plat::ResourceTable& plat::ResourceTable::builtIn() {
    static const ResourceTable table({
${rows}    }, {vmres_begin, std::size_t(vmres_end - vmres_begin)});
    return table;
}
" @ONLY)
  set_source_files_properties(${gen}/resources.S PROPERTIES OBJECT_DEPENDS "${files}")
  add_library(${target} STATIC ${gen}/resources.S ${gen}/resource_table.cpp)
endfunction()
