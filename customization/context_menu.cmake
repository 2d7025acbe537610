# Context-menu manager: the engine (handler registrations of both views, namespace extensions,
# switching through the backup journal), its page, their tests and the reading benchmark.
cx_library(context_menu_manager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_manager.cpp
    DEPS customization_classes interface_kit_lang_pure tree_model core
    SYSLIBS advapi32 version)
cx_library(context_menu_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_page.cpp
    DEPS page_protocol context_menu_manager interface_kit rich_controls tree_list forms graphics core
    SYSLIBS shell32)
cx_test(context_menu_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_manager_test.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_page_test.cpp
        ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS context_menu_page cx_test_support cx_restore_harness)
cx_program(cm_read_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/cm_read_bench.cpp
    DEPS context_menu_manager cx_test_support OUTPUT_DIR ${CMAKE_BINARY_DIR}/bench)
