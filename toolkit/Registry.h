#pragma once
// The registry: one open key, values read and written by kind. A value of the wrong type
// or size raises ERegistryException with the text the user sees.
#include "../base/Exception.h"
#include "Handles.h"
#include "Types.h"

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Opens root\path for reading and writing, creating it when canCreate; false if not.
    bool OpenKey(const String &path, bool canCreate);
    void CloseKey() { key_.reset(); }
    bool HasKey() const { return static_cast<bool>(key_); }

    bool ValueExists(const String &name) const;
    int ReadInteger(const String &name) const;
    bool ReadBool(const String &name) const { return ReadInteger(name) != 0; }
    double ReadFloat(const String &name) const; // 8-byte REG_BINARY
    String ReadString(const String &name) const; // REG_SZ or REG_EXPAND_SZ
    // The same for a value that may be missing, in one query: false, and value untouched, where
    // ValueExists would say false.
    bool TryReadInteger(const String &name, int &value) const;
    bool TryReadFloat(const String &name, double &value) const;
    bool TryReadString(const String &name, String &value) const;

    void WriteInteger(const String &name, int value);
    void WriteBool(const String &name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteFloat(const String &name, double value);
    void WriteString(const String &name, const String &value); // without a terminating zero
    bool DeleteValue(const String &name);

private:
    // Reads the value's data into buffer; throws for a wrong type or a too small buffer. A missing
    // value throws too, unless missing is given: then it is set to true and nothing is read.
    DWORD ReadData(const String &name, void *buffer, DWORD size, DWORD wantedType, DWORD otherType = REG_NONE,
                   bool *missing = nullptr) const;
    template <typename T> bool TryReadFixed(const String &name, DWORD type, T &value) const;
    void WriteData(const String &name, DWORD type, const void *data, DWORD size);

    HKEY root_;
    TRegKey key_;
};
