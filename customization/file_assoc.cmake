# File associator: the engine (classes root reading, broken marks, writing, type-ahead thread), its
# page with the edit dialog, their tests and the reading benchmark.
# The classes place and its reader, shared by the file associator and the context-menu manager.
cx_library(customization_classes
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/classes_place.cpp
    DEPS core
    SYSLIBS advapi32)
cx_library(file_associator
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_associator.cpp ${CMAKE_CURRENT_LIST_DIR}/fa_key_search.cpp
    DEPS customization_classes tree_model forms core
    SYSLIBS advapi32)
cx_library(file_associator_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_associator_page.cpp
    DEPS page_protocol file_associator interface_kit rich_controls tree_list forms graphics core
    SYSLIBS shell32)
cx_test(file_associator_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_associator_test.cpp ${CMAKE_CURRENT_LIST_DIR}/file_associator_page_test.cpp
        ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS file_associator_page cx_test_support cx_restore_harness)
cx_program(fa_read_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/fa_read_bench.cpp
    DEPS file_associator cx_test_support OUTPUT_DIR ${CMAKE_BINARY_DIR}/bench)
