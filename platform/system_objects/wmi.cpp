// platform/system_objects/wmi.cpp — the COM side of the WMI layer: connection, queries and the
// conversion of property values to the table's texts. Nothing throws out of here: every COM
// failure gives nullopt, and a value of a type without a text form becomes the empty text.
#include "platform/system_objects/wmi.h"

#include <windows.h>

#include <oleauto.h>
#include <wbemidl.h>

#include <cwchar>

#include "core/com_ptr.h"
#include "core/debug_log.h"

// Holds one locator, created on first use, and one services connection per namespace, keyed by the
// namespace text exactly as given. Later reads of the same namespace reuse the stored connection.
struct ComWmiSource::Connections {
    ComPtr<IWbemLocator> locator;
    std::map<std::wstring, ComPtr<IWbemServices>> services;
};

namespace {

// Owns one VARIANT. Put clears any earlier contents before handing out the pointer, so reusing it
// as an out-parameter does not keep an old value alive, and the destructor clears whatever was
// left.
class Variant {
public:
    Variant() { ::VariantInit(&v_); }
    ~Variant() { ::VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* Put() {
        ::VariantClear(&v_);
        return &v_;
    }
    const VARIANT& Get() const { return v_; }

private:
    VARIANT v_;
};

// %.15g gives up to 15 significant digits without trailing zeros, for example 2.5 becomes "2.5"
// and 1e20 becomes "1e+20".
std::wstring DoubleText(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.15g", value);
    return text;
}

// One scalar of type `vt` at `data` (an element of a SAFEARRAY or the VARIANT's own value).
std::wstring ScalarText(VARTYPE vt, const void* data) {
    // Types not listed, such as VT_DATE or VT_CY, fall to default and give the empty text.
    switch (vt) {
        case VT_NULL:
        case VT_EMPTY:
            return L"NULL";
        case VT_BOOL:
            // Any nonzero VARIANT_BOOL counts as True, not only VARIANT_TRUE.
            return *static_cast<const VARIANT_BOOL*>(data) ? L"True" : L"False";
        case VT_I1:
            return std::to_wstring(*static_cast<const signed char*>(data));
        case VT_UI1:
            return std::to_wstring(*static_cast<const unsigned char*>(data));
        case VT_I2:
            return std::to_wstring(*static_cast<const short*>(data));
        case VT_UI2:
            return std::to_wstring(*static_cast<const unsigned short*>(data));
        case VT_I4:
        case VT_INT:
            // VT_INT and VT_UINT are read with the 32-bit width of LONG and ULONG.
            return std::to_wstring(*static_cast<const LONG*>(data));
        case VT_UI4:
        case VT_UINT:
            return std::to_wstring(*static_cast<const ULONG*>(data));
        case VT_I8:
            return std::to_wstring(*static_cast<const LONGLONG*>(data));
        case VT_UI8:
            return std::to_wstring(*static_cast<const ULONGLONG*>(data));
        case VT_R4:
            return DoubleText(*static_cast<const float*>(data));
        case VT_R8:
            return DoubleText(*static_cast<const double*>(data));
        case VT_BSTR: {
            const BSTR b = *static_cast<const BSTR*>(data);
            // The length comes from SysStringLen, so embedded null characters are kept, and a null
            // BSTR gives the empty text.
            return b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
        }
        case VT_UNKNOWN:
        case VT_DISPATCH:
            // Embedded objects are not expanded, and every one shows the same placeholder.
            return L"<CIM Object>";
        default:
            return {};
    }
}

bool IsIntegerType(VARTYPE vt) {
    return vt == VT_I1 || vt == VT_UI1 || vt == VT_I2 || vt == VT_UI2 || vt == VT_I4 || vt == VT_UI4 ||
           vt == VT_INT || vt == VT_UINT || vt == VT_I8 || vt == VT_UI8;
}

// The value's text; for arrays the elements joined by "|", and for arrays of integers the raw
// element bytes as well (one byte per element for the uint8 arrays of SMART data).
std::wstring ValueText(const VARIANT& v, std::vector<std::uint8_t>& raw) {
    // For a scalar, &llVal points to the start of the union, so ScalarText can read whichever
    // member vt selects.
    if (!(v.vt & VT_ARRAY))
        return ScalarText(v.vt, &v.llVal);  // every member of the value union starts there
    SAFEARRAY* array = v.parray;
    // Only one-dimensional arrays are formatted. A null array or one with more dimensions gives
    // the empty text and adds no raw bytes.
    if (!array || ::SafeArrayGetDim(array) != 1)
        return {};
    const VARTYPE vt = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
    // Starting at low 0 and high -1 makes the loop run zero times if the bound calls leave them
    // unset.
    LONG low = 0, high = -1;
    ::SafeArrayGetLBound(array, 1, &low);
    ::SafeArrayGetUBound(array, 1, &high);
    void* data = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &data)))
        return {};
    const UINT elementSize = ::SafeArrayGetElemsize(array);
    std::wstring text;
    // The index runs from 0 to count-1 whatever the lower bound is, because data points at the
    // first element. Bounds 1..3, for example, give three elements at i = 0, 1, 2.
    for (LONG i = 0; i <= high - low; ++i) {
        const auto* element =
            static_cast<const std::uint8_t*>(data) + static_cast<std::size_t>(i) * elementSize;
        if (i > 0)
            text += L'|';
        // In a VT_VARIANT array each element is itself a VARIANT and is formatted by its own vt.
        // Such arrays add no raw bytes, because VT_VARIANT is not an integer type.
        text += vt == VT_VARIANT ? ScalarText(reinterpret_cast<const VARIANT*>(element)->vt,
                                              &reinterpret_cast<const VARIANT*>(element)->llVal)
                                 : ScalarText(vt, element);
        // Byte arrays add one raw byte per element. Wider integer arrays add elementSize bytes per
        // element in memory order, so a uint16 array {1, 2} adds four bytes.
        if (vt == VT_UI1 || vt == VT_I1)
            raw.push_back(*element);
        else if (IsIntegerType(vt))
            raw.insert(raw.end(), element, element + elementSize);
    }
    ::SafeArrayUnaccessData(array);
    return text;
}

