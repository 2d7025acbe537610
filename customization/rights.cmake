# User-rights manager: the settings table with its targets per scope, the accounts and hive mounts, and
# the page.
cx_library(rights_engine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rights_engine.cpp
    DEPS core
    SYSLIBS advapi32 netapi32)
cx_test(rights_engine_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rights_engine_test.cpp
    DEPS rights_engine cx_restore_harness cx_test_support)

cx_library(rights_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rights_page.cpp
    DEPS rights_engine page_protocol
    SYSLIBS shell32 comdlg32)
cx_test(rights_page_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rights_page_test.cpp ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS rights_page cx_test_support)
# Both mount a user's hive under the one fixed key the page uses: one at a time.
foreach(test rights_engine_test rights_page_test)
    if(TARGET ${test})
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK user_hive_mount)
    endif()
endforeach()
