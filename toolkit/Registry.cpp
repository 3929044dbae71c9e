#include "Registry.h"

#include <vector>

namespace {

String Quoted(const char *format, const String &name) {
    String text = format;
    std::size_t at = text.find("%s");
    return at == String::npos ? text : text.replace(at, 2, name);
}

} // namespace

bool TRegistry::OpenKey(const String &path, bool canCreate) {
    HKEY key = nullptr;
    LONG result = canCreate ? RegCreateKeyExA(root_, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                              &key, nullptr)
                            : RegOpenKeyExA(root_, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    key_.reset(result == ERROR_SUCCESS ? key : nullptr);
    return static_cast<bool>(key_);
}

bool TRegistry::ValueExists(const String &name) const {
    return key_ && RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// One query for type and data (the settings are read at every start, and each query is a trip to the
// system): a value of another type is reported as such, also when it would not have fitted.
DWORD TRegistry::ReadData(const String &name, void *buffer, DWORD size, DWORD wantedType, DWORD otherType,
                          bool *missing) const {
    DWORD type = REG_NONE, got = size;
    const LONG result =
        key_ ? RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, static_cast<BYTE *>(buffer), &got)
             : ERROR_INVALID_HANDLE;
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
        if (missing) {
            *missing = true;
            return 0;
        }
        throw ERegistryException(Quoted("Failed to get data for '%s'", name));
    }
    if (type != wantedType && (otherType == REG_NONE || type != otherType))
        throw ERegistryException(Quoted("Invalid data type for '%s'", name));
    if (result == ERROR_MORE_DATA)
        throw ERegistryException(Quoted("Failed to get data for '%s'", name));
    return got;
}

// A value of a fixed size: one of another size is of the wrong type.
template <typename T> bool TRegistry::TryReadFixed(const String &name, DWORD type, T &value) const {
    T data{};
    bool missing = false;
    const DWORD got = ReadData(name, &data, sizeof data, type, REG_NONE, &missing);
    if (missing)
        return false;
    if (got != sizeof data)
        throw ERegistryException(Quoted("Invalid data type for '%s'", name));
    value = data;
    return true;
}

bool TRegistry::TryReadInteger(const String &name, int &value) const {
    DWORD data = 0;
    if (!TryReadFixed(name, REG_DWORD, data))
        return false;
    value = static_cast<int>(data);
    return true;
}

bool TRegistry::TryReadFloat(const String &name, double &value) const { return TryReadFixed(name, REG_BINARY, value); }

bool TRegistry::TryReadString(const String &name, String &value) const {
    DWORD type = REG_NONE, stored = 0;
    const LONG result =
        key_ ? RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &stored) : ERROR_INVALID_HANDLE;
    if (result != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(Quoted("Invalid data type for '%s'", name));
    // One spare byte: a text stored without its terminator reads back with one.
    std::vector<char> buffer(stored + 2, '\0');
    ReadData(name, buffer.data(), static_cast<DWORD>(buffer.size()), REG_SZ, REG_EXPAND_SZ);
    value = String(buffer.data()); // up to the first zero
    return true;
}

int TRegistry::ReadInteger(const String &name) const {
    int value = 0;
    if (!TryReadInteger(name, value))
        throw ERegistryException(Quoted("Failed to get data for '%s'", name));
    return value;
}

double TRegistry::ReadFloat(const String &name) const {
    double value = 0;
    if (!TryReadFloat(name, value))
        throw ERegistryException(Quoted("Failed to get data for '%s'", name));
    return value;
}

String TRegistry::ReadString(const String &name) const {
    String value;
    if (!TryReadString(name, value))
        throw ERegistryException(Quoted("Failed to get data for '%s'", name));
    return value;
}

void TRegistry::WriteData(const String &name, DWORD type, const void *data, DWORD size) {
    if (!key_ || RegSetValueExA(key_.get(), name.c_str(), 0, type, static_cast<const BYTE *>(data), size) != ERROR_SUCCESS)
        throw ERegistryException(Quoted("Failed to set data for '%s'", name));
}

void TRegistry::WriteInteger(const String &name, int value) {
    DWORD data = static_cast<DWORD>(value);
    WriteData(name, REG_DWORD, &data, sizeof data);
}

void TRegistry::WriteFloat(const String &name, double value) { WriteData(name, REG_BINARY, &value, sizeof value); }

void TRegistry::WriteString(const String &name, const String &value) {
    WriteData(name, REG_SZ, value.data(), static_cast<DWORD>(value.size()));
}

bool TRegistry::DeleteValue(const String &name) {
    return key_ && RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
}