// Collects the property names without WMI system properties (those starting with "__"). A failed
// GetNames or a null array gives an empty list.
std::vector<std::wstring> PropertyNames(IWbemClassObject* object) {
    std::vector<std::wstring> names;
    SAFEARRAY* array = nullptr;
    if (FAILED(object->GetNames(nullptr, WBEM_FLAG_NONSYSTEM_ONLY, nullptr, &array)) || !array)
        return names;
    LONG low = 0, high = -1;
    ::SafeArrayGetLBound(array, 1, &low);
    ::SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        BSTR name = nullptr;
        // SafeArrayGetElement hands back a copy of the BSTR, so each copy is freed once it has
        // been copied into the vector.
        if (SUCCEEDED(::SafeArrayGetElement(array, &i, &name)) && name) {
            names.emplace_back(name, ::SysStringLen(name));
            ::SysFreeString(name);
        }
    }
    ::SafeArrayDestroy(array);
    return names;
}

// Builds one row in the column order of names. A property whose Get fails keeps the empty text and
// no raw bytes.
void AddObject(WmiTable& table, const std::vector<std::wstring>& names, IWbemClassObject* object) {
    std::vector<std::wstring> texts(names.size());
    std::vector<std::vector<std::uint8_t>> raw(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Declared inside the loop so each value is cleared at the end of its iteration.
        Variant value;
        if (SUCCEEDED(object->Get(names[i].c_str(), 0, value.Put(), nullptr, nullptr)))
            texts[i] = ValueText(value.Get(), raw[i]);
    }
    table.AddInstance(std::move(texts), std::move(raw));
}

}  // namespace

ComWmiSource::ComWmiSource() : connections_(std::make_unique<Connections>()) {}
ComWmiSource::~ComWmiSource() = default;

