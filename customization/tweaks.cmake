# Tweaking page: the settings rows (window-free mapping apart from the registry side), the family
# tables, and the page.
cx_library(setting_rows_pure PURE
    SOURCES setting_rows.cpp
    DEPS core_pure)
cx_library(setting_rows
    SOURCES setting_rows_win.cpp
    DEPS setting_rows_pure core)

cx_test(setting_rows_pure_test PURE
    SOURCES setting_rows_pure_test.cpp
    DEPS setting_rows_pure)
cx_test(setting_rows_test
    SOURCES setting_rows_test.cpp
    DEPS setting_rows cx_restore_harness cx_test_support)

cx_library(tweak_families PURE
    SOURCES tweak_families.cpp tweak_family_items.cpp tweak_families_system.cpp tweak_families_shell.cpp
        tweak_families_apps.cpp
    DEPS setting_rows_pure)

cx_library(tweak_page
    SOURCES tweak_page.cpp tweak_row_controls.cpp tweak_extras.cpp tweak_shell_keys.cpp tweak_firefox.cpp tweak_logon_oem.cpp
        tweak_system_calls.cpp
    DEPS tweak_families boot_options firefox_prefs setting_rows page_protocol
    SYSLIBS shell32 user32 advapi32 ole32)
cx_test(tweak_page_test GUI
    SOURCES tweak_page_test.cpp tweak_system_test.cpp tweak_shell_keys_test.cpp tweak_firefox_test.cpp
        tweak_logon_oem_test.cpp tweak_xp_settings_test.cpp ${PROJECT_SOURCE_DIR}/platform/forms/test_manifest.rc
    DEPS tweak_page cx_restore_harness cx_test_support)
if(TARGET tweak_page_test)
    target_compile_definitions(tweak_page_test PRIVATE CX_SKINS_FOLDER_W=L"Z:${CX_DIST}/skins")
endif()
cx_test(tweak_families_test PURE
    SOURCES tweak_families_test.cpp
    DEPS tweak_families)

# The Windows 8 boot options: bcdedit's answers parsed (pure).
cx_library(boot_options PURE SOURCES boot_options.cpp)
cx_test(boot_options_test PURE SOURCES boot_options_test.cpp DEPS boot_options)

# Firefox's preference files, edited line by line as bytes (pure).
cx_library(firefox_prefs PURE SOURCES firefox_prefs.cpp)
cx_test(firefox_prefs_test PURE SOURCES firefox_prefs_test.cpp DEPS firefox_prefs)
