#pragma once
// Tells the service manager how the service is doing (the sd_notify protocol: one datagram of
// "KEY=VALUE" lines to the Unix socket named by NOTIFY_SOCKET). A service started without a
// manager that listens has no such socket, and notifying does nothing.
#include <string>
#include <string_view>

namespace mac::service {

// Sends `state` ("READY=1", "STOPPING=1", "STATUS=...") to the manager of this process.
// Returns false when no manager asked for notifications or the datagram could not be sent;
// a service never fails for that.
bool NotifyServiceManager(std::string_view state);

// The same to the socket at `address`: a path, or "@name" for an abstract socket.
bool NotifySocket(const std::string& address, std::string_view state);

}  // namespace mac::service
