#pragma once

#include <filesystem>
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
