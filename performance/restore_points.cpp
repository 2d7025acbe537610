/*
 * Reads, creates and restores Windows restore points through the WMI class SystemRestore in
 * ROOT\DEFAULT, and removes them through SRRemoveRestorePoint in srclient.dll. Every WMI operation
 * opens its own connection with Connect. CallMethod fetches the class, spawns the method's input
 * object, lets a caller's lambda fill it and runs the method, turning a failed HRESULT into an
 * "unavailable" message. Variant owns one VARIANT and reads it as text or as a 64-bit integer.
 * CreateCheckpoint sets the creation-frequency registry value to zero around the call and restores
 * it afterwards.
 */
#include "performance/restore_points.h"

#include <wbemidl.h>

#include <cstdio>

#include "core/com_ptr.h"
#include "core/registry.h"
#include "core/unique_resource.h"
#include "core/win_handles.h"

namespace {
constexpr wchar_t kClass[] = L"SystemRestore";

// A VARIANT cleared once.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    // Clears the earlier value before handing the VARIANT out as an out-parameter. This lets one
    // Variant be refilled for each property, as ReadRestorePoints does.
    VARIANT* Put() {
        VariantClear(&v_);
        return &v_;
    }
    VARIANT& Get() { return v_; }
    std::wstring Text() {
        // Only a non-null BSTR gives text, read with its stored length. Any other type gives an
        // empty string.
        return V_VT(&v_) == VT_BSTR && V_BSTR(&v_) ? std::wstring(V_BSTR(&v_), SysStringLen(V_BSTR(&v_)))
                                                   : std::wstring();
    }
    std::int64_t Integer() {
        // Converts into a separate Variant, so v_ keeps its type. A value that cannot become VT_I8
        // reads as 0.
        Variant converted;
        if (FAILED(VariantChangeType(converted.Put(), &v_, 0, VT_I8)))
            return 0;
        return V_I8(&converted.v_);
    }

private:
    VARIANT v_;
};

std::wstring Unavailable(HRESULT hr) {
    wchar_t code[16];
    // Formats the HRESULT as eight hex digits, e.g. E_FAIL as "0x80004005".
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return L"System Restore is not available (" + std::wstring(code) + L").";
}

std::expected<ComPtr<IWbemServices>, std::wstring> Connect() {
    ComPtr<IWbemLocator> locator;
    // If COM is not initialised on this thread, this call fails and the failure becomes the
    // returned message.
    HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  reinterpret_cast<void**>(locator.Put()));
    if (FAILED(hr))
        return std::unexpected(Unavailable(hr));
    ComPtr<IWbemServices> services;
    Bstr space(L"ROOT\\DEFAULT");
    hr = locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
    if (FAILED(hr))
        return std::unexpected(Unavailable(hr));
    CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    return services;
}

// Calls a static method of SystemRestore; `fill` puts the arguments. The method's ReturnValue.
template <class Fill>
std::expected<std::int64_t, std::wstring> CallMethod(const wchar_t* method, Fill&& fill) {
    auto services = Connect();
    if (!services)
        return std::unexpected(services.error());
    Bstr className(kClass);
    Bstr methodName(method);
    ComPtr<IWbemClassObject> cls;
    ComPtr<IWbemClassObject> definition;
    ComPtr<IWbemClassObject> in;
    ComPtr<IWbemClassObject> out;
    // Each step runs only if the one before it succeeded, so hr holds the first failure.
    HRESULT hr = (*services)->GetObject(className.Get(), 0, nullptr, cls.Put(), nullptr);
    if (SUCCEEDED(hr))
        hr = cls->GetMethod(method, 0, definition.Put(), nullptr);
    // A method with no input parameters gives no definition. `in` then stays null, `fill` is
    // skipped and ExecMethod gets no input object.
    if (SUCCEEDED(hr) && definition)
        hr = definition->SpawnInstance(0, in.Put());
    if (SUCCEEDED(hr) && in)
        hr = fill(*in.Get());
    if (SUCCEEDED(hr))
        hr = (*services)->ExecMethod(className.Get(), methodName.Get(), 0, nullptr, in.Get(), out.Put(),
                                     nullptr);
    if (FAILED(hr) || !out)
        return std::unexpected(Unavailable(hr));
    Variant result;
    if (FAILED(out->Get(L"ReturnValue", 0, result.Put(), nullptr, nullptr)))
        return std::unexpected(Unavailable(E_FAIL));
    return result.Integer();
}

HRESULT PutInteger(IWbemClassObject& object, const wchar_t* name, std::int32_t value) {
    Variant v;
    V_VT(&v.Get()) = VT_I4;
    V_I4(&v.Get()) = value;
    // Put copies the value into the object, so the local Variant can be cleared on return.
    return object.Put(name, 0, &v.Get(), 0);
}
}  // namespace

double UtcToLocalDateTime(const DateTimeParts& utc, const TIME_ZONE_INFORMATION* zone) {
    SYSTEMTIME in{};
    in.wYear = static_cast<WORD>(utc.year);
    in.wMonth = static_cast<WORD>(utc.month);
    in.wDay = static_cast<WORD>(utc.day);
    in.wHour = static_cast<WORD>(utc.hour);
    in.wMinute = static_cast<WORD>(utc.minute);
    in.wSecond = static_cast<WORD>(utc.second);
    SYSTEMTIME local{};
    TIME_ZONE_INFORMATION copy{};
    if (zone)
        copy = *zone;
    // The API takes a non-const pointer, hence the copy. A null zone means the current time zone.
    // If the conversion fails, the UTC time is used as it stands.
    if (!SystemTimeToTzSpecificLocalTime(zone ? &copy : nullptr, &in, &local))
        return OleDateTimeOf(utc);
    return OleDateTimeOf({local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond});
}

