# The click sound, synthesised by tools/mkclick.
add_custom_command(OUTPUT ${KV_BIN_DIR}/echo.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
    COMMAND kv-mkclick ${KV_BIN_DIR}/echo.wav
    DEPENDS kv-mkclick VERBATIM)
list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/echo.wav)
install(FILES ${KV_BIN_DIR}/echo.wav DESTINATION share/kelvara)
