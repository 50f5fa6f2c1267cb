# The programs' icons, drawn by tools/mkicons from data/icons/*.icon at the
# icon theme's sizes into build/icons/hicolor (SIZExSIZE/apps/NAME.png): the
# install puts them in PREFIX/share/icons/hicolor, and each program shows them
# on its windows from the resource of kv_icons (data/icons/program_icon.h).
# Each program also gets a desktop entry (data/desktop), so that installed it
# stands in the desktop's menus.
set(kv_icon_sizes 16 22 24 32 48 64 128 256)
set(kv_icons_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(kv_icon_pngs "")
file(GLOB kv_icon_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icons/*.icon)
foreach(src ${kv_icon_sources})
    get_filename_component(name ${src} NAME_WE)
    set(outputs "")
    foreach(s ${kv_icon_sizes})
        list(APPEND outputs ${kv_icons_dir}/${s}x${s}/apps/${name}.png)
        install(FILES ${kv_icons_dir}/${s}x${s}/apps/${name}.png
            DESTINATION share/icons/hicolor/${s}x${s}/apps)
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND kv-mkicons ${src} ${kv_icons_dir} ${kv_icon_sizes}
        DEPENDS kv-mkicons ${src} VERBATIM)
    list(APPEND kv_icon_pngs ${outputs})
endforeach()

add_library(kv_icons STATIC ${CMAKE_CURRENT_SOURCE_DIR}/icons/program_icon.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/icons/program_icon.h)
target_link_libraries(kv_icons PUBLIC kv_flags Qt6::Gui)
target_compile_definitions(kv_icons PRIVATE ${KV_LIBRARY_DEFINES})
qt_add_resources(kv_icons kv_program_icons PREFIX /icons BASE ${kv_icons_dir}
    FILES ${kv_icon_pngs})

# Desktop entries: data/desktop/ID.desktop.in for the program PROGRAM.
foreach(entry "kelvara Kelvara" "vintora Vintora" "plinthor Plinthor"
        "defaults_nimbo Defaults_NIMBO")
    separate_arguments(entry)
    list(GET entry 0 id)
    list(GET entry 1 program)
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${id}.desktop.in)
    install(CODE "set(KV_ENTRY_SRC [[${src}]])
        set(KV_ENTRY_ID ${id})
        set(KV_ENTRY_PROGRAM ${program})
        include([[${CMAKE_CURRENT_SOURCE_DIR}/desktop/install_entry.cmake]])")
endforeach()
