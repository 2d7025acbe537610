// maintenance/ic_test_profile.h — a user profile in a temporary folder for the internet cleaner's
// tests: the application-data folders of "alice" (and other users beside her), the databases made
// by ic_test_profiles.sh, and fakes of the running-process test and the Windows history.
#pragma once

#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "maintenance/internet_cleaner.h"
#include "tests/support/fixtures.h"

class FakeProcesses final : public ProcessProbe {
public:
    explicit FakeProcesses(std::set<std::wstring>* running) : running_(running) {}
    bool IsRunning(std::wstring_view exeName) const override {
        return running_->count(std::wstring(exeName)) > 0;
    }

private:
    std::set<std::wstring>* running_;
};

struct FakeHistoryState {
    std::uint32_t entries = 0;
    HRESULT countResult = S_OK;
    HRESULT clearResult = S_OK;
    int clears = 0;
};

class FakeHistory final : public UrlHistoryStore {
public:
    explicit FakeHistory(FakeHistoryState* state) : state_(state) {}
    HRESULT CountEntries(std::uint32_t& count) override {
        count = SUCCEEDED(state_->countResult) ? state_->entries : 0;
        return state_->countResult;
    }
    HRESULT Clear() override {
        ++state_->clears;
        return state_->clearResult;
    }

private:
    FakeHistoryState* state_;
};

class TestProfile {
public:
    TestProfile();
    // <temp>\Users\<user>\AppData\Roaming\ and ...\Local\ (with trailing "\").
    std::wstring Roaming(const std::wstring& user = L"alice") const;
    std::wstring Local(const std::wstring& user = L"alice") const;
    std::wstring FirefoxProfile(const std::wstring& user = L"alice") const;  // ...\Profiles\abcd.default
    std::wstring ChromeProfile(const std::wstring& user = L"alice") const;   // ...\User Data\Default
    // Copies one of the made databases (by its name in ic_profiles) to `path`.
    void CopyDatabase(const std::wstring& made, const std::wstring& path) const;
    void MakeFolder(const std::wstring& path) const;

    // An engine over this profile, with the fakes.
    std::unique_ptr<TInternetCleaner> Engine(IcFindings& findings);

    std::set<std::wstring> running;
    FakeHistoryState history;
    std::wstring typedUrlsKey;  // relative to HKCU; empty: a key that does not exist

private:
    TempFolder temp_;
};

// The folder ic_test_profiles.sh fills before the tests run.
std::wstring MadeDatabasesFolder();
// A database's rows as "a|b|c" lines through the engine's own library, for checking results.
std::wstring QueryRows(const std::wstring& db, const std::string& sql);
inline bool IcFileExistsForTest(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
// Counts findings matching the predicate.
template <class P>
int CountFindings(const IcFindings& findings, P predicate) {
    int count = 0;
    findings.ForEach([&](const IcNode& node) { count += predicate(node.Data) ? 1 : 0; });
    return count;
}
// The first finding matching the predicate, or null.
template <class P>
IcNode* FindFinding(const IcFindings& findings, P predicate) {
    for (IcNode* node = findings.GetFirst(); node; node = findings.GetNext(node)) {
        if (predicate(node->Data))
            return node;
    }
    return nullptr;
}
// The i-th finding in list order (it must exist).
IcNode* NthFinding(const IcFindings& findings, size_t index);
// Checks each finding for which `checked(record)` says so and unchecks the others.
template <class P>
void CheckOnlyWhere(IcFindings& findings, P checked) {
    findings.ForEach([&](IcNode& node) {
        findings.WriteCheckState(&node, checked(node.Data) ? CheckState::Checked : CheckState::Unchecked);
    });
}
