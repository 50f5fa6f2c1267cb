# The products catalogue and the older Greek catalogue, made from products.csv.
add_custom_command(OUTPUT ${KV_BIN_DIR}/PRODUCTS.PRD ${KV_BIN_DIR}/PRODUCTS_GR.PRD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BIN_DIR}
    COMMAND kv-mkproducts ${CMAKE_CURRENT_SOURCE_DIR}/products.csv
        ${KV_BIN_DIR}/PRODUCTS.PRD ${KV_BIN_DIR}/PRODUCTS_GR.PRD
    DEPENDS kv-mkproducts ${CMAKE_CURRENT_SOURCE_DIR}/products.csv VERBATIM)
list(APPEND KV_DATA_OUTPUTS ${KV_BIN_DIR}/PRODUCTS.PRD ${KV_BIN_DIR}/PRODUCTS_GR.PRD)
install(FILES ${KV_BIN_DIR}/PRODUCTS.PRD ${KV_BIN_DIR}/PRODUCTS_GR.PRD DESTINATION share/kelvara)
