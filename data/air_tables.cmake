# The air-change tables (text, shipped as written) and the heat-per-volume
# table, computed at build time by tools/airtables.
foreach(n ANACPTFH_AZ.vaf ANACPTFH_BZ.vaf)
    add_custom_command(OUTPUT ${KV_BIN_DIR}/${n}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/air/${n} ${KV_BIN_DIR}/${n}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/air/${n} VERBATIM)
    list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/${n})
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/air/${n} DESTINATION share/kelvara)
endforeach()

# Outside air at the entering temperature with 50 % RH, room air at 90 % RH.
add_custom_command(OUTPUT ${KV_BIN_DIR}/ANACPTFH.idf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
    COMMAND kv-airtables ${KV_BIN_DIR}/ANACPTFH.idf --outside-rh 50 --room-rh 90
    DEPENDS kv-airtables VERBATIM)
list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/ANACPTFH.idf)
install(FILES ${KV_BIN_DIR}/ANACPTFH.idf DESTINATION share/kelvara)
