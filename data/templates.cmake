# The report templates, made by tools/mktemplates from their descriptions in
# data/templates (protected with the built-in template password).
file(GLOB template_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/templates/*.tpl)
foreach(src ${template_sources})
    get_filename_component(base ${src} NAME_WE)
    add_custom_command(OUTPUT ${KV_BIN_DIR}/${base}.xlsx
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
        COMMAND kv-mktemplates ${KV_BIN_DIR} ${src}
        DEPENDS kv-mktemplates ${src} VERBATIM)
    list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/${base}.xlsx)
    install(FILES ${KV_BIN_DIR}/${base}.xlsx DESTINATION share/kelvara)
endforeach()
