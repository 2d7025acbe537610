# Anti-spy page: the table of its settings on the shared setting rows, and the page.
cx_library(antispy_rows PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_rows.cpp
    DEPS setting_rows_pure)
cx_test(antispy_rows_test PURE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/antispy_rows_test.cpp
    DEPS antispy_rows)
