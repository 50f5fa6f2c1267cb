# Installs one desktop entry, its Exec the program's path under the prefix
# the install is made to (known only at install time: --prefix):
#   KV_ENTRY_SRC  the entry's template (data/desktop/NAME.desktop.in)
#   KV_ENTRY_ID   the entry's file name without ".desktop"
#   KV_ENTRY_PROGRAM  the executable's name in PREFIX/bin
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/${KV_ENTRY_PROGRAM}")
# Quoted as the desktop entry's Exec takes it: within the quotes ", `, $ and
# \ are escaped with a \, and the value's own escapes then double each \;
# a % is written twice.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" quoted "${quoted}")
endforeach()
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(KV_ENTRY_EXEC "\"${quoted}\"")
set(entry "$ENV{DESTDIR}${prefix}/share/applications/${KV_ENTRY_ID}.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${KV_ENTRY_SRC}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
