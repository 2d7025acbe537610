// shell/page_factory.h — makes the form of a known class: the page a module registered for it, or the
// plain stand-in page until one is registered. The form's creation handler has run on return.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/forms/form.h"
#include "shell/module_page.h"
#include "shell/page_registry.h"

class ShellServices;

// `shell` is null when a form is made without a main window (the translation export). A factory returns
// the form made whole (constructed and OnCreate fired: MakePage or CreateForm); it may throw.
using PageFactory = std::function<std::unique_ptr<Form>(ShellServices* shell)>;

// Registers the factory for a class of the registry (an unknown class name is ignored).
void RegisterPageFactory(std::wstring_view className, PageFactory factory);
// The page a factory makes, else the stand-in; throws what the factory throws.
[[nodiscard]] std::unique_ptr<Form> CreatePageForm(const PageInfo& page, ShellServices* shell);
// Registers every built page of the program (the page table).
void RegisterModulePages();

// The factory of a page class made through MakePage.
template <class T>
PageFactory PageFactoryOf() {
    return [](ShellServices* shell) -> std::unique_ptr<Form> { return MakePage<T>(shell); };
}
