// platform/system_objects/wmi.h — WMI of the local machine through IWbemServices, giving the text
// tables of wmi_table.h. COM must be initialised on the calling thread; one connection per
// namespace is kept for the object's lifetime, so the object stays on the thread that made it.
#pragma once

#include <map>
#include <memory>

#include "platform/system_objects/wmi_table.h"

class ComWmiSource final : public WmiSource {
public:
    ComWmiSource();
    ~ComWmiSource() override;
    ComWmiSource(const ComWmiSource&) = delete;
    ComWmiSource& operator=(const ComWmiSource&) = delete;

    // Every property of the class in row 0 (also when it has no instances), then its instances.
    std::optional<WmiTable> ReadClass(std::wstring_view nameSpace, std::wstring_view className) override;
    std::optional<WmiTable> Query(std::wstring_view nameSpace, std::wstring_view wql) override;

private:
    struct Connections;
    std::unique_ptr<Connections> connections_;
};
