#pragma once

#include "core/Message.h"

namespace kinemor {

class RenderDevice;

// The window that owns the graphics context, as the scene view sees it: it makes the device for
// its own client area and releases it again. Messages are the view's own texts ("Couldn't create
// the D3DDevice", ...).
class DeviceHost {
  public:
    virtual ~DeviceHost() = default;

    // Looks for a usable graphics device; called once before the first creation.
    virtual Message chooseDevice() = 0;
    // Creates the device for the window's client area, at least 32 x 32 pixels. softwareOnly asks
    // for the software renderer after a hardware device failed to start.
    virtual Message createDevice(bool softwareOnly) = 0;
    // The device made by the last successful createDevice, or null.
    virtual RenderDevice* device() = 0;
    // True when the device in use is a hardware device (a failed start then retries in software).
    virtual bool hardwareDevice() const = 0;
    // Releases the device; a message when it could not be released cleanly.
    virtual Message releaseDevice() = 0;
};

}  // namespace kinemor
