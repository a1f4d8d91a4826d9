#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// The device identity service: a stable identifier of this device, or "simulator" when the
// device has none to give.
class DeviceIdentity {
  public:
    static constexpr const char* SIMULATOR = "simulator";
    virtual ~DeviceIdentity() = default;
    virtual std::string deviceId() = 0;
};

// The desktop's identity: an identifier derived for this application from the machine id
// (/etc/machine-id), never the machine id itself, which other programs and logs may know. The
// derivation is the one systemd gives application-specific ids: HMAC-SHA256 keyed by the
// machine id over the application's own id, cut to 128 bits and written as a version-4 UUID.
class MachineIdIdentity final : public DeviceIdentity {
  public:
    explicit MachineIdIdentity(std::filesystem::path machineIdFile = "/etc/machine-id");
    std::string deviceId() override;
    // The derivation alone: none ("") unless machineId is 32 hexadecimal digits, not all zero.
    static std::string appSpecificId(const std::string& machineId);

  private:
    std::filesystem::path _file;
};

// The identity of one data folder: a random 128-bit secret made at the first ask and kept by the
// caller (in the user's store, sealed), turned into the id by the derivation above. Two users of
// one machine, or two machines without a machine id, are two devices; a copied store keeps its id.
class StoredSecretIdentity final : public DeviceIdentity {
  public:
    struct Secret {
        std::function<std::string()> load;             // "" when none is kept yet
        std::function<bool(const std::string&)> keep;  // false when it could not be kept
    };
    explicit StoredSecretIdentity(Secret secret) : _secret(std::move(secret)) {}
    // The same id for the life of the object, even when the secret could not be kept.
    std::string deviceId() override;
    // 32 hexadecimal digits from the system's random source; "" when it fails.
    static std::string newSecret();

  private:
    Secret _secret;
    std::string _id;
};

// A fixed answer (tests, and builds whose device has no identity service).
class FixedDeviceIdentity final : public DeviceIdentity {
  public:
    explicit FixedDeviceIdentity(std::string id) : _id(std::move(id)) {}
    std::string deviceId() override {
        ++asked;
        return _id;
    }
    int asked = 0;

  private:
    std::string _id;
};

}  // namespace platform
