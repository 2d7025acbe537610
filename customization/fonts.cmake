# Fonts: the TrueType name readers (pure, fuzzed natively under the sanitizers), the name rules of the
# Fonts key, the readers on Windows files, and the font manager's page.
cx_library(font_info PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_info.cpp ${CMAKE_CURRENT_LIST_DIR}/font_rules.cpp
    DEPS core_pure)
cx_test(font_info_test PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_info_test.cpp ${CMAKE_CURRENT_LIST_DIR}/font_rules_test.cpp
    DEPS font_info)

cx_library(fonts_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_file.cpp ${CMAKE_CURRENT_LIST_DIR}/fonts_page.cpp
    DEPS font_info page_protocol
    SYSLIBS gdi32 shell32)
# Deletion recycles into a trash folder inside the build tree.
cx_test(fonts_page_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts_page_test.cpp ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS fonts_page cx_restore_harness cx_test_support)
if(TARGET fonts_page_test AND NOT CX_NATIVE)
    set_tests_properties(fonts_page_test PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home")
endif()

# BENCH font_list: the names of a folder of 300 fonts against reading the same files whole.
cx_program(font_list_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/font_list_bench.cpp DEPS fonts_page cx_test_support
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/bench)