std::expected<std::vector<TRestorePoint>, std::wstring> WmiRestorePoints::ReadRestorePoints(
    bool includeInvalid) {
    auto services = Connect();
    if (!services)
        return std::unexpected(services.error());
    ComPtr<IEnumWbemClassObject> items;
    Bstr className(kClass);
    // The enumeration is forward-only and returns at once. Items are then pulled one at a time
    // with Next, and each wait is unlimited.
    const HRESULT hr = (*services)->CreateInstanceEnum(
        className.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, items.Put());
    if (FAILED(hr))
        return std::unexpected(Unavailable(hr));
    std::vector<TRestorePoint> points;
    for (;;) {
        ComPtr<IWbemClassObject> item;
        ULONG returned = 0;
        // Any result other than S_OK ends the list, whether it is the normal end or an error
        // midway. The points read so far are returned.
        if (items->Next(static_cast<LONG>(WBEM_INFINITE), 1, item.Put(), &returned) != S_OK || returned == 0)
            break;
        TRestorePoint point;
        Variant value;
        item->Get(L"Description", 0, value.Put(), nullptr, nullptr);
        point.Description = value.Text();
        item->Get(L"CreationTime", 0, value.Put(), nullptr, nullptr);
        point.CreationTime = value.Text();
        item->Get(L"RestorePointType", 0, value.Put(), nullptr, nullptr);
        // Numbers outside the enum are kept as cast.
        point.RestorePointType = static_cast<TRPT_RestorePointType>(value.Integer());
        item->Get(L"EventType", 0, value.Put(), nullptr, nullptr);
        point.EventType = static_cast<std::uint8_t>(value.Integer());
        item->Get(L"SequenceNumber", 0, value.Put(), nullptr, nullptr);
        point.SequenceNumber = static_cast<std::int32_t>(value.Integer());
        // A point with an unreadable date is still listed (without a date) rather than hiding the rest.
        if (auto parts = ParseWmiDateTime(point.CreationTime))
            point.dtCreationTime = UtcToLocalDateTime(*parts);
        // Only a cancelled operation counts as invalid. Such points are listed only when
        // includeInvalid is set.
        point.Valid = point.RestorePointType != TRPT_RestorePointType::rpttCANCELLED_OPERATION;
        if (point.Valid || includeInvalid)
            points.push_back(std::move(point));
    }
    return points;
}

std::expected<std::int32_t, std::wstring> WmiRestorePoints::CreateRestorePoint(
    const std::wstring& description,
    TRPT_RestorePointType type,
    std::uint8_t eventType) {
    auto result = CallMethod(L"CreateRestorePoint", [&](IWbemClassObject& in) {
        Variant text;
        V_VT(&text.Get()) = VT_BSTR;
        // The BSTR belongs to `text` and is freed with it after Put has copied it.
        V_BSTR(&text.Get()) = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
        HRESULT hr = in.Put(L"Description", 0, &text.Get(), 0);
        if (SUCCEEDED(hr))
            hr = PutInteger(in, L"RestorePointType", static_cast<std::int32_t>(type));
        if (SUCCEEDED(hr))
            hr = PutInteger(in, L"EventType", eventType);
        return hr;
    });
    if (!result)
        return std::unexpected(result.error());
    // ReturnValue is narrowed to 32 bits.
    return static_cast<std::int32_t>(*result);
}

std::expected<std::int64_t, std::wstring> WmiRestorePoints::RestoreToPoint(std::int32_t sequence) {
    return CallMethod(L"Restore",
                      [&](IWbemClassObject& in) { return PutInteger(in, L"SequenceNumber", sequence); });
}

std::expected<std::uint32_t, std::wstring> WmiRestorePoints::RemoveRestorePoint(std::int32_t sequence) {
    // Loaded for each call and released again; the program removes points rarely.
    UniqueModule library(LoadLibraryW(L"srclient.dll"));
    using RemoveFunction = DWORD(WINAPI*)(DWORD);
    // A missing DLL and a missing export both give a null function, which leads to the error
    // message.
    auto remove = library ? reinterpret_cast<RemoveFunction>(reinterpret_cast<void*>(
                                GetProcAddress(library.Get(), "SRRemoveRestorePoint")))
                          : nullptr;
    if (!remove)
        return std::unexpected(std::wstring(L"Not able to initilize srclient.dll functions"));
    // The function's DWORD result is passed on uninterpreted.
    return remove(static_cast<DWORD>(sequence));
}

std::expected<std::int32_t, std::wstring> CreateCheckpoint(RestorePointAccess& access,
                                                           const std::wstring& description,
                                                           const RestoreFrequencySetting& setting) {
    // Windows reads this value to limit how often points are created. With it set to 0, the
    // checkpoint is not held back by an earlier point.
    static constexpr wchar_t kFrequency[] = L"SystemRestorePointCreationFrequency";
    if (!setting.applies)
        return access.CreateRestorePoint(description, TRPT_RestorePointType::rpttCHECKPOINT,
                                         kBeginSystemChange);
    // The old state is remembered so it can be put back exactly. The old number is rewritten if
    // the value existed; otherwise the value is deleted again. This happens whether or not
    // creation succeeded.
    const bool existed = RegValueExists(setting.root, setting.key, kFrequency);
    const std::int32_t old = RegReadInteger(setting.root, setting.key, kFrequency);
    RegWriteInteger(setting.root, setting.key, kFrequency, 0);
    auto result =
        access.CreateRestorePoint(description, TRPT_RestorePointType::rpttCHECKPOINT, kBeginSystemChange);
    if (existed)
        RegWriteInteger(setting.root, setting.key, kFrequency, old);
    else
        RegDeleteValue(setting.root, setting.key, kFrequency);
    return result;
}
