// shell/page_factory.cpp — registered page factories and the stand-in.
#include "shell/page_factory.h"

#include <map>
#include <string>

#include "shell/stand_in_page.h"

namespace {
// Function-local static map, created on first use, so a factory registered during another file's
// static initialisation still finds it; std::less<> lets find take the wstring_view without
// building a wstring.
std::map<std::wstring, PageFactory, std::less<>>& Factories() {
    static std::map<std::wstring, PageFactory, std::less<>> factories;
    return factories;
}
}  // namespace

void RegisterPageFactory(std::wstring_view className, PageFactory factory) {
    // Names unknown to the registry are dropped silently; registering a known name again replaces
    // its earlier factory.
    if (FindPageClass(className))
        Factories()[std::wstring(className)] = std::move(factory);
}

std::unique_ptr<Form> CreatePageForm(const PageInfo& page, ShellServices* shell) {
    auto found = Factories().find(page.className);
    if (found != Factories().end() && found->second)
        return found->second(shell);
    return CreateForm<StandInPage>(page, shell);
}
