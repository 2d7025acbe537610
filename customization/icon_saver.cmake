# Icon saver: the engine (the desktop list view across processes, save points, the clone), its page,
# and the stand-in desktop its tests run against.
cx_library(icon_saver
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_saver.cpp
    DEPS tree_model core
    SYSLIBS user32 gdi32 advapi32)
cx_library(icon_saver_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_saver_page.cpp
    DEPS page_protocol icon_saver interface_kit rich_controls tree_list forms graphics core)
if(NOT CX_NATIVE)
    cx_program(is_desktop_probe GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/is_desktop_probe.cpp OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests)
    if(TARGET is_desktop_probe)
        target_link_libraries(is_desktop_probe PRIVATE comctl32 shell32)
    endif()
endif()
cx_test(icon_saver_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_saver_test.cpp ${CMAKE_CURRENT_LIST_DIR}/icon_saver_page_test.cpp
        ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS icon_saver_page cx_test_support)
if(TARGET icon_saver_test AND NOT CX_NATIVE)
    add_dependencies(icon_saver_test is_desktop_probe)
endif()
