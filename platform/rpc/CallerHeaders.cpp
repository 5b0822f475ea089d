/*
 * Encodes the parts before joining them, so the separator itself stays a plain slash.
 */
#include "platform/rpc/CallerHeaders.h"

#include "platform/text/PercentEncoding.h"

namespace mac {

std::string HostHeaderValue(const RpcCaller& caller) {
  return PercentEncode(caller.Machine) + "/" + PercentEncode(caller.Instance);
}

}  // namespace mac
