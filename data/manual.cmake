# The user manual "Kelvara.pdf" of the program folder, typeset by groff -ms
# from data/manual/kelvara.ms.
find_program(KV_GROFF groff)
set(kv_manual_src ${CMAKE_CURRENT_SOURCE_DIR}/manual/kelvara.ms)
if(KV_GROFF)
    add_custom_command(OUTPUT ${KV_BIN_DIR}/Kelvara.pdf
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
        COMMAND ${CMAKE_COMMAND} -DGROFF=${KV_GROFF} -DIN=${kv_manual_src}
            -DOUT=${KV_BIN_DIR}/Kelvara.pdf -P ${CMAKE_CURRENT_SOURCE_DIR}/manual/make_pdf.cmake
        DEPENDS ${kv_manual_src} ${CMAKE_CURRENT_SOURCE_DIR}/manual/make_pdf.cmake
        COMMENT "Typesetting the manual Kelvara.pdf"
        VERBATIM)
    list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/Kelvara.pdf)
    install(FILES ${KV_BIN_DIR}/Kelvara.pdf DESTINATION share/kelvara)
    find_program(KV_PDFTOTEXT pdftotext)
    if(KV_PDFTOTEXT)
        add_test(NAME manual_chapters
            COMMAND ${CMAKE_COMMAND} -DPDFTOTEXT=${KV_PDFTOTEXT} -DPDF=${KV_BIN_DIR}/Kelvara.pdf
                -P ${CMAKE_CURRENT_SOURCE_DIR}/manual/check_manual.cmake)
    endif()
else()
    message(STATUS "groff not found: the manual Kelvara.pdf is not built")
endif()