namespace {

// Returns the cached connection for the namespace, or creates the locator once and then connects
// to the namespace on the local machine. A failure is not cached, so the next call tries again.
// The returned pointer stays owned by the map.
IWbemServices* Connect(std::map<std::wstring, ComPtr<IWbemServices>>& services,
                       ComPtr<IWbemLocator>& locator,
                       std::wstring_view nameSpace) {
    std::wstring key(nameSpace);
    if (auto it = services.find(key); it != services.end())
        return it->second.Get();
    if (!locator && FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWbemLocator, reinterpret_cast<void**>(locator.Put())))) {
        DebugLog(L"WMI: no locator");
        return nullptr;
    }
    ComPtr<IWbemServices> service;
    // The path is "\\.\" followed by the namespace, so root\cimv2 becomes \\.\root\cimv2 on the
    // local machine.
    const Bstr path(L"\\\\.\\" + key);
    if (FAILED(locator->ConnectServer(path.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      service.Put()))) {
        DebugLog(L"WMI: cannot connect to " + key);
        return nullptr;
    }
    ::CoSetProxyBlanket(service.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    // The proxy blanket set just above gives calls through this proxy impersonation level, and the
    // connection is stored only after that.
    return services.emplace(key, std::move(service)).first->second.Get();
}

// Runs a WQL query; `names` fixed beforehand (a class's definition) or taken from the first object.
std::optional<WmiTable> RunQuery(IWbemServices* service,
                                 std::wstring_view wql,
                                 std::vector<std::wstring> names,
                                 bool namesKnown) {
    ComPtr<IEnumWbemClassObject> objects;
    const Bstr language(L"WQL");
    const Bstr query(wql);
    // With a forward-only enumerator returning immediately, the results can be read only once, in
    // order, as Next delivers them.
    if (FAILED(service->ExecQuery(language.Get(), query.Get(),
                                  WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                  objects.Put())))
        return std::nullopt;
    ::CoSetProxyBlanket(objects.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    // When names are not known, this table has no columns. It is what a query with no results
    // returns, which is distinct from the nullopt returned on failure.
    WmiTable table(names);
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        // Next answers WBEM_S_FALSE at the end (and on a timeout with nothing returned).
        if (objects->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.Put(), &returned) != S_OK ||
            returned == 0)
            break;
        // The first object fixes the columns, and every later object is read by those same names.
        if (!namesKnown) {
            names = PropertyNames(object.Get());
            table = WmiTable(names);
            namesKnown = true;
        }
        AddObject(table, names, object.Get());
    }
    return table;
}

}  // namespace

// The class definition is fetched first, so its columns exist even when the class has no
// instances. className is then put into the WQL text unchanged.
std::optional<WmiTable> ComWmiSource::ReadClass(std::wstring_view nameSpace, std::wstring_view className) {
    // Exceptions thrown by string or map work, such as bad_alloc, become nullopt here, so nothing
    // escapes to the caller.
    try {
        IWbemServices* service = Connect(connections_->services, connections_->locator, nameSpace);
        if (!service)
            return std::nullopt;
        ComPtr<IWbemClassObject> definition;
        const Bstr name(className);
        if (FAILED(service->GetObject(name.Get(), 0, nullptr, definition.Put(), nullptr)))
            return std::nullopt;
        return RunQuery(service, L"SELECT * FROM " + std::wstring(className), PropertyNames(definition.Get()),
                        true);
    } catch (...) {
        DebugLog(L"WMI: exception while reading a class");
        return std::nullopt;
    }
}

// The columns come from the first returned object. A query with no results gives an empty table
// rather than nullopt.
std::optional<WmiTable> ComWmiSource::Query(std::wstring_view nameSpace, std::wstring_view wql) {
    try {
        IWbemServices* service = Connect(connections_->services, connections_->locator, nameSpace);
        if (!service)
            return std::nullopt;
        return RunQuery(service, wql, {}, false);
    } catch (...) {
        DebugLog(L"WMI: exception while running a query");
        return std::nullopt;
    }
}
