# Anti-spy page: the table of its settings on the shared setting rows, and the page.
cx_library(antispy_rows PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_rows.cpp
    DEPS setting_rows_pure)
cx_test(antispy_rows_test PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_rows_test.cpp
    DEPS antispy_rows)

cx_library(antispy_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_page.cpp
    DEPS antispy_rows setting_rows page_protocol)
cx_test(antispy_page_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_page_test.cpp ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS antispy_page cx_restore_harness cx_test_support)
