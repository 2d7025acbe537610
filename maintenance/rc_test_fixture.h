// maintenance/rc_test_fixture.h — a scratch machine for the registry optimizer's tests: scratch
// trees standing in for HKLM, HKCR and HKCU, a temporary folder on drive C: whose files are
// present or missing, and an engine pointed at both.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/registry_optimizer.h"
#include "tests/support/fixtures.h"

// The environment globals the path cleaning relies on (System folder, PATH), filled once.
inline bool RcInitEnvironmentOnce() {
    static const bool done = [] {
        InitEnvironmentGlobals();
        LoadPathFolders();
        return true;
    }();
    return done;
}

struct RcScratch {
    bool environment = RcInitEnvironmentOnce();
    ScratchKey scratch;
    TempFolder folder;
    TRegistryCleaner::Model model;
    TRegistryCleaner engine;

    RcScratch() : engine(model, MakeSystem(folder), MakeRoots(scratch)) {}

    static RcSystem MakeSystem(const TempFolder& folder) {
        RcSystem system;
        system.localDrives = std::wstring(1, folder.Path()[0]);
        system.windowsMajor = 6;
        system.fontsFolder = folder.Path() + L"\\Fonts";
        return system;
    }
    static RcRoots MakeRoots(const ScratchKey& scratch) {
        RcRoots roots;
        roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
        roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
        roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
        return roots;
    }

    // Full paths below the scratch roots.
    std::wstring M(const std::wstring& relative) const { return scratch.Sub(L"HKLM\\" + relative); }
    std::wstring C(const std::wstring& relative) const { return scratch.Sub(L"HKCR\\" + relative); }
    std::wstring U(const std::wstring& relative) const { return scratch.Sub(L"HKCU\\" + relative); }
    HKEY Root() const { return scratch.Root(); }

    void Str(const std::wstring& key, const std::wstring& name, const std::wstring& text) const {
        RegWriteString(Root(), key, name, text);
    }
    void Key(const std::wstring& key) const { RegCreateKey(Root(), key); }
    // A file that exists, and a path in the same folder that does not.
    std::wstring Present(const std::wstring& relative) const {
        WriteTestFile(folder.File(relative), "x");
        return folder.File(relative);
    }
    std::wstring Missing(const std::wstring& relative) const { return folder.File(relative); }

    std::vector<const TTreeData_RegCleaner*> Findings() const {
        std::vector<const TTreeData_RegCleaner*> list;
        model.ForEach([&](const TRegistryCleaner::Node& node) { list.push_back(&node.Data); });
        return list;
    }
    // The finding whose deletion target ends with `tail` (value name or key path), or null.
    const TTreeData_RegCleaner* Find(const std::wstring& tail) const {
        for (const TTreeData_RegCleaner* data : Findings()) {
            const std::wstring& target = data->DeleteValue ? data->Delete_Value : data->Delete_Key;
            if (target.ends_with(tail))
                return data;
        }
        return nullptr;
    }
    // The findings' value names (value findings) or key paths after the scratch prefix.
    std::vector<std::wstring> Targets() const {
        std::vector<std::wstring> list;
        const std::wstring prefix = scratch.Path() + L"\\";
        for (const TTreeData_RegCleaner* data : Findings()) {
            std::wstring key = data->Delete_Key.starts_with(prefix) ? data->Delete_Key.substr(prefix.size())
                                                                    : data->Delete_Key;
            list.push_back(data->DeleteValue ? key + L"|" + data->Delete_Value : key);
        }
        return list;
    }
};
