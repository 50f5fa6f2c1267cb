# cmake -DGROFF=... -DIN=kelvara.ms -DOUT=Kelvara.pdf -P make_pdf.cmake
execute_process(COMMAND ${GROFF} -t -k -Kutf8 -ms -Tpdf ${IN}
    OUTPUT_FILE ${OUT}.part
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(REMOVE ${OUT}.part)
    message(FATAL_ERROR "groff failed on ${IN}: ${rc}")
endif()
file(RENAME ${OUT}.part ${OUT})
